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
