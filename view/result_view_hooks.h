#pragma once
// Start-up wiring: the result loaders draw the panel and the field through the views' drawing host,
// and the report picture of the field view fits its window through the program's view fit.
#include "platform/system/host_slot.h"

namespace kv {

// What the views call of the program above them.
class ViewHost {
  public:
    virtual ~ViewHost() = default;
    virtual void fit_view(double aspect, int apply) = 0;              // FIT_VIEW
    virtual void enable_menus() = 0;                                  // ENABLE_MENUS
    virtual void set_frame_size(int mode, int width, int height) = 0; // SET_FRAME_SIZE
    virtual void set_drawing_area(int layout) = 0;                    // SET_DRAWING_AREA
    // The pictures of the input model and of the equipment editors' shapes, and their own fits; the
    // redraw of a display mode and the zoom control call them with the view lock held.
    virtual void redraw_model() = 0;         // REDRAW_MODEL, display mode 0
    virtual void draw_electrode_shape() = 0; // display mode 5
    virtual void fit_electrode_view() = 0;
    virtual void draw_workpiece_shape() = 0; // display mode 6
    virtual void fit_workpiece_view() = 0;
};

// The views without the program: the frame, the fits and the input pictures are left alone. Tests
// derive from it for the calls they watch.
class HeadlessViewHost : public ViewHost {
  public:
    void fit_view(double, int) override {}
    void enable_menus() override {}
    void set_frame_size(int, int, int) override {}
    void set_drawing_area(int) override {}
    void redraw_model() override {}
    void draw_electrode_shape() override {}
    void fit_electrode_view() override {}
    void draw_workpiece_shape() override {}
    void fit_workpiece_view() override {}
};

HostSlot<ViewHost>& view_slot();
inline ViewHost& view_host() {
    return view_slot().get();
}

// Installs the panel and the field view as the result loaders' drawing host.
void install_result_drawing();

} // namespace kv
