// The process-time and isotherm dialogs.
#include "ui/results/time_dialogs.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/control_number.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/result_areas.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>

namespace kv {

using dialogs::Dialog;
using dialogs::DialogEvent;

namespace {

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

bool blank(const std::string& s) {
    return trim_blanks(s).empty();
}

double phase_time_sum() {
    double sum = 0.0;
    for (int k = 1; k <= 5; ++k)
        sum += MACHINE_MODEL.PROCESS_TIMES(k);
    return sum;
}

std::string node_text(int n) {
    return std::string(trim_blanks(edit_i(n, 5)));
}

// A node field read as typed: blank 0, negative 0, above the node count the node count (the field
// then shows it). False when the text is not a number.
bool read_node(Dialog& d, int id, int32_t& node) {
    const std::string text = d.text(id);
    int n = 0;
    if (!blank(text) && !read_control_number(text, n)) return false;
    const int count = MESH_COUNTS(MESH_NODE_COUNT);
    n = std::max(n, 0);
    if (n > count) {
        n = count;
        d.set_text(id, node_text(n));
    }
    node = n;
    return true;
}

void enable_fields(Dialog& d, bool temperature, bool nodes) {
    d.set_enabled(IS_TEMPERATURE, temperature);
    d.set_enabled(IS_NODE_1, nodes);
    d.set_enabled(IS_NODE_2, nodes);
}

void show_nodes(Dialog& d) {
    for (int i = 1; i <= 2; ++i)
        d.set_text(i == 1 ? IS_NODE_1 : IS_NODE_2,
                   ISOTHERM_SETTINGS(i) > 0 ? node_text(ISOTHERM_SETTINGS(i)) : "");
}

void show_temperature(Dialog& d) {
    d.set_text(IS_TEMPERATURE, std::string(trim_blanks(edit_f(ISOTHERM_TEMPERATURE, 10, 3))));
}

void choose_kind(Dialog& d, int id) {
    switch (id) {
    case IS_NONE:
    case IS_HAZ:
        ISOTHERM_KIND = id == IS_NONE ? 0 : 1;
        enable_fields(d, false, false);
        d.set_text(IS_NODE_1, "");
        d.set_text(IS_NODE_2, "");
        break;
    case IS_USER:
        ISOTHERM_KIND = 2;
        enable_fields(d, true, false);
        d.set_text(IS_NODE_1, "");
        d.set_text(IS_NODE_2, "");
        if (ISOTHERM_TEMPERATURE > 0) show_temperature(d);
        break;
    case IS_NODES:
        ISOTHERM_KIND = 3;
        enable_fields(d, false, true);
        if (ISOTHERM_SETTINGS(1) <= 0 && ISOTHERM_SETTINGS(2) <= 0)
            ISOTHERM_SETTINGS(1) = ISOTHERM_SETTINGS(2) = 0;
        show_nodes(d);
        break;
    default:
        break;
    }
}

} // namespace

} // namespace kv

bool ENTER_PROCESS_TIME(double& time, int32_t& weld) {
    using namespace kv;
    weld = 1;
    double t = time;
    int32_t w = 1;
    const int welds = SIM_CONTROL.MULTIPLE_WELDS.weld_count;
    const int rc =
        dialogs::run_modal_dialog(german() ? DLG_PROCESS_TIME_DE : DLG_PROCESS_TIME, [&](Dialog& d) {
            d.set_enabled(PT_WELD, welds > 1);
            d.set_callback(PT_TIME, [&](Dialog& dlg, int, DialogEvent) {
                const std::string text = dlg.text(PT_TIME);
                if (!blank(text)) read_control_number(text, t);
                t = std::min(t, phase_time_sum());
            });
            d.set_callback(PT_WELD, [&](Dialog& dlg, int, DialogEvent) {
                const std::string text = dlg.text(PT_WELD);
                if (!blank(text)) read_control_number(text, w);
                w = std::min(w, welds);
            });
            d.set_callback(dialogs::kOkCommand, [](Dialog& dlg, int, DialogEvent) { dlg.close(1); });
            d.set_callback(dialogs::kCancelCommand, [](Dialog& dlg, int, DialogEvent) { dlg.close(0); });
        });
    if (rc != 1) {
        time = STEP_TIME;
        return false;
    }
    time = t;
    weld = w;
    return true;
}

bool DEFINE_ISOTHERM_LINE() {
    using namespace kv;
    const int32_t kind = ISOTHERM_KIND;
    const double temperature = ISOTHERM_TEMPERATURE;
    const int32_t node1 = ISOTHERM_SETTINGS(1), node2 = ISOTHERM_SETTINGS(2);
    DIALOG_ACCEPTED = 0;
    const int rc = dialogs::run_modal_dialog(german() ? DLG_ISOTHERM_DE : DLG_ISOTHERM, [&](Dialog& d) {
        if (DISPLAY_MODE != 31) d.set_enabled(IS_HAZ, false);
        switch (ISOTHERM_KIND) {
        case 3:
            d.set_checked(IS_NODES, true);
            enable_fields(d, false, true);
            show_nodes(d);
            break;
        case 2:
            d.set_checked(IS_USER, true);
            enable_fields(d, true, false);
            show_temperature(d);
            break;
        case 1:
            d.set_checked(IS_HAZ, true);
            enable_fields(d, false, false);
            break;
        default:
            d.set_checked(IS_NONE, true);
            enable_fields(d, false, false);
            break;
        }
        for (int id : {IS_NONE, IS_HAZ, IS_USER, IS_NODES})
            d.set_callback(id, [](Dialog& dlg, int clicked, DialogEvent) { choose_kind(dlg, clicked); });
        d.set_callback(IS_TEMPERATURE, [](Dialog& dlg, int, DialogEvent) {
            const std::string text = dlg.text(IS_TEMPERATURE);
            if (blank(text))
                ISOTHERM_TEMPERATURE = 0.0;
            else
                read_control_number(text, ISOTHERM_TEMPERATURE);
        });
        for (int i = 1; i <= 2; ++i)
            d.set_callback(i == 1 ? IS_NODE_1 : IS_NODE_2, [i](Dialog& dlg, int id, DialogEvent) {
                read_node(dlg, id, ISOTHERM_SETTINGS(i));
            });
        d.set_callback(dialogs::kOkCommand, [](Dialog& dlg, int, DialogEvent) {
            const int count = MESH_COUNTS(MESH_NODE_COUNT);
            for (int i = 1; i <= 2; ++i)
                ISOTHERM_SETTINGS(i) = std::min(ISOTHERM_SETTINGS(i), count);
            if (ISOTHERM_KIND == 3 && (!read_node(dlg, IS_NODE_1, ISOTHERM_SETTINGS(1)) ||
                                       !read_node(dlg, IS_NODE_2, ISOTHERM_SETTINGS(2))))
                return; // stays open
            dlg.close(1);
        });
        d.set_callback(dialogs::kCancelCommand, [](Dialog& dlg, int, DialogEvent) { dlg.close(0); });
    });
    if (rc == 1) {
        DIALOG_ACCEPTED = 1;
        return true;
    }
    ISOTHERM_KIND = kind;
    ISOTHERM_TEMPERATURE = temperature;
    ISOTHERM_SETTINGS(1) = node1;
    ISOTHERM_SETTINGS(2) = node2;
    return false;
}
