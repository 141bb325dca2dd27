#pragma once
// The meshing of one QMESHING call after its input stage: the size iteration on the working tables, the
// clean-up and widths of the accepted mesh, and the mesh file.
#include "meshing/mesher_input.h"
#include "meshing/size_iteration.h"

namespace kv::mesher {

// Runs the size iteration over the segment file files.bry towards MESH_TARGET elements, cleans up the
// accepted mesh and gives it its widths (plane models), then writes files.msh. 0 written; -103 no
// acceptable mesh (nothing written); -108 the mesh file could not be written (an older one kept); -100 the
// segment file could not be read. report, when given, receives the iteration's figures.
int mesh_and_write(const MesherFiles& files, SizeIterationReport* report = nullptr);

} // namespace kv::mesher
