#pragma once
// The animation control: the modeless dialog of an animated result view with which the user steps to
// the first, previous, next and last saved step, seeks a process time, plays the steps at nine speeds,
// saves a picture or a numbered series, and switches the isotherm, nugget fill, mesh overlay, colour
// scale and zoom.
//
// Threads: the dialog runs on the GUI thread; every play, move or seek starts the animation worker,
// which runs one at a time. Buttons that read the step files or draw are refused while a worker runs
// (the command word is the interlock); the seeks read on the GUI thread under the view lock. Closing the
// control stops the worker and joins it before the step files are closed.
#include "platform/system/host_slot.h"

#include <cstdint>

namespace kv::dialogs {
class Dialog;
}

namespace kv {

// Dialog templates, English and German.
inline constexpr int DLG_ANIMATION_CONTROL = 111;
inline constexpr int DLG_ANIMATION_CONTROL_DE = 273;

// Control ids.
enum AnimationControlId : int {
    AC_OK = 2,
    AC_FIRST = 1108,
    AC_BACK = 1540,
    AC_PLAY = 1112,
    AC_FORWARD = 1116,
    AC_SLOWER = 1457,
    AC_FASTER = 1458,
    AC_SPEED = 1459,
    AC_GOTO = 1114,
    AC_LAST = 1110,
    AC_ISOTHERM = 1208,
    AC_NUGGET = 1450,
    AC_MESH = 1205,
    AC_SCALE = 1224,
    AC_IMAGE = 1225,
    AC_ZOOM = 1206,
};

// What the control calls of the dialogs and commands above the result display.
class AnimationControlHost {
  public:
    virtual ~AnimationControlHost() = default;
    // The Goto dialog: the requested time (ms) and weld; true on OK.
    virtual bool enter_process_time(double& time, int32_t& weld) = 0;
    virtual bool define_isotherm() = 0;      // the isotherm dialog; true on OK
    virtual bool ask_coordinate_nodes() = 0; // the node-pair dialog of the deformation view; true on OK
    virtual void set_colour_scale() = 0;
    virtual int select_image_type() = 0; // 0 cancelled, 1 single picture, 2 series
    virtual bool save_image() = 0;       // the single picture of the View menu
    virtual void run_zoom_control() = 0;
};

// The control without the dialogs above the display: each of them answers as cancelled and changes
// nothing. Tests derive from it for the dialogs they script.
class HeadlessAnimationControlHost : public AnimationControlHost {
  public:
    bool enter_process_time(double&, int32_t&) override { return false; }
    bool define_isotherm() override { return false; }
    bool ask_coordinate_nodes() override { return false; }
    void set_colour_scale() override {}
    int select_image_type() override { return 0; }
    bool save_image() override { return false; }
    void run_zoom_control() override {}
};

HostSlot<AnimationControlHost>& animation_control_slot();
inline AnimationControlHost& animation_control_host() {
    return animation_control_slot().get();
}

// Opens the control over the view whose first step the worker is drawing and serves it until it closes.
// False when the template cannot be loaded (the view then stays on its first step).
bool OPEN_ANIMATION_CONTROL();
// Closes an open control as its OK button does, once no worker runs (a damaged file ended the play).
void CLOSE_ANIMATION_CONTROL();
// Disables every button but "--", "+" and ">| |" while the worker plays or saves a series.
void SET_ANIMATION_BUTTONS(dialogs::Dialog& dialog);

} // namespace kv
