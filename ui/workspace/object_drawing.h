#pragma once
// The drawing of a model of contour lines in the graphics area: the object outlines in their material
// colours with their arcs, the object labels, the selection, the point marks of the editors and the
// mouse cursor, the axes, and on the machine-settings page the process-profile panel.
//
// Page argument: 1 geometry page (the selection filled yellow and outlined red), 2 machine settings
// (panel, no edit marks), 3 plain with labels, 8 no labels, 88 reports (electrodes and sheets
// numbered only); any other value draws as 3.
#include "model/weld_task_model.h"
#include "platform/graphics/colour.h"

#include <string>

namespace kv {

// The outline colour of material index m: m mod 16 (|m| mod 16 for an interface) of the table, red and
// white drawn black.
RgbWord outline_colour(int m);

// The mark size of the drawings, (ymax - ymin) / 200 of WORLD_WINDOW.
double mark_size();
// The world position of pixel (px, py) of the drawing area, x and y kept at 0 and above across the
// symmetry lines of the model. r is 0.
OutlinePoint pixel_to_world(int px, int py);

// The first outline point, in object and point order and skipping object `skip`, whose x and y
// both lie within 1.5 marks of w: its object and point. False when there is none.
bool catch_point(const OutlinePoint& w, int skip, int& object, int& point);

// The text beside the mouse cursor at c: the new density in the points view, else x and y.
std::string cursor_label(const OutlinePoint& c);

// The whole drawing; `drag` carries out the drag of a picked point (edit mode 2), which only the
// mouse callback of a drag asks for.
void draw_object_model(int page, bool drag);

} // namespace kv

void DRAW_OBJECT_MODEL(const int& page);
// The outline and label pass of every object in the world window.
void DRAW_OBJECT_OUTLINES(const int& page);
// The number and, below it, the material of one object ("ERR" for an outline that runs clockwise or
// encloses nothing), in `colour`.
void DRAW_OBJECT_LABELS(const int& object, const kv::RgbWord& colour, const int& page);
// The selection outlines, the points view, the selected points and the mouse cursor.
void DRAW_EDIT_MARKS(const int& page);
