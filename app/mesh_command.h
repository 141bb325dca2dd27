#pragma once
// The display hooks of the mesh driver on the frame, with the Generate Mesh command (its steps are in
// data_file_commands.h).

namespace kv {

// Binds MENU_GENERATE_MESH and gives the mesh driver the frame's clear, notice and drawing-area steps;
// draw_mesh draws the mesh (nullptr: not drawn).
void install_mesh_command(void (*draw_mesh)(int mode));

} // namespace kv
