#pragma once
// What the electrode and workpiece editors need of the program around them: the host the shell (app)
// installs when it starts. Without it the headless host serves: the frame, menu and view steps are
// skipped, and a button the user presses (Insert, Zoom, Image) shows the "not available in this build"
// notice.
#include "equipment/shape_edit.h"
#include "platform/system/host_slot.h"
#include "words/status_messages.h"

namespace kv {

class ShapeEditorHost {
  public:
    virtual ~ShapeEditorHost() = default;
    virtual void enable_menus() = 0;                    // ENABLE_MENUS
    virtual void set_drawing_area(int layout) = 0;      // SET_DRAWING_AREA
    virtual void fit_view(double aspect, int keep) = 0; // FIT_VIEW
    virtual void set_frame_size() = 0;                  // SET_FRAME_SIZE with the preferred size
    virtual void clear_screen() = 0;                    // MENU_CLEAR_SCREEN
    virtual void run_zoom_control() = 0;                // RUN_ZOOM_CONTROL, modal
    virtual void save_image() = 0;                      // MENU_SAVE_IMAGE
    // The Inserting dialog: fills the request (kind or position 0 when cancelled).
    virtual void insert_object(ShapeInsertRequest& request) = 0;
};

// The editors without the program's shell.
class HeadlessShapeEditorHost : public ShapeEditorHost {
  public:
    void enable_menus() override {}
    void set_drawing_area(int) override {}
    void fit_view(double, int) override {}
    void set_frame_size() override {}
    void clear_screen() override {}
    void run_zoom_control() override { show_not_available(); }
    void save_image() override { show_not_available(); }
    void insert_object(ShapeInsertRequest&) override { show_not_available(); }
};

HostSlot<ShapeEditorHost>& shape_editor_slot();
inline ShapeEditorHost& shape_editor_host() {
    return shape_editor_slot().get();
}

} // namespace kv
