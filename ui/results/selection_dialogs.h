#pragma once
// The two choice dialogs of the result display: the component of a tensor field that the strain,
// stress and residual views show, and whether the animation control's Image button saves one picture
// or a numbered series.
#include <cstdint>

namespace kv {

// Dialog templates, English and German.
inline constexpr int DLG_SELECT_COMPONENT = 129;
inline constexpr int DLG_SELECT_COMPONENT_DE = 282;
inline constexpr int DLG_SELECT_IMAGE_TYPE = 142;
inline constexpr int DLG_SELECT_IMAGE_TYPE_DE = 276;

// Control ids.
enum SelectionControlId : int {
    SC_EFFECTIVE = 1280,
    SC_X = 1281,
    SC_Y = 1282,
    SC_XY = 1550,
    IT_SINGLE = 1422,
    IT_SERIES = 1423,
};

inline constexpr int IMAGE_SINGLE = 1;
inline constexpr int IMAGE_SERIES = 2;

} // namespace kv

// The kind of image the last image-type dialog chose: 1 one picture, 2 a series.
extern int32_t IMAGE_SAVE_TYPE;

// Proposes the x component in the residual views (modes 37 to 39) and the y component elsewhere, lets
// the user choose, and gives `done` 1 after OK, 0 after Cancel or when the template is missing. Cancel
// puts FIELD_COMPONENT back as it was before the dialog opened.
void SELECT_COMPONENT(int& done);

// Opens with the single picture chosen; `done` 1 after OK (IMAGE_SAVE_TYPE then holds the choice), 0
// after Cancel or when the template is missing.
void SELECT_IMAGE_TYPE(int& done);
