// The zoom words of the graphics view in their start-up state.
#include "view/view_words.h"

kv::Array1<int32_t, 4> ZOOM_RECT = [] {
    kv::Array1<int32_t, 4> z{"ZOOM_RECT"};
    z(kv::ZOOM_TOP) = 4000;
    z(kv::ZOOM_TOP_X) = 400;
    z(kv::ZOOM_TOP_Y) = 400;
    z(kv::ZOOM_PICK_STATE) = kv::PICK_IDLE;
    return z;
}();

double ZOOM_STEP = 0.1;
kv::ZoomMeasure ZOOM_MEASURE;
kv::ZoomMousePick ZOOM_MOUSE_PICK;
