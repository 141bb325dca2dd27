// The node-pair dialogs: two node numbers of the mesh, and for the curve dialogs the export switch.
#include "curves/curve_dialogs.h"
#include "curves/curve_state.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <string>

namespace kv {
namespace {

using dialogs::Dialog;
using dialogs::DialogEvent;

// The pair shown when the open dialog opened (Cancel puts it back) and whether it has the switch.
Array1<int32_t, 2> g_saved_pair;
bool g_has_switch = false;

int node_count() {
    return std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
}

void switch_from_box(Dialog& d) {
    if (g_has_switch) SAVE_NODAL_DATA = d.checked(ID_SAVE_NODAL) ? 1 : 0;
}

void ask_nodes(int english, int german, bool with_switch) {
    // Cleared before the template is read, so a missing template leaves no acceptance behind.
    DIALOG_ACCEPTED = 0;
    std::unique_ptr<Dialog> d = dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? german : english);
    if (!d) return;
    g_saved_pair = ISOTHERM_SETTINGS;
    g_has_switch = with_switch;
    if (with_switch) SAVE_NODAL_DATA = 0;
    if (ISOTHERM_SETTINGS(2) > 0) d->set_text(ID_NODE2, std::to_string(ISOTHERM_SETTINGS(2)));
    if (ISOTHERM_SETTINGS(1) > 0) d->set_text(ID_NODE1, std::to_string(ISOTHERM_SETTINGS(1)));
    if (with_switch) d->set_checked(ID_SAVE_NODAL, SAVE_NODAL_DATA == 1);
    for (const int id : {ID_NODE1, ID_NODE2, dialogs::kOkCommand, dialogs::kCancelCommand})
        d->set_callback(id, NODE_PAIR_CB);
    d->run_modal();
}

} // namespace

bool read_node_box(std::string_view text, int& value) {
    const std::string_view t = trim_blanks(text);
    if (t.empty()) {
        value = 0;
        return true;
    }
    // Free format: the number ends at a blank or a comma.
    const std::string_view first = t.substr(0, t.find_first_of(" ,"));
    return parse_int(first, value);
}

} // namespace kv

void NODE_PAIR_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    const int count = node_count();
    if (id == ID_NODE1 || id == ID_NODE2) {
        int32_t& node = ISOTHERM_SETTINGS(id == ID_NODE1 ? 1 : 2);
        const std::string text = d.text(id);
        int v = 0;
        if (trim_blanks(text).empty()) {
            node = 0;
            return;
        }
        if (!read_node_box(text, v)) return;
        if (v < 0) {
            node = 0;
            return;
        }
        if (v > count) {
            node = count;
            d.set_text(id, std::to_string(count));
        } else {
            node = v;
        }
        switch_from_box(d);
        return;
    }
    if (id == dialogs::kOkCommand) {
        DIALOG_ACCEPTED = ISOTHERM_SETTINGS(1) > 0 || ISOTHERM_SETTINGS(2) > 0 ? 1 : 0;
        int v1 = 0, v2 = 0;
        if (!read_node_box(d.text(ID_NODE1), v1)) return;
        ISOTHERM_SETTINGS(1) = std::clamp(v1, 0, count);
        if (!read_node_box(d.text(ID_NODE2), v2)) return;
        ISOTHERM_SETTINGS(2) = std::clamp(v2, 0, count);
        d.close(dialogs::kOkCommand);
        switch_from_box(d);
        return;
    }
    if (id == dialogs::kCancelCommand) {
        DIALOG_ACCEPTED = 0;
        ISOTHERM_SETTINGS = g_saved_pair;
        d.close(dialogs::kCancelCommand);
        switch_from_box(d);
    }
}

void ASK_COORDINATE_NODES() {
    kv::ask_nodes(kv::DLG_COORDINATE_NODES, kv::DLG_COORDINATE_NODES_DE, false);
}
void ASK_TEMPERATURE_NODES() {
    kv::ask_nodes(kv::DLG_TEMPERATURE_NODES, kv::DLG_TEMPERATURE_NODES_DE, true);
}
void ASK_DISPLACEMENT_NODES() {
    kv::ask_nodes(kv::DLG_DISPLACEMENT_NODES, kv::DLG_DISPLACEMENT_NODES_DE, true);
}
void ASK_VOLTAGE_NODES() {
    kv::ask_nodes(kv::DLG_VOLTAGE_NODES, kv::DLG_VOLTAGE_NODES_DE, true);
}
void ASK_CURRENT_NODES() {
    kv::ask_nodes(kv::DLG_CURRENT_NODES, kv::DLG_CURRENT_NODES_DE, true);
}
void ASK_RESISTANCE_NODES() {
    kv::ask_nodes(kv::DLG_RESISTANCE_NODES, kv::DLG_RESISTANCE_NODES_DE, true);
}
