#pragma once
// The deformed-geometry file <base>.lsg of the deformation solver as the result views read it, and a
// writer of the same layout (tests, the engine's start state). Text (node positions only) for data
// versions up to 4.89, else records:
//   1 x, y of nodes 1 .. N (doubles, mm)
//   2 tool count K, then the numbers of the first and second tool (32-bit integers) and the press values
//     of the two press tools (doubles, N)
//   3 per tool: (tool number, point count c), then c pairs x, y (doubles, mm)
//   4 one integer
//   5 per node: a word, condition code, contact kind, contact value, two partner nodes (integers), a double
//   6 .. 15 solver state: an integer; per node an integer and two doubles (velocities); an integer;
//     per element an integer and five doubles (strains); an integer M; per element a record of an
//     integer and three doubles (flow stress, the normal stress along the press direction, the mean
//     stress; N/mm^2); an integer; per node an integer and two doubles (forces); an integer; per
//     element an integer and five doubles (the stress components, N/mm^2).
#include "results/result_files.h"

#include <cstdint>
#include <vector>

namespace kv {

struct DeformedTool {
    int32_t number = 0;
    std::vector<double> xy; // x1, y1, x2, y2, ... mm
};

struct DeformedGeometry {
    std::vector<double> xy;      // 2 per node, mm
    bool has_positions = false;  // record 1 was read completely
    int32_t tool_word_count = 0; // integers found in record 2 (1 .. 3)
    int32_t first_tool = 0;
    int32_t second_tool = 0;
    bool has_press_values = false; // record 2 went on with the two press values
    double press_first = 0.0;      // N: the force on the first press tool along the press direction
    double press_second = 0.0;     // N: that on the second (or the first's other direction)
    std::vector<DeformedTool> tools;
    bool has_contacts = false;          // records 4 and 5 were read
    std::vector<int32_t> node_words;    // 6 per node: word, condition, kind, value, partner 1, partner 2
    std::vector<double> node_reals;     // 1 per node
    bool has_stresses = false;          // records 10, 11, 14 and 15 were read for the same elements
    std::vector<double> press_stress;   // per element: the normal stress along the press direction, N/mm^2
    std::vector<double> element_stress; // 5 per element, N/mm^2
};

// Writes `g` for `elements` elements in the layout of data version `version`. IO_OK or IO_WRITE.
int write_deformed_geometry(const std::string& path, double version, const DeformedGeometry& g, int elements);

// Reads the positions of `nodes` nodes and, when `with_contacts`, records 2 to 5 and the element
// stresses of records 10 to 15 (has_stresses: a file without them whole is still read) from the open
// file (its text or binary form decides). READ_DONE; READ_END when the file ends before the positions are
// complete (nothing valid) or after them (positions valid, has_contacts false); READ_DAMAGED for a value
// that does not parse, a record too short, or a tool or point count beyond the model's capacities, a
// partner node outside the mesh.
int read_deformed_geometry(ResultFile& file, int nodes, bool with_contacts, DeformedGeometry& g);

// Puts what was read into the mesh and result areas: MESH_NODES; with contacts NODE_CONTACT_CODES,
// NODE_CONTACT_VALUES, NODE_CONTACT_PARTNERS and the result copies of the tools (the model's own tools
// are left as they are).
void apply_deformed_geometry(const DeformedGeometry& g);

// Reads `count` tool contours, each a record (number, point count) and a record of the points.
// READ_DONE, READ_END or READ_DAMAGED (a count beyond the model's capacities, a short record).
int read_tool_contours(RecordReader& in, int count, std::vector<DeformedTool>& tools);

// Replaces the result copies of the tools (RESULT_TOOL_*) by `tools`; the model's tools stay as they are.
void apply_result_tools(const std::vector<DeformedTool>& tools);

} // namespace kv
