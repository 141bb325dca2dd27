#pragma once
// What every step opener and callback shares: the run of a step's dialog and the small helpers of
// its handlers.
#include "platform/dialogs/dialog.h"

#include <functional>
#include <string>

namespace kv::wizard {

// Loads the dialog of `step`, sets its caption and WIZARD_STEP, lets `setup` fill it and register
// its callbacks, and runs it modal. Returns the code it closed with; WIZARD_CANCEL when the template
// is missing (the run time has written its message).
int run_wizard_step(int step, const std::function<void(dialogs::Dialog&)>& setup);

// Registers `callback` for every control of the dialog that a user can act on, and for the
// commands 1 and 2 (Enter, Escape and the close box).
void register_all(dialogs::Dialog& d, const dialogs::DialogCallback& callback);

// The pause of Next before it acts.
void next_pause();

// Writes the data file; a failure is shown with SHOW_STATUS. True when written.
bool save_shown();

// Drops the changes of the wizard: the model read back from the data file, the state without a job
// when it can no longer be read.
void reload_data_file();

// The number of an edit field read in free form; false for a blank or unreadable text.
bool read_field(const dialogs::Dialog& d, int id, double& value);
bool read_field(const dialogs::Dialog& d, int id, int& value);

// A number as a fixed field of `width` with `decimals`, without its blanks.
std::string fixed_text(double v, int width, int decimals);

// The drawing beside the step: WORKSPACE_PAGE 1, the drawing area of `layout`, and the model drawn.
void draw_model(int layout);

} // namespace kv::wizard
