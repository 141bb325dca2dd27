#pragma once
// The commands of the View menu: zoom, the mesh overlay, the isotherm line, the nugget fill and size
// table, splash, the colour scale, the full symmetric view, hiding the electrodes or the workpieces,
// and saving the drawing area as a bitmap. Each takes the menu argument, sets it true when it acted,
// redraws the picture of DISPLAY_MODE and lets the menu enabling follow.
#include "platform/system/host_slot.h"

#include <string>

namespace kv {

// What the View commands open of the dialogs above the result display.
class ViewCommandHost {
  public:
    virtual ~ViewCommandHost() = default;
    virtual bool define_isotherm_line() = 0; // true on OK
    virtual void set_colour_scale() = 0;     // the field views
    virtual void set_report_scale() = 0;     // the report (display mode 101)
};

// The commands without the dialogs: each acts as a cancelled dialog. Tests derive from it for the
// dialogs they script.
class HeadlessViewCommandHost : public ViewCommandHost {
  public:
    bool define_isotherm_line() override { return false; }
    void set_colour_scale() override {}
    void set_report_scale() override {}
};

HostSlot<ViewCommandHost>& view_command_slot();
inline ViewCommandHost& view_command_host() {
    return view_command_slot().get();
}

// Saves the drawing area as a 24-bit bitmap: columns x1 .. x2 + 1 of VIEWPORT, from `strip` rows above
// y1 down to y2 + 29 - strip (a single picture: 30 rows, down to y2 - 1; a series picture: 28 rows,
// down to y2 + 1). True when the file was written. The caller holds the view lock.
bool save_drawing_area(const std::string& path, int strip);

// The path of a single picture: the folder, the platform separator and the name with ".bmp" added.
// The name comes from the file prompt, which has cut its ".bmp" already; its other dots are its own.
std::string image_file_path(const std::string& folder, const std::string& name);

// The name the picture prompts offer: the job's file name without its folder, with ".bmp" added.
std::string offered_image_name();

} // namespace kv

void MENU_SAVE_IMAGE(bool& done);
void MENU_ZOOM(bool& done);
void MENU_MESH_NUMBERS(bool& done);
void MENU_ISOTHERM_LINE(bool& done);
void MENU_NUGGET_FILL(bool& done);
void MENU_NUGGET_SIZES(bool& done);
void MENU_SHOW_SPLASH(bool& done);
void MENU_SET_SCALE(bool& done);
void MENU_FULL_SYMMETRY(bool& done);
void MENU_HIDE_ELECTRODES(bool& done);
void MENU_HIDE_WORKPIECES(bool& done);
