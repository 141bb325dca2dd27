#pragma once
// The results list <base>.lst: the final state of a run, written by the engine and read by the result
// views, the curve plots, the report and both solvers. Text, read list-directed; every item starts on
// a new line.
//
// Line 1, the header: positions 1 .. 6 reals (1 final process time in ms, 5 the total over the
// elements), 7 .. 9 integers (elements, nodes, boundary edges of the mesh; nodes 0 = no mesh check),
// 10 .. 18 reals (12 .. 14 the computation-time parts of the report, 18 the nugget size in mm), then by
// layout (ListLayout):
//   A: one real per interface of CONTACT_LIST, in its order;
//   B: 19 the interface value, then one real per work piece of WORKPIECE_LIST;
//   C: 19, 20 reals, then the work-piece reals;
//   D: 19, 20 reals, 21 the weld number, 22 .. 25 integers (25 added to the report's computation
//      time), then the work-piece reals.
// Body: node values (N reals, °C); element side codes (12 integers per element); element side values
// (12 reals per element); per object nugget width and height (mm); element molten volumes (E reals,
// mm³); three lists of E values each, the middle one integers; the splash record (splash time in ms,
// 0 = none, an integer flag, a value). The list may end after any item.
#include "results/result_areas.h"
#include "results/result_files.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

enum class ListLayout { A, B, C, D };
// The header layout of a job of data version `version` (8.1 itself is layout A).
ListLayout list_layout(double version);

// The counts the list is laid out by.
struct ListShape {
    int nodes = 0;
    int elements = 0;
    int objects = 0;
    int interfaces = 0; // layout A
    int workpieces = 0; // layouts B to D
};
// The shape of the current job: MESH_COUNTS, OBJECT_COUNT, CONTACT_LIST entry 0, WORKPIECE_LIST entry 0.
ListShape current_list_shape();

// Body items in file order.
enum ListItemNumber : int {
    LIST_NODE_VALUES = 1,
    LIST_SIDE_CODES,
    LIST_SIDE_VALUES,
    LIST_OBJECT_SIZES,
    LIST_ELEMENT_VALUES,
    LIST_FIRST_LIST,
    LIST_MIDDLE_LIST,
    LIST_LAST_LIST,
    LIST_SPLASH,
};

struct ResultsList {
    std::array<double, 6> head{};         // positions 1 .. 6
    int32_t elements = 0;                 // 7
    int32_t nodes = 0;                    // 8
    int32_t edges = 0;                    // 9
    std::array<double, 9> middle{};       // positions 10 .. 18 (middle[8] the nugget size)
    std::vector<double> interface_values; // layout A
    double interface_value = 0.0;         // 19
    double value20 = 0.0;                 // 20
    int32_t weld_number = 0;              // 21
    std::array<int32_t, 4> words{};       // 22 .. 25
    std::vector<double> workpiece_values; // layouts B to D

    std::vector<double> node_values;    // N
    std::vector<int32_t> side_codes;    // 12 per element, side_slot order
    std::vector<double> side_values;    // 12 per element
    std::vector<double> object_sizes;   // 2 per object: width, height
    std::vector<double> element_values; // E
    std::vector<double> first_list;     // E
    std::vector<int32_t> middle_list;   // E
    std::vector<double> last_list;      // E
    SplashResult splash;
    // Body items present: the writer writes items 1 .. body_items, the reader tells how many it read
    // completely (LIST_SPLASH = everything).
    int body_items = LIST_SPLASH;

    double final_time() const { return head[0]; }
    double nugget_size() const { return middle[8]; }
};

// Sizes every vector of `list` to `shape` (zeros) and puts the counts into positions 7 to 9.
void size_results_list(ResultsList& list, const ListShape& shape);

// A list of the current job's shape holding the state in the result areas: final time STEP_TIME, the
// element total of slot 0, the mesh counts, NUGGET_SIZE, LIST_INTERFACE_VALUE, STEP_WELD_NUMBER, the
// node values, side records, object sizes, element values and SPLASH_RESULT (the engine's final state).
// The unused header values and the three lists are zeros for the caller to fill.
ResultsList results_list_from_areas();

// Writes the list in the layout of `version`, whole and renamed into place. The node and element items
// follow positions 7 and 8 (shorter vectors are padded with zeros); the per-interface, per-work-piece and
// per-object values are written as their vectors stand, so size the list with size_results_list. IO_OK, or
// IO_WRITE / IO_LOCKED with an older list left as it was.
int write_results_list(const std::string& path, double version, const ResultsList& list,
                       SafeOutputFile::Mode mode = SafeOutputFile::Mode::Replace);

// Reads the header and the body items from `in` for `shape`. READ_DONE when every item and the splash
// record were read; READ_END when the file ended between items or inside one (body_items tells the
// complete ones; a header cut short leaves body_items -1); READ_DAMAGED for a value that does not
// parse or an integer item written with decimals. The splash record is never damage: a missing or
// unreadable one leaves body_items at LIST_LAST_LIST.
int read_results_list(TextReader& in, double version, const ListShape& shape, ResultsList& list);

// Loads the final results of the job (and the deformed geometry of <base>.lsg) into the result areas,
// keeps <base>.lxy up to date and, with draw 1, draws them. status 1 once loading starts; -1 when there
// is no list (with its box outside the report and the curve series), when the list belongs to another
// mesh (with its box) or when the load-only path (display modes above 30) finds no geometry file. Every area
// it fills is cleared first, so values of an earlier job never remain.
void LOAD_FINAL_RESULTS(int& draw, int& status);

// Reads the list without geometry into FINAL_PROCESS_TIME, NUGGET_SIZE, LIST_INTERFACE_VALUE,
// RESULT_NODE_VALUES, ELEMENT_SIDE_CODES, ELEMENT_SIDE_VALUES and OBJECT_NUGGET_SIZES, clearing them
// first. No message; a missing list leaves everything as it was.
void READ_LST_HEADER();

// Puts the splash record of the job's results list into SPLASH_RESULT: none when there is no list, or
// a list without the record. The engine runs as a program of its own, so after a run this gives the
// program the splash of the run's results, as it gives a later view of a loaded job. No message.
void take_list_splash();

// Writes the coordinate file: per node x and y of MESH_NODES, each D18.10 ("  0.1000000000D+01").
int write_coordinate_file(const std::string& path, int nodes);
// Writes <base>.lxy when <base>.lsg exists and is newer (to the second) than <base>.lxy or that is
// missing. True when it was written.
bool update_coordinate_file();

} // namespace kv
