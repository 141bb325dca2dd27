#pragma once
// The "&Generate Mesh" command of the menu bar and the display hooks of the mesh driver.

namespace kv {

// Binds MENU_GENERATE_MESH (layout 2, then the mesh generated and shown) and gives the mesh driver the
// frame's clear, notice and drawing-area steps; draw_mesh draws the mesh (nullptr: not drawn).
void install_mesh_command(void (*draw_mesh)(int mode));

} // namespace kv
