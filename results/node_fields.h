#pragma once
// Node fields of the metallurgy and the residual views: text files of one number per node of the
// current mesh, node 1 first, free format, no header; readers take exactly as many numbers as the mesh
// has nodes and ignore the rest. Written by the engine (.cr7 log10 of the cooling rate at 700 °C in
// °C/s, .t85 cooling time 800 to 500 °C in s, .aus .mar .bai .pel phase shares, .hdv hardness HV, .tpk
// peak temperature °C); the residual-stress solver writes .rss, .rsn (and .crk before 8.501) with four
// numbers per node (effective, X, Y, ring); its .crk holds one cracking risk per node above 8.501.
#include "results/result_files.h"

#include <span>
#include <string>

namespace kv {

enum class NodeField {
    CoolingRate700,  // .cr7, display mode 32
    CoolingTime85,   // .t85, 33
    Austenite,       // .aus, 34
    Martensite,      // .mar, 35
    Hardness,        // .hdv, 36
    Bainite,         // .bai, 41
    Pearlite,        // .pel, 42
    PeakTemperature, // .tpk
    CrackingRisk,    // .crk of jobs above data version 8.501 (one value per node), display mode 39
};
const char* node_field_extension(NodeField f);

// Writes one number per node, whole and renamed into place. IO_OK or IO_WRITE / IO_LOCKED.
int write_node_field(const std::string& path, std::span<const double> values,
                     SafeOutputFile::Mode mode = SafeOutputFile::Mode::Replace);
// Writes four numbers per node (values holds 4 × nodes), as the residual files hold them.
int write_residual_field(const std::string& path, std::span<const double> values);

// Reads `out.size()` numbers from a node-field file in memory. READ_DONE; READ_DAMAGED for a value that
// does not parse or a file with fewer numbers than asked (a cut file must not pass for this job's
// field). `out` is written only on READ_DONE.
int read_node_numbers(TextReader& in, std::span<double> out);

} // namespace kv

// The node-field loader: the field of the job's file of `field` into RESULT_NODE_VALUES and the deformed
// geometry of <base>.lsg into the mesh and result areas, then the drawing. Clears the element values and
// the nugget size first (these views have no nugget). Below display mode 100 it reads the two files
// the display driver opened (opening them itself when the driver did not), above 100 it opens them.
// A file that cannot be opened, a damaged or short field or damaged positions: the damaged-file message,
// DISPLAY_STATUS -1, nothing drawn.
void LOAD_NODE_FIELD(kv::NodeField field);
void LOAD_CR7_FIELD();
void LOAD_T85_FIELD();
void LOAD_AUS_FIELD();
void LOAD_MAR_FIELD();
void LOAD_HDV_FIELD();
void LOAD_BAI_FIELD();
void LOAD_PEL_FIELD();
// The residual loader on the two files its caller opened: four numbers per node, FIELD_COMPONENT 1 .. 3
// keeps the second to fourth, any other component the first (the effective value).
void LOAD_RESIDUAL_FIELD();
