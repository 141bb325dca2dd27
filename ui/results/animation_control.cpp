// The animation control dialog: its buttons, the speed, the moves and seeks, and closing.
#include "ui/results/animation_control.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/colour_scale.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "ui/results/animation_seek.h"
#include "ui/results/animation_thread.h"
#include "ui/results/display_shell.h"
#include "ui/results/step_index.h"
#include "ui/results/view_commands.h"
#include "view/result_mesh_view.h"
#include "view/view_lock.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <atomic>
#include <cmath>

namespace kv {

using dialogs::Dialog;
using dialogs::DialogEvent;

namespace {

Dialog* open_control = nullptr;
// The view shows the first saved step (the position "at the start" of the first-step button).
bool at_first_step = false;

constexpr int kMoveButtons[] = {AC_ISOTHERM, AC_NUGGET, AC_MESH, AC_SCALE, AC_IMAGE, AC_ZOOM,
                                AC_OK,       AC_FIRST,  AC_PLAY, AC_BACK,  AC_GOTO,  AC_LAST};

// A worker runs. A move's command word left behind by a worker that had already ended (a stop pressed
// as it finished) refuses nothing: the next start writes the word anew.
bool busy() {
    return animation_running();
}

void show_speed(Dialog& d) {
    d.set_text(AC_SPEED, std::to_string(animation_speed_shown(animation_words().speed.load())));
}

// Starts the worker for one step: the one it reads next, or with `in_memory` the one already read.
void start_move(bool in_memory) {
    animation_words().redraw_only.store(in_memory ? 1 : 0);
    start_animation(ANIMATION_ONE_MOVE);
}

// A redraw of the step in memory with the whole window whitened first.
void redraw(bool mesh) {
    ViewLock lock;
    RESULT_VIEW_STATE.full_redraw = 1;
    if (mesh)
        DRAW_RESULT_MESH();
    else
        draw_result_view();
    RESULT_VIEW_STATE.full_redraw = 0;
}

void first_step() {
    rewind_step_files();
    at_first_step = true;
    animation_words().step_end.store(0);
    start_move(false);
}

void enable_all(Dialog& d) {
    const int mode = DISPLAY_MODE;
    d.set_enabled(AC_ISOTHERM, mode == 20 || mode == 11);
    d.set_enabled(AC_NUGGET, mode == 11);
    for (int id : {AC_MESH, AC_ZOOM, AC_SCALE, AC_IMAGE, AC_OK, AC_FIRST, AC_BACK, AC_PLAY, AC_GOTO, AC_LAST})
        d.set_enabled(id, true);
}

void forward(Dialog& d) {
    enable_all(d);
    AnimationWords& w = animation_words();
    if (w.image_series.load() == 1) {
        // A finished series has left the flag set and the worker ended: the command stays idle then,
        // or nothing would ever set it back.
        w.image_series.store(0);
        if (animation_running()) set_animation_command(ANIMATION_ONE_MOVE);
        return;
    }
    if (animation_command() == ANIMATION_PLAY) {
        set_animation_command(ANIMATION_ONE_MOVE);
        return;
    }
    w.speed.store(DEFAULT_ANIMATION_SPEED);
    show_speed(d);
    if (w.step_end.load() == 1) return;
    at_first_step = false;
    start_move(false);
}

void last_step() {
    seek_saved_step(false, [](double, int32_t) { return false; });
    at_first_step = false;
    animation_words().step_end.store(1);
    start_move(false);
}

void back(Dialog& d) {
    const PhaseGrid g = phase_grid();
    const double c = round_to_save_grid(g, STEP_TIME);
    STEP_TIME = c;
    const BackMove m = back_move(g, c, displayed_weld(), REQUESTED_STEP_TIME);
    if (m.kind == BackMove::Nothing) return;
    if (m.kind == BackMove::First) return first_step();
    animation_words().speed.store(DEFAULT_ANIMATION_SPEED);
    show_speed(d);
    seek_saved_step(
        true, [&](double time, int32_t weld) { return weld == m.weld && back_reached(g, m.target, time); });
    at_first_step = false;
    animation_words().step_end.store(0);
    REQUESTED_STEP_TIME = -1.0;
    start_move(false);
}

void go_to() {
    double t = REQUESTED_STEP_TIME;
    int32_t w = REQUESTED_WELD;
    if (!animation_control_host().enter_process_time(t, w)) return;
    if (t < -1e-6) return;
    const PhaseGrid g = phase_grid();
    t = goto_time(g, t);
    const double c = STEP_TIME;
    const int32_t shown = displayed_weld();
    if (std::abs(t - c) < 1e-6 && w == shown) return;
    seek_saved_step(w < shown || (w == shown && c > t),
                    [&](double time, int32_t weld) { return weld == w && goto_reached(g, t, time); });
    at_first_step = false;
    animation_words().step_end.store(0);
    REQUESTED_STEP_TIME = -1.0;
    start_move(true);
}

void save_image(Dialog& d) {
    AnimationControlHost& h = animation_control_host();
    const int kind = h.select_image_type();
    if (kind == 1) {
        h.save_image();
        return;
    }
    if (kind != 2) return;
    std::string name = offered_image_name();
    std::string folder;
    if (!ask_file_name(FileNamePrompt::ASK_IMAGE_FILE, LANGUAGE, name, folder)) return;
    set_image_series_name(
        native_path(std::string(trim_blanks(folder)) + "/" + std::string(trim_blanks(name))));
    animation_words().redraw_only.store(0);
    animation_words().image_series.store(1);
    at_first_step = false;
    if (start_animation(ANIMATION_PLAY)) SET_ANIMATION_BUTTONS(d);
}

void mesh_button() {
    int32_t& overlay = RESULT_VIEW_STATE.mesh_overlay;
    if (DISPLAY_MODE == 20)
        overlay = overlay != 0 ? 0 : 1;
    else
        overlay = overlay == 0 ? 1 : overlay == 1 ? 2 : 0;
    redraw(DISPLAY_MODE == 20);
}

void close_control(Dialog& d) {
    stop_animation();
    {
        ViewLock lock;
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
    }
    if (DISPLAY_MODE >= 0 && DISPLAY_MODE <= USER_SCALE_LAST_MODE) USER_SCALES(DISPLAY_MODE).flag = 0;
    d.close(AC_OK);
    BUSY_LEVEL = 0;
    shell_enable_menus();
}

void on_button(Dialog& d, int id) {
    // The worker writes the display status as it starts and on a damaged step.
    std::atomic_ref<int32_t> status(DISPLAY_STATUS);
    if (status.load() < 0) {
        animation_words().redraw_only.store(0);
        status.store(1);
        d.close(AC_OK);
        BUSY_LEVEL = 0;
        shell_clear_screen();
        shell_enable_menus();
        return;
    }
    AnimationWords& w = animation_words();
    if (id == AC_SLOWER || id == AC_FASTER) {
        const int s = w.speed.load();
        w.speed.store(id == AC_SLOWER ? std::max(s - 1, 1) : std::min(s + 1, 9));
        show_speed(d);
        w.redraw_only.store(0);
        return;
    }
    if (busy() && !(id == AC_FORWARD && animation_command() == ANIMATION_PLAY)) {
        // A close box while the worker plays is ignored; so is every button during a move.
        return;
    }
    if (id != AC_GOTO) w.redraw_only.store(0);
    switch (id) {
    case AC_PLAY:
        RESULT_VIEW_STATE.full_redraw = 0;
        w.image_series.store(0);
        at_first_step = false;
        if (start_animation(ANIMATION_PLAY)) SET_ANIMATION_BUTTONS(d);
        break;
    case AC_FORWARD:
        forward(d);
        break;
    case AC_FIRST:
        if (!at_first_step) first_step();
        break;
    case AC_LAST:
        if (w.step_end.load() != 1) last_step();
        break;
    case AC_BACK:
        back(d);
        break;
    case AC_GOTO:
        go_to();
        break;
    case AC_ISOTHERM:
        if (DISPLAY_MODE == 20) {
            if (animation_control_host().ask_coordinate_nodes()) {
                RESULT_VIEW_STATE.mesh_overlay = 2;
                redraw(true);
            }
        } else if (animation_control_host().define_isotherm()) {
            redraw(false);
        }
        break;
    case AC_NUGGET: {
        int32_t& fill = VIEW_OPTIONS.nugget_fill;
        fill = fill == 0 ? 2 : fill == 2 ? 1 : fill == 1 ? 0 : 2;
        ViewLock lock;
        draw_result_view();
        break;
    }
    case AC_MESH:
        mesh_button();
        break;
    case AC_SCALE:
        if (DISPLAY_MODE == 20) {
            int32_t& overlay = RESULT_VIEW_STATE.mesh_overlay;
            overlay = overlay == 2 ? 1 : 2;
            redraw(true);
        } else {
            animation_control_host().set_colour_scale();
        }
        break;
    case AC_IMAGE:
        save_image(d);
        break;
    case AC_ZOOM:
        RESULT_VIEW_STATE.full_redraw = 1;
        animation_control_host().run_zoom_control();
        RESULT_VIEW_STATE.full_redraw = 0;
        break;
    case AC_OK:
        close_control(d);
        break;
    default:
        break;
    }
}

} // namespace

HostSlot<AnimationControlHost>& animation_control_slot() {
    static HeadlessAnimationControlHost headless;
    static HostSlot<AnimationControlHost> slot(headless);
    return slot;
}

void SET_ANIMATION_BUTTONS(Dialog& d) {
    for (int id : kMoveButtons)
        d.set_enabled(id, false);
}

bool OPEN_ANIMATION_CONTROL() {
    ZOOM_SLIDERS(2) = 200;
    ZOOM_SLIDERS(3) = 200;
    std::unique_ptr<Dialog> d =
        dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? DLG_ANIMATION_CONTROL_DE : DLG_ANIMATION_CONTROL);
    if (!d) return false;
    BUSY_LEVEL = 1;
    shell_enable_menus();
    animation_words().speed.store(DEFAULT_ANIMATION_SPEED);
    at_first_step = true;
    REQUESTED_STEP_TIME = -1.0;
    const int mode = DISPLAY_MODE;
    d->set_enabled(AC_NUGGET, mode == 11);
    if (mode == 20) {
        d->set_text(AC_SCALE, "Node");
        d->set_text(AC_ISOTHERM, "Coord");
    } else {
        d->set_text(AC_SCALE, "Scale");
        if (mode != 11) {
            ISOTHERM_KIND = 0;
            d->set_text(AC_ISOTHERM, "Isotherm");
            d->set_enabled(AC_ISOTHERM, false);
        }
    }
    d->set_text(AC_IMAGE, "Image");
    show_speed(*d);
    for (int id : {AC_ISOTHERM, AC_MESH, AC_SCALE, AC_IMAGE, AC_ZOOM, AC_FIRST, AC_PLAY, AC_FASTER, AC_SLOWER,
                   AC_NUGGET, AC_BACK, AC_FORWARD, AC_GOTO, AC_LAST, AC_OK})
        d->set_callback(id, [](Dialog& dlg, int id, DialogEvent) { on_button(dlg, id); });
    open_control = d.get();
    d->run_modeless();
    open_control = nullptr;
    if (BUSY_LEVEL != 0) {
        // Closed from outside (quitting): the worker ends before the files close.
        stop_animation();
        ViewLock lock;
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
    }
    return true;
}

void CLOSE_ANIMATION_CONTROL() {
    if (open_control) open_control->close(AC_OK);
}

} // namespace kv
