#pragma once
// The animation worker of the animated result views (display modes 11 to 14 and 20 to 23): it reads
// the saved steps from FIELD_FILE and GEOMETRY_FILE, draws them and either plays them in a loop until
// it is told to stop, or moves by one step and ends; it also saves numbered image series.
//
// Threads: one worker at a time. The words below are atomic; the worker holds the view lock for one
// step (read and evaluate, or draw and save), never across a pause or a message box. Pauses wait on the
// command word, so a stop ends a pause at once. The id of the worker is kept and joined before another
// start, before the view's files close and at the end of the program.
#include <atomic>
#include <cstdint>
#include <string>

namespace kv {

// Values of ANIMATION_COMMAND (RESULT_VIEW_STATE.animation_command).
enum AnimationCommand : int32_t { ANIMATION_PLAY = 0, ANIMATION_IDLE = 1, ANIMATION_ONE_MOVE = 8 };
inline constexpr int DEFAULT_ANIMATION_SPEED = 4;
// Steps between two drawn frames by speed 1 .. 9; speeds 1 to 3 draw every step after a pause.
int frame_stride(int speed);
// The number the animation control shows for speed 1 .. 9 (negative: the slow speeds).
int animation_speed_shown(int speed);
// The pause before each frame of speeds 1 to 3, ms (0 for the others).
int frame_pause_ms(int speed);
inline constexpr int LOOP_PAUSE_MS = 618;

// The words that the worker and the animation control share.
struct AnimationWords {
    std::atomic<int32_t> speed{DEFAULT_ANIMATION_SPEED}; // ANIMATION_SPEED, 1 .. 9
    std::atomic<int32_t> step_end{0};                    // STEP_END_FLAG: 1 the step files have ended
    std::atomic<int32_t> redraw_only{0};                 // REDRAW_ONLY: draw the step in memory first
    std::atomic<int32_t> image_series{0};                // IMAGE_SERIES_FLAG: 1 while a series is saved
};
AnimationWords& animation_words();

// The command word, read and written atomically; a write wakes a pausing worker.
int32_t animation_command();
void set_animation_command(int32_t command);

// Folder and name of an image series, without extension (written by the animation control before it
// starts a series).
void set_image_series_name(const std::string& name);
// The file of picture `counter` of the series `name`: the name without surrounding blanks and with
// the platform's separators, "_", the counter in six digits (more from 1,000,000 on) and ".bmp".
std::string image_series_file(const std::string& name, int counter);

bool animated_mode(int mode);
// The words a new view starts with: STEP_END_FLAG and REDRAW_ONLY 0, the command idle.
void reset_animation_words();

// Starts the worker with `command` (ANIMATION_PLAY or ANIMATION_ONE_MOVE) after the previous one has
// ended. False when a worker still runs (the caller stops it first) or none could be started.
bool start_animation(int32_t command);
// Asks a playing worker to stop after its frame and waits for it to end.
void stop_animation();
// True while a worker runs.
bool animation_running();

// The animated view of DISPLAY_RESULTS: the first step shown by the worker, then the animation
// control until it closes (without the control: the first step alone).
void run_animation_view();

} // namespace kv

// Reads the next saved step of the view from FIELD_FILE and GEOMETRY_FILE into the result and mesh
// areas (temperature views: the nugget evaluated on it; the nugget history cleared before the squeeze
// step). READ_DONE, READ_END (the files have ended) or READ_DAMAGED. The caller holds the view lock.
int READ_NEXT_SAVED_STEP();

// The worker's entry (started by start_animation).
void ANIMATION_THREAD();

// The number of the last picture of the image series (the worker's own).
extern int32_t IMAGE_COUNTER;
