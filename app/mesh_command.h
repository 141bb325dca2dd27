#pragma once
// The mesh driver's host on the frame, with the Generate Mesh command (its steps are in
// data_file_commands.h).

namespace kv {

// Binds MENU_GENERATE_MESH and installs the mesh driver's host: the frame's clear, notice, drawing area
// and mesh drawing.
void install_mesh_command();

} // namespace kv
