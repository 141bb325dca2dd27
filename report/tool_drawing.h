#pragma once
// The machine's tools as filled contours with their numbers, the objects of the model drawn over
// them by the drawing of the model kind, and the selected tools and tool point marked.
//
// Mode: 1 geometry page (selection items above OBJECT_COUNT are tools), 2 machine settings (the
// selection holds tools), 8 no numbers, any other value (the reports pass 88) the plain picture.
#include "platform/graphics/colour.h"
#include "platform/system/host_slot.h"

namespace kv {

// The object drawing of a contour-line model and the frame placement: the host the program's shell
// installs.
class ToolDrawingHost {
  public:
    virtual ~ToolDrawingHost() = default;
    virtual void draw_object_outlines(int mode) = 0; // a model of contour lines
    virtual void post_set_frame_size() = 0;          // queued to the GUI thread, returns at once
};

// The tools without the shell: no outlines over them and the frame left as it is. Tests derive from it
// for the calls they watch.
class HeadlessToolDrawingHost : public ToolDrawingHost {
  public:
    void draw_object_outlines(int) override {}
    void post_set_frame_size() override {}
};

HostSlot<ToolDrawingHost>& tool_drawing_slot();
inline ToolDrawingHost& tool_drawing_host() {
    return tool_drawing_slot().get();
}

} // namespace kv

void DRAW_FILLED_OBJECTS(const int& mode);
// Writes the number of tool c at the mean point of its contour, with "ERR" under it when the contour
// is not counter-clockwise (area at most 1e-6).
void WRITE_OBJECT_NUMBER(const int& tool, const kv::RgbWord& colour);
// The mark of a picked point at (x, y) mm: a black cross 6 D wide and a red dot of radius D, with D
// 1/200 of the height of WORLD_WINDOW.
void MARK_PICKED_POINT(double x, double y);
// The signed area of the contour of tool c, mm² (counter-clockwise positive; 0 without points).
void COMPUTE_OUTLINE_AREA(const int& tool, double& area);
