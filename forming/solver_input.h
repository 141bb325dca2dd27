#pragma once
// Readers of the job's mesh file and of the process list and peak temperatures that the simulation
// engine writes. `base` is the job base name, a 256-character field.
#include "platform/records/engine_file.h"

namespace kv::forming {

// Status of a process list or peak-temperature file that stays locked or unreadable past the wait
// bound: the engine meets it at every increment, so it has a status of its own whose message names
// the results list of the running simulation (STATUS_RESULTS_LIST_UNREADABLE of the status table).
inline constexpr int STATUS_PROCESS_LIST_UNREADABLE = -120;

// How long READ_LST_AND_TPK waits for each of its files while it is locked or does not parse, in ms
// (100 ms steps); 10 s unless set. Returns the previous bound.
using kv::set_process_file_wait;

// Reads <base>.msh (nodes, elements, boundary edges, tool contours) into the solver areas and derives
// EDGE_INNER_ELEMENT, NODE_ELEMENT, NODE_OBJECT and OBJECT_HEIGHT. status: 1, or -109 for a missing
// file, a read error, a file that ends before the tool contours are complete, a count beyond its
// capacity, or a node, element or edge number outside its count or given twice (nothing is derived).
void READ_SOLVER_MESH(const char* base, int& status);

// Reads the process time (s), the node temperatures and the reference time of <base>.lst and the peak
// temperatures of <base>.tpk; a missing file leaves its values as they are (0 after the clearing of the
// call), a file that ends early gives what it holds. A file that another process holds locked, or that
// does not parse, is read again every 100 ms. status: 1, or -120 when a file stays locked or unreadable
// past the wait bound.
void READ_LST_AND_TPK(const char* base, int& status);

} // namespace kv::forming
