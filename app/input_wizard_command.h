#pragma once
// File > "&New Input Wizard..." and Input > "Edit Input &Wizard...": the input wizard's seven steps
// from a new data file or on the open task, and the finish that hands the task on.
#include "platform/system/host_slot.h"

#include <string>

namespace kv {

// The hand-over of the finished task to the simulation engine.
class WizardEngineHost {
  public:
    virtual ~WizardEngineHost() = default;
    virtual void run_simulation(int& kind, int& resume) = 0;
};

// The engine itself (RUN_SIMULATION): the slot's own host, unless a test puts its stand-in in place.
class SimulationEngineHost : public WizardEngineHost {
  public:
    void run_simulation(int& kind, int& resume) override;
};

HostSlot<WizardEngineHost>& wizard_engine_slot();
inline WizardEngineHost& wizard_engine_host() {
    return wizard_engine_slot().get();
}

// A new job from the default task, with the sheet stack built when `with_stack`, written as the data
// file `base`.dat in `folder`: the frame retitled, the display and the job state reset as for a newly
// opened file (the view switches of splash, electrodes and workpieces set when `view_switches`) and
// the menus enabled. A failed write is shown and leaves the task, the job's name and its folders as
// they were; false then.
bool create_job_file(const std::string& base, const std::string& folder, bool with_stack, bool view_switches);

// Binds the two commands and gives step 1 the New Input Wizard for a wizard without a data file.
void bind_input_wizard_commands();

} // namespace kv

// result: 0 when the file prompt was cancelled, the user kept an existing job's results, or the first
// write failed (then the previous task, name, folders and title stand as they were); else true.
void MENU_NEW_INPUT_WIZARD(bool& result);
void MENU_EDIT_INPUT_WIZARD(bool& result);
// The driver: the steps with Back and Cancel, the finish and the dispatch. result: true on return.
void RUN_INPUT_WIZARD(bool& result);
