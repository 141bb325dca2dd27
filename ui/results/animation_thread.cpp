// The animation worker: stepping, frames by speed, the loop pause, image series and the damaged-file end.
#include "ui/results/animation_thread.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/system/threads.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "results/step_files.h"
#include "results/weld_nugget.h"
#include "ui/results/display_shell.h"
#include "ui/results/step_index.h"
#include "ui/results/view_commands.h"
#include "view/result_mesh_view.h"
#include "view/view_lock.h"
#include "words/view_state.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

int32_t IMAGE_COUNTER = 0;

namespace kv {

namespace {

std::mutex command_mutex;
std::condition_variable command_changed;
std::mutex series_mutex;
std::string series_name;
ThreadId worker = 0;

std::atomic_ref<int32_t> command_word() {
    return std::atomic_ref<int32_t>(RESULT_VIEW_STATE.animation_command);
}

std::atomic_ref<int32_t> display_status() {
    return std::atomic_ref<int32_t>(DISPLAY_STATUS);
}

// Pauses up to `ms` or until the command word changes.
void pause_on_command(int ms) {
    if (ms <= 0) return;
    std::unique_lock lock(command_mutex);
    const int32_t at_start = animation_command();
    command_changed.wait_for(lock, std::chrono::milliseconds(ms),
                             [&] { return animation_command() != at_start; });
}

// The panel and the field (or the mesh of the deformation view) of the step in memory.
void draw_step(int mode) {
    if (mode == 20) {
        if (DISPLAY_MODE < 100) result_drawing_host().draw_result_panel(STEP_TIME);
        DRAW_RESULT_MESH();
        return;
    }
    draw_result_view();
}

// The drawing area with the strip of 28 pixels above it.
bool save_next_image() {
    ++IMAGE_COUNTER;
    std::string name;
    {
        std::lock_guard lock(series_mutex);
        name = series_name;
    }
    const std::string path = image_series_file(name, IMAGE_COUNTER);
    return save_drawing_area(path, 28);
}

void failed_image(int counter) {
    std::string name;
    {
        std::lock_guard lock(series_mutex);
        name = series_name;
    }
    message_box("Save Image", "ERROR: Failed to save image file!\n" + image_series_file(name, counter),
                BoxButtons::Ok, BoxIcon::Error);
}

// Draws the step in memory (and saves it in a series) under the view lock. False when a picture of the
// series could not be written.
bool draw_frame(int mode, bool series) {
    ViewLock lock;
    draw_step(mode);
    return !series || save_next_image();
}

// The frame of step count n: drawn by the speed rule, after the pause of the slow speeds; `drawn`
// tells whether the speed rule drew it.
bool frame(int mode, int n, bool series, bool& drawn) {
    AnimationWords& w = animation_words();
    const int s = w.speed.load();
    drawn = !(s > 3 && n % frame_stride(s) != 0);
    if (!drawn) return true;
    if (w.step_end.load() == 1) {
        ViewLock lock;
        FINAL_PROCESS_TIME = STEP_TIME;
    }
    if (!series) {
        // A speed changed during a pause takes the shorter pauses that follow it.
        if (s == 1) pause_on_command(500);
        int now = s == 1 ? w.speed.load() : s;
        if (now == 2) pause_on_command(200);
        if (now == 2) now = w.speed.load();
        if (now == 3) pause_on_command(100);
    }
    return draw_frame(mode, series);
}

// Both files back at the first step; the temperature view starts its melt table afresh (a series too,
// so that its first pictures show no volumes molten at later times).
void restart_step_files(int mode) {
    if (mode == 11) {
        ELEMENT_SIDE_VALUES.fill(0.0);
        ELEMENT_SIDE_CODES.fill(0);
        RESULT_ELEMENT_VALUES.fill(0.0);
        NUGGET_SIZE = 0.0;
    }
    GEOMETRY_FILE.rewind();
    FIELD_FILE.rewind();
    step_files_rewound(mode == 11);
}

// A damaged step file: both files closed, the message, and the close of the view handed to the GUI
// thread.
void end_damaged() {
    {
        ViewLock lock;
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
    }
    show_damaged_result_box();
    display_status().store(-1);
    shell_post_to_gui([] {
        display_host().close_animation_control();
        if (MESSAGES_ENABLED == 1 && DISPLAY_MODE < 100) shell_clear_screen();
        BUSY_LEVEL = 0;
        shell_enable_menus();
    });
}

} // namespace

int animation_speed_shown(int speed) {
    static constexpr int table[10] = {0, -3, -2, -1, 1, 2, 5, 10, 20, 50};
    return speed >= 1 && speed <= 9 ? table[speed] : 0;
}

int frame_stride(int speed) {
    return speed >= 4 && speed <= 9 ? animation_speed_shown(speed) : 1;
}

int frame_pause_ms(int speed) {
    return speed == 1 ? 500 : speed == 2 ? 200 : speed == 3 ? 100 : 0;
}

AnimationWords& animation_words() {
    static AnimationWords words;
    return words;
}

int32_t animation_command() {
    return command_word().load();
}

void set_animation_command(int32_t command) {
    {
        std::lock_guard lock(command_mutex);
        command_word().store(command);
    }
    command_changed.notify_all();
}

void set_image_series_name(const std::string& name) {
    std::lock_guard lock(series_mutex);
    series_name = name;
}

std::string image_series_file(const std::string& name, int counter) {
    return with_extension(
        native_path(trim_blanks(name)) + "_" + edit_i(counter, counter >= 1000000 ? 0 : 6, 6), "bmp");
}

bool animated_mode(int mode) {
    return !(mode == 10 || (mode >= 31 && mode <= 39) || mode == 41 || mode == 42);
}

void reset_animation_words() {
    animation_words().step_end.store(0);
    animation_words().redraw_only.store(0);
    set_animation_command(ANIMATION_IDLE);
}

bool start_animation(int32_t command) {
    if (worker != 0) {
        if (thread_running(worker)) return false;
        join_thread(worker);
        worker = 0;
    }
    set_animation_command(command);
    worker = start_thread(ANIMATION_THREAD);
    if (worker == 0) set_animation_command(ANIMATION_IDLE);
    return worker != 0;
}

void stop_animation() {
    if (worker == 0) return;
    if (animation_command() == ANIMATION_PLAY) set_animation_command(ANIMATION_ONE_MOVE);
    join_thread(worker);
    worker = 0;
}

bool animation_running() {
    return worker != 0 && thread_running(worker);
}

void run_animation_view() {
    {
        ViewLock lock;
        begin_step_index();
    }
    if (!start_animation(ANIMATION_ONE_MOVE)) return;
    display_host().open_animation_control();
    stop_animation();
    // A damaged file has reported and handed the close to the GUI thread; the view tells it.
}

} // namespace kv

namespace {

// The field and the node positions of the step, then its nugget on those positions.
int read_and_evaluate() {
    int rc = READ_STEP_FIELD();
    if (rc == kv::READ_DONE) rc = READ_STEP_GEOMETRY();
    if (rc != kv::READ_DONE) return rc;
    if (DISPLAY_MODE == 11 && STEP_TIME < SIM_CONTROL.SIM_TIME_STEPS(2) - 1e-6) {
        ELEMENT_SIDE_VALUES.fill(0.0);
        ELEMENT_SIDE_CODES.fill(0);
    }
    if (DISPLAY_MODE >= 11 && DISPLAY_MODE <= 14) EVALUATE_WELD_NUGGET();
    return rc;
}

} // namespace

int READ_NEXT_SAVED_STEP() {
    kv::step_read_starts();
    const int rc = read_and_evaluate();
    kv::step_read_ended(rc);
    return rc;
}

void ANIMATION_THREAD() {
    using namespace kv;
    AnimationWords& w = animation_words();
    display_status().store(1);
    const int mode = DISPLAY_MODE;
    const bool series = w.image_series.load() == 1;
    if (series) {
        ViewLock lock;
        restart_step_files(mode);
        IMAGE_COUNTER = 0;
    }
    if (w.speed.load() <= 0) w.speed.store(DEFAULT_ANIMATION_SPEED);
    int n = 0;
    bool in_memory = w.redraw_only.load() == 1;
    for (;;) {
        if (!in_memory) {
            w.step_end.store(0);
            int rc = READ_DONE;
            {
                ViewLock lock;
                rc = READ_NEXT_SAVED_STEP();
            }
            if (rc == READ_DAMAGED) {
                end_damaged();
                break;
            }
            if (rc == READ_END) {
                w.step_end.store(1);
                if (animation_command() != ANIMATION_PLAY) {
                    bool drawn = false;
                    frame(mode, n, series, drawn);
                    break;
                }
                if (!draw_frame(mode, series)) {
                    failed_image(IMAGE_COUNTER);
                    break;
                }
                if (series) {
                    message_box("Save Image", "Series of images for animation saved successfully!",
                                BoxButtons::Ok, BoxIcon::Information);
                    break;
                }
                {
                    ViewLock lock;
                    restart_step_files(mode);
                }
                pause_on_command(LOOP_PAUSE_MS);
                n = 0;
                continue;
            }
        }
        in_memory = false;
        bool drawn = false;
        if (!frame(mode, n, series, drawn)) {
            failed_image(IMAGE_COUNTER);
            break;
        }
        const int32_t c = animation_command();
        if (c != ANIMATION_PLAY) {
            // A stop between two frames of the fast speeds: the step read is the one left on screen.
            if (!drawn && !draw_frame(mode, series)) failed_image(IMAGE_COUNTER);
            break;
        }
        ++n;
    }
    set_animation_command(ANIMATION_IDLE);
}
