#pragma once
// The input wizard's dialogs: the protocol every step follows, steps 1 to 4, and the adhesive and
// multiple-welds dialogs that the wizard and other pages open. Each step writes its changes straight
// into the model and reports a wizard code to the driver when its dialog closes.
#include "platform/system/host_slot.h"
#include "words/status_messages.h"

#include <string>

namespace kv::dialogs {
class Dialog;
enum class DialogEvent;
} // namespace kv::dialogs

namespace kv {

// The codes with which a step hands control back to the driver.
inline constexpr int WIZARD_CANCEL = 0;   // leave the wizard
inline constexpr int WIZARD_NEXT = 1;     // run the next step
inline constexpr int WIZARD_FINISH = 2;   // step 2: finish at once in the workspace
inline constexpr int WIZARD_PLANNING = 4; // go to weld planning
inline constexpr int WIZARD_BACK = 8;     // run the previous step
inline constexpr int WIZARD_NO_STEP = 99; // WIZARD_STEP while no step is open

// The controls the steps share.
enum WizardControl : int {
    WIZ_CANCEL = 2,
    WIZ_BACK = 1014,
    WIZ_NEXT = 1015,
    WIZ_SAVE = 1261,
};

// The neighbours the steps call that live above the wizard or are built later: the host the program
// installs at start-up.
class WizardHost {
  public:
    virtual ~WizardHost() = default;
    virtual void redraw_model() = 0;               // the model drawing of the workspace's geometry page
    virtual void set_drawing_area(int layout) = 0; // 1 leaves the panel on the left to the step
    virtual void reload_job(int& status) = 0;      // reload the data file, the no-job state on failure
    virtual int new_input_wizard() = 0;            // a new data file and a wizard on it; 0 when cancelled
    virtual void draw_mesh(int mode) = 0;          // the mesh beside step 7
    virtual void draw_object_model(int page) = 0;  // the object model with its numbers (step 7)
    // The parameter dialogs of the automated procedures (step 7).
    virtual void open_current_optimization() = 0;
    virtual void open_lobe_parameters() = 0;
};

// The steps without the program: the drawings are skipped, the reload resets the model and loads the
// data file, and the commands (the inner wizard, the procedures' dialogs) show the not-available
// notice. Tests derive from it for the calls they watch.
class HeadlessWizardHost : public WizardHost {
  public:
    void redraw_model() override {}
    void set_drawing_area(int) override {}
    void reload_job(int& status) override;
    int new_input_wizard() override {
        show_not_available();
        return 0;
    }
    void draw_mesh(int) override {}
    void draw_object_model(int) override {}
    void open_current_optimization() override { show_not_available(); }
    void open_lobe_parameters() override { show_not_available(); }
};

HostSlot<WizardHost>& wizard_slot();
inline WizardHost& wizard_host() {
    return wizard_slot().get();
}

// The chosen base name of a new job while the wizard writes its files under a temporary name (the
// name step 1 shows); empty otherwise.
std::string& wizard_new_job_base();

// The dialog resource of step 1 .. 7 by LANGUAGE and WINDOWS_VERSION; 0 for another step.
int wizard_step_resource(int step);
// The caption of the step by LANGUAGE and WIZARD_EDIT_MODE.
std::string wizard_step_caption(int step);

struct WeldTaskInput;
// The element target of the mesh that step 6 generates: per sheet the elements of the preferences,
// a tenth more for a coated sheet; 2 E without sheets; held to 200 .. 5000.
int mesh_element_target(int elements_per_sheet, const WeldTaskInput& input);

// The resources of the two option dialogs.
inline constexpr int DLG_ADHESIVE = 348;
inline constexpr int DLG_ADHESIVE_GERMAN = 349;
inline constexpr int DLG_MULTIPLE_WELDS = 226;
inline constexpr int DLG_MULTIPLE_WELDS_2 = 249;
inline constexpr int DLG_MULTIPLE_WELDS_GERMAN = 300;
inline constexpr int DLG_MULTIPLE_WELDS_GERMAN_2 = 301;

} // namespace kv

// The steps: each runs its dialog modal and leaves the wizard code in `code`. A step whose dialog
// cannot be loaded reports WIZARD_CANCEL, so the wizard ends rather than acting on a stale code.
void RUN_WIZARD_STEP1(int& code);
void WIZARD_STEP1_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
void RUN_WIZARD_STEP2(int& code);
void WIZARD_STEP2_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

// Step 3: the sheets, their materials, coatings, gaps and clamping; every change rebuilds the stack.
void RUN_WIZARD_STEP3(int& code);
void FILL_WIZARD_STEP3(kv::dialogs::Dialog& dialog);
void WIZARD_STEP3_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

// Step 4: the electrodes and their cooling, placed on the stack at every change.
void RUN_WIZARD_STEP4(int& code);
void FILL_WIZARD_STEP4(kv::dialogs::Dialog& dialog);
void WIZARD_STEP4_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

// Step 5: the machine and the electrical weld schedule.
void RUN_WIZARD_STEP5(int& code);
void FILL_WIZARD_STEP5(kv::dialogs::Dialog& dialog);
void WIZARD_STEP5_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

// Step 6: the process times, the force steps and the loading electrode; Next meshes the task.
void RUN_WIZARD_STEP6(int& code);
void FILL_WIZARD_STEP6(kv::dialogs::Dialog& dialog);
void WIZARD_STEP6_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

// Step 7: the procedure, the weld nugget target, the mesh and the start.
void RUN_WIZARD_STEP7(int& code);
void FILL_WIZARD_STEP7(kv::dialogs::Dialog& dialog);
void WIZARD_STEP7_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

// 1 while step 6's Next or step 7's Mesh generates the mesh: a second press is ignored.
extern int MESH_BUSY;

// The adhesive layer on the sheet CURRENT_SHEET (modal).
void OPEN_ADHESIVE();
void FILL_ADHESIVE(kv::dialogs::Dialog& dialog);
void ADHESIVE_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

// How a series of welds with the same electrodes is modelled (modal).
void OPEN_MULTIPLE_WELDS();
void FILL_MULTIPLE_WELDS(kv::dialogs::Dialog& dialog);
void MULTIPLE_WELDS_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
