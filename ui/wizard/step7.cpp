// Wizard step 7: what the task is for, the number of welds, the weld nugget the automated
// procedures aim at and the element target; the mesh is generated and drawn beside the step, and
// the step leaves the wizard by Start, Go to Edit or Go to Weld Planning.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/paths.h"
#include "platform/system/threads.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/material_list.h"
#include "workspace/mesh_driver.h"

#include <algorithm>
#include <string>

namespace kv {
namespace {

using dialogs::Dialog;

enum Step7Control : int {
    SIMULATION = 1469,
    OPTIMISATION = 1468,
    LOBE = 1470,
    PLANNING = 1471,
    OPTIMISATION_PARAMETERS = 1466,
    LOBE_PARAMETERS = 1594,
    OPTIONS = 1467,
    WELDS = 1699,
    WELDS_SPIN = 1709,
    DIAMETER = 1669,
    HEIGHT = 1670,
    MAXIMUM = 1666,
    MINIMUM = 1668,
    NUMBERED = 1667,
    NUMBER = 1475,
    AUTOMATIC = 1674,
    ELEMENTS = 1026,
    MESH = 1185,
    GO_TO_PLANNING = 1747,
};

constexpr int SPIN_START = 5000;
constexpr int MAX_WELDS = 200;
constexpr int MESH_VIEW = 4;

int spin_welds = SPIN_START;

SimControl& sim() {
    return SIM_CONTROL;
}
auto& nugget() {
    return SIM_CONTROL.NUGGET_TARGET;
}
int& welds() {
    return SIM_CONTROL.MULTIPLE_WELDS.weld_count;
}

std::string welds_text(int n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 6 ? 6 - s.size() : 0, ' ') + s;
}

void show_mesh() {
    RESULT_VIEW_STATE.mesh_overlay = 1; // mesh lines, no node numbers
    wizard_host().draw_mesh(MESH_VIEW);
}

// The object model with its sheet and object numbers, for the choice of the nugget's object.
void show_object_model() {
    WORKSPACE_PAGE = 1;
    DISPLAY_MODE = 0;
    wizard_host().set_drawing_area(1);
    wizard_host().draw_object_model(3);
}

void mesh(Dialog& d) {
    if (MESH_BUSY == 1) return;
    int& target = OBJECT_MODEL.MESH_ELEMENT_TARGET;
    if (target <= 100) target = 100;
    MESH_BUSY = 1;
    if (!wizard::save_shown()) {
        MESH_BUSY = 0;
        return;
    }
    int status = 0;
    GENERATE_MESH(0, status);
    MESH_BUSY = 0;
    if (status < 0) {
        DISPLAY_MODE = 0;
        return;
    }
    DISPLAY_MODE = MESH_VIEW;
    FILL_WIZARD_STEP7(d);
    show_mesh();
}

void leave(Dialog& d, int code) {
    wizard::save_shown(); // the step closes all the same
    WIZARD_STEP = WIZARD_NO_STEP;
    d.close(code);
}

// A typed integer; false when the text is not blank and does not read as one.
bool typed(const Dialog& d, int id, int& value, bool& blank) {
    blank = trim_blanks(d.text(id)).empty();
    return blank || wizard::read_field(d, id, value);
}

} // namespace
} // namespace kv

void FILL_WIZARD_STEP7(kv::dialogs::Dialog& d) {
    using namespace kv;
    int& target = OBJECT_MODEL.MESH_ELEMENT_TARGET;
    target = std::clamp(target, 100, MESH_ELEMENT_TARGET_LIMIT);
    d.set_text(ELEMENTS, std::to_string(target));
    const int type = sim().PROCEDURE_TYPE;
    const int on = type == 0   ? SIMULATION
                   : type == 1 ? OPTIMISATION
                   : type == 3 ? LOBE
                   : type == 4 ? PLANNING
                               : 0;
    for (int id : {SIMULATION, OPTIMISATION, LOBE, PLANNING})
        d.set_checked(id, id == on);
    if (type == 0) welds() = std::min(welds(), MAX_WELDS);
    for (int id : {OPTIONS, WELDS, WELDS_SPIN})
        d.set_enabled(id, type == 0);
    d.set_text(WELDS, type == 0 ? welds_text(welds()) : "");
    d.set_enabled(OPTIMISATION_PARAMETERS, type == 1);
    d.set_enabled(LOBE_PARAMETERS, type == 3);
    d.set_enabled(GO_TO_PLANNING, type == 4);
    const bool height = nugget().measure == 2;
    d.set_checked(HEIGHT, height);
    d.set_checked(DIAMETER, !height);
    d.set_enabled(MAXIMUM, !height);
    d.set_enabled(MINIMUM, !height);
    const int mode = nugget().mode;
    d.set_checked(MAXIMUM, mode == 1);
    d.set_checked(MINIMUM, mode == 3);
    d.set_checked(NUMBERED, mode != 1 && mode != 3);
    const bool extreme = mode == 1 || mode == 3;
    d.set_text(NUMBER, extreme ? "" : std::to_string(nugget().object));
    d.set_enabled(NUMBER, mode == 2);
    d.set_enabled(AUTOMATIC, !extreme);
    d.set_checked(AUTOMATIC, !extreme && mode != 2);
}

void WIZARD_STEP7_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    int n = 0;
    bool blank = false;
    switch (id) {
    case SIMULATION:
    case OPTIMISATION:
    case LOBE:
    case PLANNING:
        sim().PROCEDURE_TYPE = id == SIMULATION ? 0 : id == OPTIMISATION ? 1 : id == LOBE ? 3 : 4;
        if (id == OPTIMISATION) wizard_host().open_current_optimization();
        if (id == LOBE) wizard_host().open_lobe_parameters();
        break;
    case OPTIMISATION_PARAMETERS:
        wizard_host().open_current_optimization();
        break;
    case LOBE_PARAMETERS:
        wizard_host().open_lobe_parameters();
        break;
    case OPTIONS:
        OPEN_MULTIPLE_WELDS();
        break;
    case WELDS:
        if (!typed(d, WELDS, n, blank)) return;
        if (!blank) welds() = n;
        // Below 1 is taken as typed: the engine runs a single weld for it.
        if (welds() > MAX_WELDS) {
            welds() = MAX_WELDS;
            d.set_text(WELDS, welds_text(welds()));
        }
        return;
    case WELDS_SPIN: {
        sleep_ms(10);
        const int pos = d.position(WELDS_SPIN);
        welds() = std::clamp(welds() + spin_welds - pos, 1, MAX_WELDS);
        d.set_text(WELDS, welds_text(welds()));
        spin_welds = pos;
        return;
    }
    case DIAMETER:
        if (nugget().measure == 1) return;
        nugget().measure = 1;
        nugget().mode = 3;
        break;
    case HEIGHT:
        if (nugget().measure == 2) return;
        nugget().measure = 2;
        if (nugget().mode == 1 || nugget().mode == 3) {
            nugget().mode = 0;
            BUILD_MATERIAL_LIST();
        }
        break;
    case MAXIMUM:
    case MINIMUM:
        nugget().mode = id == MAXIMUM ? 1 : 3;
        break;
    case NUMBERED:
        if (nugget().mode == 1 || nugget().mode == 3) {
            nugget().mode = 0;
            BUILD_MATERIAL_LIST();
            FILL_WIZARD_STEP7(d);
        }
        return show_object_model();
    case AUTOMATIC:
        nugget().mode = d.checked(AUTOMATIC) ? 0 : 2;
        BUILD_MATERIAL_LIST();
        FILL_WIZARD_STEP7(d);
        return show_object_model();
    case NUMBER:
        if (!typed(d, NUMBER, n, blank)) return;
        if (!blank) nugget().object = n;
        return show_object_model();
    case ELEMENTS:
        if (!typed(d, ELEMENTS, n, blank) || blank) return;
        OBJECT_MODEL.MESH_ELEMENT_TARGET = n;
        if (n > MESH_ELEMENT_TARGET_LIMIT) {
            OBJECT_MODEL.MESH_ELEMENT_TARGET = MESH_ELEMENT_TARGET_LIMIT;
            d.set_text(ELEMENTS, std::to_string(MESH_ELEMENT_TARGET_LIMIT));
        }
        return;
    case MESH:
        return mesh(d);
    case WIZ_SAVE:
        wizard::save_shown();
        return;
    case WIZ_BACK:
        return d.close(WIZARD_BACK);
    case WIZ_NEXT: // Start
        wizard::next_pause();
        wizard::save_shown();
        return d.close(WIZARD_NEXT);
    case WIZ_CANCEL: // Go to Edit, and the close box
        return leave(d, WIZARD_CANCEL);
    case GO_TO_PLANNING:
        return leave(d, WIZARD_PLANNING);
    default:
        return; // Enter does nothing
    }
    FILL_WIZARD_STEP7(d);
}

void RUN_WIZARD_STEP7(int& code) {
    using namespace kv;
    code = wizard::run_wizard_step(7, [](dialogs::Dialog& d) {
        WORKSPACE_PAGE = 2;
        DISPLAY_MODE = MESH_VIEW;
        wizard_host().set_drawing_area(1);
        show_mesh();
        FILL_WIZARD_STEP7(d);
        d.set_range(WELDS_SPIN, 0, 10000);
        d.set_position(WELDS_SPIN, SPIN_START);
        spin_welds = SPIN_START;
        wizard::register_all(d, WIZARD_STEP7_CB);
    });
}
