#pragma once
// Words of the graphics view that the zoom control and the editors' mouse picks set and the drawings
// read.
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {
// Entries of ZOOM_RECT.
enum ZoomRectWord : int { ZOOM_TOP = 1, ZOOM_TOP_X = 2, ZOOM_TOP_Y = 3, ZOOM_PICK_STATE = 4 };
inline constexpr int PICK_IDLE = 0;
inline constexpr int PICK_WAITING = 1;
inline constexpr int PICK_DONE = 8;
} // namespace kv

// 1-based by ZoomRectWord: the top zoom position 4000, the top x and y positions 400 and 400, and the
// pick state (0 idle, 1 a two-point mouse pick is waiting, 8 both points picked, not yet applied).
extern kv::Array1<int32_t, 4> ZOOM_RECT;

namespace kv {

// The measurement of the zoom control's two-point pick: the Measure switch (1 checked), the two
// points (world mm) and their distance.
struct ZoomMeasure {
    int32_t on = 0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double distance = 0.0;
};

// The pixel points of the zoom control's two-point pick (first x, first y, second x, second y), the
// unit it listens on and the event mask it registered.
struct ZoomMousePick {
    Array1<int32_t, 4> pixels{"ZOOM_MOUSE_PICK.pixels"};
    int32_t unit = 0;
    int32_t mask = 0;
};

} // namespace kv

// The step of the zoom control's buttons: 0.1 coarse (">>"), 0.01 fine (">").
extern double ZOOM_STEP;
extern kv::ZoomMeasure ZOOM_MEASURE;
extern kv::ZoomMousePick ZOOM_MOUSE_PICK;
