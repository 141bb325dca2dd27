#pragma once
// The editing words of the workspace's geometry page: the picked corner of the current block and
// the edit word that the block drawing reads, and the requests the Inserting, Sizing and Moving
// dialogs leave for the page that opened them. The selection itself is SELECTED_ITEMS.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {
struct GeometryEditState {
    int32_t picked_corner = 0; // corner 1 .. 4 of CURRENT_BLOCK, 0 none
    int32_t editing = 0;       // 1 while a mouse edit of the geometry runs

    // What to insert: 0 nothing, 1 sheet / rectangle, 2 workpiece of the database, 3 electrode of the
    // database, 4 new object, 5 thin layer, 6 duplicate of the current object, 8 outline of a text file.
    int32_t INSERT_KIND = 0;
    // Where: 0 nothing, 1 on top, 2 under the bottom, 3 the lower-left corner at INSERT_AT.
    int32_t INSERT_POSITION = 0;
    struct {
        double h = 0.0, w = 0.0; // mm
    } INSERT_SHEET_SIZE;
    struct {
        double w = 0.0, h = 0.0; // mm
    } INSERT_LAYER_SIZE;
    struct {
        double x = 0.0, y = 0.0; // mm
    } INSERT_AT;
    // The last positions of the spinners of sheet W, sheet H, layer W and layer H.
    Array1<int32_t, 4> INSERT_SPIN_POSITIONS{"GeometryEditState.INSERT_SPIN_POSITIONS"};

    // The Sizing dialog: the bounding box of what it measured last, the new size and the percentages
    // shown (height, width, mm), and the last positions of its spin bars (width, height, width %,
    // height %).
    struct {
        double h = 0.0, w = 0.0;
    } SIZE_MEASURED, SIZE_TARGET;
    struct {
        int32_t h = 100, w = 100;
    } SIZE_PERCENT;
    Array1<int32_t, 4> SIZE_SCROLL_POSITIONS{"GeometryEditState.SIZE_SCROLL_POSITIONS"};

    // The Moving dialog: 1 move, 2 flip in X, 3 flip in Y, 4 rotate; a move by displacement (0), to a
    // point (1), on top of (2) or under (3) the unselected objects; dx, dy, the point and the angle
    // (degrees, counter-clockwise).
    int32_t MOVE_MODE = 1;
    int32_t MOVE_PLACEMENT = 0;
    struct {
        double dx = 0.0, dy = 0.0;
    } MOVE_OFFSET;
    struct {
        double x = 0.0, y = 0.0;
    } MOVE_POINT;
    double MOVE_ANGLE = 0.0;
};

inline constexpr int MOVE_SHIFT = 1;
inline constexpr int MOVE_FLIP_X = 2;
inline constexpr int MOVE_FLIP_Y = 3;
inline constexpr int MOVE_ROTATE = 4;
inline constexpr int PLACE_BY_OFFSET = 0;
inline constexpr int PLACE_AT_POINT = 1;
inline constexpr int PLACE_ON_TOP = 2;
inline constexpr int PLACE_UNDER = 3;

inline constexpr int INSERT_NOTHING = 0;
inline constexpr int INSERT_SHEET = 1;
inline constexpr int INSERT_WORKPIECE = 2;
inline constexpr int INSERT_ELECTRODE = 3;
inline constexpr int INSERT_NEW = 4;
inline constexpr int INSERT_LAYER = 5;
inline constexpr int INSERT_DUPLICATE = 6;
inline constexpr int INSERT_TEXT_FILE = 8;

inline constexpr int INSERT_ON_TOP = 1;
inline constexpr int INSERT_UNDER = 2;
inline constexpr int INSERT_AT_POINT = 3;

} // namespace kv

extern kv::GeometryEditState GEOMETRY_EDIT_STATE;

// The outline read from an object data file (x, y, r of up to 50 points) and its point count.
extern kv::Array1<kv::OutlinePoint, kv::OUTLINE_POINT_CAPACITY> IMPORTED_OUTLINE;
extern int32_t IMPORTED_POINT_COUNT;
