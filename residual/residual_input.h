#pragma once
// The readers of the job's files into the solver's storage. `base` is the job base name, a
// 256-character field; every file is its trimmed value plus an extension, found whatever its case.
// They work on the storage that RESIDUAL has just cleared.
#include <cstdint>

namespace kv::residual {

// The data file <base>.dat, text or binary, into the objects, tools, settings and materials.
// geometry_method receives the file's method (0 four-sided blocks, else contour lines). `version` is the
// caller's data-file version: a text file whose first number lies outside 6 .. version + 0.001 in
// magnitude is read as binary. status: 1; -501 missing; -100 unreadable, damaged, beyond a capacity, an
// object that names no material, side or host it has, or a material the objects use with an empty
// property table; -999 older than 10.7; -509 a model of four-sided blocks (RES_OBJECT_COUNT is 1).
void READ_RESIDUAL_DAT(const char* base, int32_t& geometry_method, int32_t& status, double version);

// The mesh file <base>.msh into RESIDUAL_MESH and the tool contours. status: 1; -502 missing; -109
// unreadable, ending before the tool contours are complete, a count beyond its capacity, or a node,
// element or edge number outside its count or given twice, an element node outside the nodes or an
// object outside the data file's objects.
void READ_RESIDUAL_MESH(const char* base, int32_t& status);

// The input of one call: the data file, the mesh, the process list <base>.lst and, once the process
// time is at least 1e-6 s, the restart state <base>.rsg. geometry_method is passed to the data-file
// reader. status: 1, a status of the two readers above, -503 for a process list that is missing or stays
// locked or unparsable past the wait bound (kv::set_process_file_wait), -504 for a restart state that is
// missing, damaged, shorter than it should be or of another mesh.
void READ_RESIDUAL_INPUT(const char* base, int32_t& geometry_method, int32_t& status, double version);

// The restart state <base>.rsg alone (part of READ_RESIDUAL_INPUT): 1 or -504.
void READ_RESIDUAL_RESTART(const char* base, int32_t& status);

} // namespace kv::residual
