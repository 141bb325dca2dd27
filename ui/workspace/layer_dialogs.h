#pragma once
// The two small dialogs of the geometry page for layers of the current object: the corners at which a
// thin layer ends, and how a coating or glue layer is squeezed out of the joint.
#include "platform/dialogs/dialog.h"

namespace kv {
inline constexpr int THIN_LAYER_ENDS = 143;
inline constexpr int THIN_LAYER_ENDS_GERMAN = 324;
inline constexpr int COATING_SQUEEZE = 144;
inline constexpr int COATING_SQUEEZE_GERMAN = 315;
} // namespace kv

void DEFINE_THIN_LAYER_ENDS();
void THIN_LAYER_ENDS_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent event);
void DEFINE_COATING_SQUEEZE();
void COATING_SQUEEZE_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent event);
// Shows the current object's squeeze-out settings: the layer kind, the temperatures in their order
// (the model's put right), the mode, and the threshold bounded by the layer's height (stored so).
void FILL_COATING_SQUEEZE(kv::dialogs::Dialog& d);
