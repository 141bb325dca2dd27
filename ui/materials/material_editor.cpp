// The Material Database editor: refresh, dispatch and the common tail after every event.
#include "ui/materials/material_editor.h"

#include "materials/import/import_loads.h"
#include "materials/material_edit.h"
#include "materials/material_files.h"
#include "platform/records/control_number.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "ui/materials/import_dialog.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kv {

const CurveControls MATERIAL_CURVE_CONTROLS[11] = {
    {CURVE_TC, 1107, 1113, 1286, 1109, 1111}, {CURVE_HC, 1122, 1121, 1287, 1171, 1172},
    {CURVE_MD, 1174, 1173, 1288, 1175, 1176}, {CURVE_RE, 1185, 1179, 1292, 1181, 1183},
    {CURVE_SC, 1193, 1188, 1294, 1190, 1192}, {CURVE_R, 1178, 1177, 1289, 1130, 1131},
    {CURVE_RC, 1126, 1123, 1285, 1124, 1125}, {CURVE_TEC, 1182, 1180, 1291, 1138, 1142},
    {CURVE_E, 1186, 1184, 1293, 1145, 1147},  {CURVE_PR, 1191, 1189, 1295, 1148, 1149},
    {CURVE_FS, 1133, 1132, 1290, 1134, 1135},
};

namespace {

using dialogs::Dialog;

// One control that holds a single value of the current material.
enum class Member { Constant, Code, Composition, Metallurgy, Mechanics, Strength };
struct ValueControl {
    int id;
    Member member;
    int index;
};

constexpr ValueControl kValueControls[] = {
    {1120, Member::Constant, CONST_HAZ},
    {1169, Member::Constant, CONST_SOLIDUS},
    {1170, Member::Constant, CONST_LIQUIDUS},
    {1394, Member::Constant, CONST_LATENT_HEAT},
    {1737, Member::Code, 1},
    {1738, Member::Code, 2},
    {1739, Member::Code, 3},
    {1740, Member::Code, 4},
    {1741, Member::Code, 5},
    {1742, Member::Code, 6},
    {1768, Member::Composition, COMP_C},
    {1769, Member::Composition, COMP_MN},
    {1770, Member::Composition, COMP_CR},
    {1771, Member::Composition, COMP_NI},
    {1772, Member::Composition, COMP_MO},
    {1773, Member::Composition, COMP_SI},
    {1774, Member::Composition, COMP_V},
    {1642, Member::Metallurgy, MET_CE},
    {1635, Member::Metallurgy, MET_AC1},
    {1636, Member::Metallurgy, MET_AC3},
    {1639, Member::Metallurgy, MET_MARTENSITE},
    {1641, Member::Metallurgy, MET_HARDNESS},
    {1637, Member::Metallurgy, MET_RATE_MARTENSITE},
    {1638, Member::Metallurgy, MET_RATE_PEARLITE},
    {1470, Member::Metallurgy, MET_H0},
    {1475, Member::Metallurgy, MET_H1},
    {1471, Member::Metallurgy, MET_H2},
    {1479, Member::Mechanics, MECH_YIELD},
    {1480, Member::Mechanics, MECH_UTS},
    {1735, Member::Mechanics, MECH_ELONGATION},
    {1736, Member::Mechanics, MECH_HARDENING_N},
    {1743, Member::Strength, STRENGTH_CROSS_TENSION},
    {1744, Member::Strength, STRENGTH_TENSILE_SHEAR},
    {1745, Member::Strength, STRENGTH_PEEL},
};

// The eight values the automatic steel data compute, and their fields.
constexpr ValueControl kAutoControls[] = {
    {1642, Member::Metallurgy, MET_CE},
    {1635, Member::Metallurgy, MET_AC1},
    {1636, Member::Metallurgy, MET_AC3},
    {1637, Member::Metallurgy, MET_RATE_MARTENSITE},
    {1638, Member::Metallurgy, MET_RATE_PEARLITE},
    {1470, Member::Metallurgy, MET_H0},
    {1475, Member::Metallurgy, MET_H1},
    {1471, Member::Metallurgy, MET_H2},
};

constexpr int kProtectedBelow = 1000; // shipped materials: never removed, nothing added beside them
constexpr int kHiddenAbove = 8000;    // materials whose properties are not shown

const ValueControl* value_control(int id) {
    for (const ValueControl& c : kValueControls)
        if (c.id == id) return &c;
    return nullptr;
}

const CurveControls* curve_controls(int id) {
    for (const CurveControls& c : MATERIAL_CURVE_CONTROLS)
        if (id == c.list || id == c.replace || id == c.add || id == c.remove) return &c;
    return nullptr;
}

double& real_member(MaterialDb& db, int m, const ValueControl& c) {
    switch (c.member) {
    case Member::Constant:
        return db.DB_CONSTANTS(m, c.index);
    case Member::Composition:
        return db.DB_COMPOSITION(m, c.index);
    case Member::Mechanics:
        return db.DB_MECHANICS(m, c.index);
    case Member::Strength:
        return db.DB_STRENGTH_FACTORS(m, c.index);
    case Member::Metallurgy:
    case Member::Code:
        break;
    }
    return db.DB_METALLURGY(m, c.index);
}

std::string stripped(const std::string& field) {
    return std::string(trim_blanks(field));
}

// A value as the editor shows it: F10.3, the critical cooling rates truncated to I8, codes I2.2 / I3.3.
std::string value_text(MaterialDb& db, int m, const ValueControl& c) {
    if (c.member == Member::Code) {
        const int digits = c.index == 6 ? 3 : 2;
        return stripped(edit_i(db.DB_CODES(m, c.index), digits, digits));
    }
    const double v = real_member(db, m, c);
    if (c.member == Member::Metallurgy && (c.index == MET_RATE_MARTENSITE || c.index == MET_RATE_PEARLITE)) {
        const double t = std::trunc(v);
        // Beyond the integers a field can hold the field shows its asterisks.
        const long long shown =
            std::isfinite(t) && std::abs(t) < 1e9 ? static_cast<long long>(t) : 1000000000LL;
        return stripped(edit_i(shown, 8));
    }
    return stripped(edit_f(v, 10, 3));
}

std::vector<std::string> trimmed(const auto& names, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.emplace_back(trim_blanks(names(i)));
    return out;
}

void set_enabled(Dialog& d, std::initializer_list<int> ids, bool on) {
    for (int id : ids)
        d.set_enabled(id, on);
}

// Every control of a material's properties (the curve buttons aside).
std::vector<int> property_controls() {
    std::vector<int> ids;
    for (const ValueControl& c : kValueControls)
        if (c.member != Member::Code) ids.push_back(c.id);
    for (const CurveControls& c : MATERIAL_CURVE_CONTROLS) {
        ids.push_back(c.list);
        ids.push_back(c.edit);
    }
    ids.push_back(ED_AUTO);
    return ids;
}

void show_values(Dialog& d, MaterialDb& db, int m, std::initializer_list<Member> members) {
    for (const ValueControl& c : kValueControls)
        if (std::find(members.begin(), members.end(), c.member) != members.end())
            d.set_text(c.id, value_text(db, m, c));
}

void show_auto_values(Dialog& d, MaterialDb& db, int m) {
    for (const ValueControl& c : kAutoControls)
        d.set_text(c.id, value_text(db, m, c));
}

// The view of an empty category: nothing to show or edit but the category itself.
void show_no_material(Dialog& d) {
    d.set_text(ED_MATERIAL_NAME, "");
    d.set_enabled(ED_MATERIAL_NAME, false);
    d.set_text(ED_MATERIAL_ID, "");
    for (int id : property_controls()) {
        if (d.kind(id) == dialogs::ControlKind::ListBox)
            d.clear_items(id);
        else
            d.set_text(id, "");
        d.set_enabled(id, false);
    }
    d.set_checked(ED_AUTO, false);
    for (int id = 1737; id <= 1742; ++id) {
        d.set_text(id, "");
        d.set_enabled(id, false);
    }
    for (const CurveControls& c : MATERIAL_CURVE_CONTROLS)
        set_enabled(d, {c.replace, c.add, c.remove}, false);
}

// The state of Save and of the shown ID, which a write can change (IDs renumbered, DB_NEXT_ID lowered).
void show_save_state(Dialog& d, const MaterialDb& db) {
    d.set_enabled(ED_SAVE, db.DB_NEXT_ID >= kProtectedBelow);
    const int m = shown_material(db);
    d.set_text(ED_MATERIAL_ID, m == 0 ? "" : std::to_string(db.DB_MATERIAL_IDS(m)));
    d.set_text(ED_MATERIAL_TOTAL, std::to_string(edit_material_count(db)));
}

void common_tail(Dialog& d) {
    MaterialDb& db = MATERIAL_DB;
    const int m = shown_material(db);
    if (m == 0 || db.DB_MATERIAL_IDS(m) > kHiddenAbove) return;
    for (const CurveControls& c : MATERIAL_CURVE_CONTROLS)
        d.set_enabled(c.remove, db.DB_CURVE_COUNTS(m, c.curve) > 1);
    if (db.DB_AUTO_METALLURGY(m) == 1 && compute_steel_data(db, m, SteelSumOrder::Event))
        show_auto_values(d, db, m);
}

void refresh(Dialog& d) {
    FILL_MATERIAL_EDITOR(d);
    common_tail(d);
}

// The write of Save and OK; afterwards the next ID is raised to where a load would put it, so a new
// material never gets a protected ID while the editor stays open.
bool write_database(Dialog& d) {
    int status = 0;
    WRITE_MATERIAL_DB(status);
    if (status < 0) {
        SHOW_STATUS(status);
        return false;
    }
    MATERIAL_DB.DB_NEXT_ID = std::max(MATERIAL_DB.DB_NEXT_ID, kProtectedBelow - 1);
    show_save_state(d, MATERIAL_DB);
    return true;
}

// Cancel: the store reloaded from the file; when that fails the loader has shown its message and
// kept the store, and the editor stays open with the edits.
void cancel(Dialog& d) {
    if (LOAD_MATERIAL_DB() == MATERIAL_DB_LOADED) d.close(ED_CANCEL);
}

void store_value(Dialog& d, const ValueControl& c) {
    MaterialDb& db = MATERIAL_DB;
    const int m = shown_material(db);
    if (m == 0) return;
    const std::string text = d.text(c.id);
    if (c.member == Member::Code) {
        int v = 0;
        if (!read_control_number(text, v)) return;
        db.DB_CODES(m, c.index) = v;
    } else {
        double v = 0.0;
        if (!read_control_number(text, v)) return;
        if (c.member == Member::Metallurgy && c.index == MET_MARTENSITE) v = std::clamp(v, 0.0, 100.0);
        real_member(db, m, c) = v;
    }
    common_tail(d);
}

void curve_event(Dialog& d, const CurveControls& c, int id) {
    MaterialDb& db = MATERIAL_DB;
    const int m = shown_material(db);
    if (m == 0) return;
    const int selected = d.selection(c.list);
    if (id == c.list) {
        if (selected >= 1 && selected <= std::clamp(db.DB_CURVE_COUNTS(m, c.curve), 0, DB_MAX_POINTS))
            d.set_text(c.edit, curve_point_text(db, m, c.curve, selected));
        return;
    }
    PointEdit result = PointEdit::Unchanged;
    if (id == c.add) {
        result = add_curve_point(db, m, c.curve, d.text(c.edit));
        if (result == PointEdit::ListFull) d.set_text(c.edit, "List full!");
        if (result == PointEdit::Changed) d.set_enabled(c.remove, true);
    } else if (id == c.remove) {
        result = remove_curve_point(db, m, c.curve, selected);
        if (result == PointEdit::Changed && db.DB_CURVE_COUNTS(m, c.curve) == 1)
            d.set_enabled(c.remove, false);
    } else if (id == c.replace) {
        result = replace_curve_point(db, m, c.curve, selected, d.text(c.edit));
    }
    if (result != PointEdit::Changed) return;
    d.set_text(c.edit, "");
    refresh(d);
}

void rename_category(Dialog& d) {
    MaterialDb& db = MATERIAL_DB;
    const int k = db.DB_CURRENT_CATEGORY;
    if (k < 1 || k > edit_category_count(db)) return;
    db.DB_CATEGORY_NAMES(k) = first_characters(d.text(ED_CATEGORY_NAME), kNameCharacters);
    d.set_item(ED_CATEGORY_LIST, k, trim_blanks(db.DB_CATEGORY_NAMES(k)));
    common_tail(d);
}

void rename_material(Dialog& d) {
    MaterialDb& db = MATERIAL_DB;
    const int m = shown_material(db);
    if (m == 0) return;
    db.DB_MATERIAL_NAMES(m) = first_characters(d.text(ED_MATERIAL_NAME), kNameCharacters);
    const int first = category_materials(db, db.DB_CURRENT_CATEGORY).first;
    d.set_item(ED_MATERIAL_LIST, m - first + 1, trim_blanks(db.DB_MATERIAL_NAMES(m)));
    common_tail(d);
}

void choose_material(Dialog& d) {
    MaterialDb& db = MATERIAL_DB;
    const int i = d.selection(ED_MATERIAL_LIST);
    if (i < 1) return;
    if (db.DB_CURRENT_CATEGORY <= 1) db.DB_CURRENT_CATEGORY = 1;
    db.DB_CURRENT_MATERIAL = category_materials(db, db.DB_CURRENT_CATEGORY).first + i - 1;
    refresh(d);
}

} // namespace

void FILL_MATERIAL_EDITOR(Dialog& d) {
    MaterialDb& db = MATERIAL_DB;
    const int categories = edit_category_count(db);
    // 1. The categories; the current one held to the store's.
    db.DB_CURRENT_CATEGORY = std::clamp(db.DB_CURRENT_CATEGORY, 1, std::max(categories, 1));
    const int k = db.DB_CURRENT_CATEGORY;
    d.set_items(ED_CATEGORY_LIST, trimmed(db.DB_CATEGORY_NAMES, 1, categories));
    d.set_selection(ED_CATEGORY_LIST, k <= categories ? k : 0);
    d.set_text(ED_CATEGORY_NAME, k <= categories ? std::string(trim_blanks(db.DB_CATEGORY_NAMES(k))) : "");
    d.set_enabled(ED_CATEGORY_NAME, k <= categories);

    // 2. The materials of the current category; an empty one leaves the current material just before
    // it and shows none.
    const MaterialRange range = category_materials(db, k);
    d.set_items(ED_MATERIAL_LIST, trimmed(db.DB_MATERIAL_NAMES, range.first, range.last));
    db.DB_CURRENT_MATERIAL =
        range.empty() ? range.first - 1 : std::clamp(db.DB_CURRENT_MATERIAL, range.first, range.last);
    d.set_selection(ED_MATERIAL_LIST, range.empty() ? 0 : db.DB_CURRENT_MATERIAL - range.first + 1);
    show_save_state(d, db);
    set_enabled(d, {ED_CATEGORY_ADD, ED_CATEGORY_DUPLICATE}, true);
    const bool category_protected = category_has_protected(db, k);
    if (range.empty()) {
        show_no_material(d);
        set_enabled(d, {ED_MATERIAL_REMOVE, ED_MATERIAL_DUPLICATE}, false);
        set_enabled(d, {ED_MATERIAL_ADD, ED_LOAD_FROM_FILE}, k <= categories);
        d.set_enabled(ED_CATEGORY_REMOVE, !category_protected);
        return;
    }
    const int m = db.DB_CURRENT_MATERIAL;
    const int id = db.DB_MATERIAL_IDS(m);

    // 3. - 8. Name, the buttons by the ID rules, the code.
    d.set_enabled(ED_MATERIAL_NAME, true);
    d.set_text(ED_MATERIAL_NAME, db.DB_MATERIAL_NAMES(m));
    const bool open = id >= kProtectedBelow;
    set_enabled(d, {ED_MATERIAL_REMOVE, ED_LOAD_FROM_FILE, ED_MATERIAL_ADD, ED_MATERIAL_DUPLICATE}, open);
    d.set_enabled(ED_CATEGORY_REMOVE, open && !category_protected);
    if (k >= 3 && range.size() <= 1) d.set_enabled(ED_MATERIAL_REMOVE, false);
    for (int c = 1737; c <= 1742; ++c)
        d.set_enabled(c, true);
    show_values(d, db, m, {Member::Code});
    for (const CurveControls& c : MATERIAL_CURVE_CONTROLS)
        set_enabled(d, {c.replace, c.add}, true);

    // 9. Hidden properties: blank and disabled.
    if (id > kHiddenAbove) {
        for (int c : property_controls()) {
            if (d.kind(c) == dialogs::ControlKind::ListBox)
                d.set_items(c, {" "});
            else
                d.set_text(c, " ");
            d.set_enabled(c, false);
        }
        d.set_checked(ED_AUTO, false);
        return;
    }

    // 10. The properties.
    for (int c : property_controls())
        d.set_enabled(c, true);
    show_values(d, db, m, {Member::Constant, Member::Composition});
    for (const CurveControls& c : MATERIAL_CURVE_CONTROLS) {
        d.set_text(c.edit, "");
        std::vector<std::string> points;
        const int n = std::clamp(db.DB_CURVE_COUNTS(m, c.curve), 0, DB_MAX_POINTS);
        for (int j = 1; j <= n; ++j)
            points.push_back(curve_point_text(db, m, c.curve, j));
        d.set_items(c.list, std::move(points));
    }

    // 11. The automatic steel data.
    const bool automatic = db.DB_AUTO_METALLURGY(m) == 1;
    d.set_checked(ED_AUTO, automatic);
    if (automatic) compute_steel_data(db, m, SteelSumOrder::Refresh);
    for (const ValueControl& c : kAutoControls)
        d.set_enabled(c.id, !automatic);

    // 12. The metallurgy, the initial martensite held to 0 .. 100, mechanics and strength factors.
    db.DB_METALLURGY(m, MET_MARTENSITE) = std::clamp(db.DB_METALLURGY(m, MET_MARTENSITE), 0.0, 100.0);
    show_values(d, db, m, {Member::Metallurgy, Member::Mechanics, Member::Strength});
}

void MATERIAL_EDITOR_CB(Dialog& d, int id) {
    MaterialDb& db = MATERIAL_DB;
    using Operation = bool (*)(MaterialDb&);
    Operation operation = nullptr;
    switch (id) {
    case ED_CATEGORY_LIST:
        db.DB_CURRENT_CATEGORY = d.selection(ED_CATEGORY_LIST);
        refresh(d);
        return;
    case ED_MATERIAL_LIST:
        choose_material(d);
        return;
    case ED_CATEGORY_NAME:
        rename_category(d);
        return;
    case ED_MATERIAL_NAME:
        rename_material(d);
        return;
    case ED_CATEGORY_ADD:
        operation = add_new_category;
        break;
    case ED_CATEGORY_REMOVE:
        operation = remove_category;
        break;
    case ED_CATEGORY_DUPLICATE:
        operation = duplicate_category;
        break;
    case ED_MATERIAL_ADD:
        operation = add_new_material;
        break;
    case ED_MATERIAL_REMOVE:
        operation = remove_material;
        break;
    case ED_MATERIAL_DUPLICATE:
        operation = duplicate_material;
        break;
    case ED_SAVE:
        write_database(d);
        common_tail(d);
        return;
    case ED_OK:
        if (write_database(d)) d.close(ED_OK);
        return;
    case ED_CANCEL:
    case dialogs::kCancelCommand: // Escape: the edits are thrown away as by Cancel
        cancel(d);
        return;
    case dialogs::kOkCommand: // Enter closes nothing: only OK writes and closes
        return;
    case ED_LOAD_FROM_FILE: {
        int status = 0;
        IMPORT_MATERIALS(status);
        refresh(d);
        return;
    }
    case ED_AUTO: {
        const int m = shown_material(db);
        if (m != 0) db.DB_AUTO_METALLURGY(m) = d.checked(ED_AUTO) ? 1 : 0;
        refresh(d);
        return;
    }
    default:
        if (const ValueControl* c = value_control(id))
            store_value(d, *c);
        else if (const CurveControls* c = curve_controls(id))
            curve_event(d, *c, id);
        else
            common_tail(d);
        return;
    }
    if (operation(db)) refresh(d);
}

void OPEN_MATERIAL_EDITOR() {
    const int resource = LANGUAGE == LANGUAGE_GERMAN ? MATERIAL_EDITOR_GERMAN : MATERIAL_EDITOR_ENGLISH;
    // The run time writes "ERROR: Dialog not found." itself when the template cannot be made.
    dialogs::run_modal_dialog(resource, [](Dialog& d) {
        FILL_MATERIAL_EDITOR(d);
        auto callback = [](Dialog& dialog, int control_id, dialogs::DialogEvent) {
            MATERIAL_EDITOR_CB(dialog, control_id);
        };
        for (const dialogs::ControlTemplate& c : d.layout().controls)
            if (c.id > 0 && c.id != ED_MATERIAL_ID && c.id != ED_MATERIAL_TOTAL)
                d.set_callback(c.id, callback);
        d.set_callback(dialogs::kOkCommand, callback);
        d.set_callback(dialogs::kCancelCommand, callback);
    });
}

void MENU_MATERIAL_DATABASE(bool& done) {
    LOAD_MATERIAL_DB(); // on failure its message is shown and the store in memory is edited
    OPEN_MATERIAL_EDITOR();
    done = true;
}

} // namespace kv
