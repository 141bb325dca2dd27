#pragma once
// The data files of the layouts before 6.0, typed as edits of the 6.0 file: each as its layout differs
// from its newer neighbour's.
#include "tests/datafile_versions/v6_0/old_files.h"

#include <string>

namespace typed_file {

inline void erase_records(File& f, const char* tag) {
    for (std::size_t k = find(f, tag); k < f.size(); k = find(f, tag, k))
        f.erase(f.begin() + static_cast<std::ptrdiff_t>(k));
}
inline void replace_records(File& f, const char* tag, const File& with) {
    const std::size_t at = find(f, tag);
    erase_records(f, tag);
    insert_at(f, at, with);
}

inline File v5_8_file() {
    File f = v6_0_file();
    labelled(f, 5.8);
    erase_value(f, "OBJECT_MATERIAL_INDEX", 6);
    keep(f, "TOOL_LOADING", 4);
    return f;
}

inline File v5_5_file() {
    File f = v5_8_file();
    labelled(f, 5.5);
    erase_records(f, "PROCEDURE_TYPE");
    erase_records(f, "PROCEDURE_PARAMETERS");
    return f;
}

// 4.9 (the 5.0 layout): three pulses of 200 and 20 ms on the process-times line, one profile of four
// points in the electrical block.
inline File v4_9_file() {
    File f = v5_5_file();
    labelled(f, 4.9);
    each(f, "PROCESS_TIMES", [](Rec& r) {
        r.values.push_back(3);
        r.values.push_back(200.0);
        r.values.push_back(20.0);
    });
    erase_records(f, "PULSE_POINT_COUNT");
    erase_records(f, "PULSE_CURVES");
    replace_records(f, "POWER_SUPPLY",
                    {{"profile count", {4}},
                     {"profile", {1, 0.0, 6.0}},
                     {"profile", {2, 20.0, 9.0, 3, 150.0, 9.0}}, // two points on one line
                     {"profile", {4, 200.0, 7.0}}});
    return f;
}

// 4.82: one line for each object (outline count, solidity, material index, kind, the end face, the
// thin-layer ends), two interface entries of seven statements, three materials whose constants begin
// with an object's temperature, no Rc curves.
inline File v4_82_file() {
    File f = v4_9_file();
    labelled(f, 4.82);
    for (std::size_t k = find(f, "OBJECT_MATERIAL_INDEX"); k < f.size();
         k = find(f, "OBJECT_MATERIAL_INDEX", k)) {
        const auto& v = f[k].values;
        f[k] = {"object", {4, 1, v[0], v[1], 0.0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0}};
        f.erase(f.begin() + static_cast<std::ptrdiff_t>(k) + 1); // the outline-count line
    }
    f[find(f, "CONTACT_LIST")].values = {2, 1};
    const File entries = {
        {"entry name", {-1, header("Interface electrode/sheet")}, Form::NumberAndName},
        {"INTERFACE_SIDES", {1, 2}},
        {"contact count", {2, 5, 0.8}},
        {"contact curve", {1, 20.0, 100.0, 2, 800.0, 50.0}},
        {"table count", {1}},
        {"table", {1, 20.0, 1.5}},
        {"contact settings", {3, 0.25}},
        {"entry name", {-2, header("Interface sheet/sheet")}, Form::NumberAndName},
        {"INTERFACE_SIDES", {2, 1}},
        {"contact count", {1, 6, 0.9}},
        {"contact curve", {1, 20.0, 200.0}},
        {"table count", {0}},
        {"table", {}},
        {"contact settings", {4, 0.5}},
    };
    insert_at(f, find(f, "CONTACT_LIST") + 1, entries);
    erase_records(f, "Rc");
    erase_records(f, "Rc points");
    each(f, "MATERIAL_CONSTANTS", [](Rec& r) { r.values.insert(r.values.begin(), 25.0); });
    // Two further materials, copies of the first under other ids and temperatures.
    const std::size_t first = find(f, "MATERIAL_IDS");
    const std::size_t end = find(f, "flow stress points") + 1;
    File copper(f.begin() + static_cast<std::ptrdiff_t>(first), f.begin() + static_cast<std::ptrdiff_t>(end));
    for (const auto& [id, temperature] : {std::pair{18, 35.0}, std::pair{19, 45.0}}) {
        File m = copper;
        m[0].values[0] = id;
        m[1].values[0] = temperature;
        insert_at(f, find(f, "flow stress points", first) + 1 + (id - 18) * copper.size(), m);
    }
    f[find(f, "MATERIAL_COUNT")].values = {3};
    return f;
}

// 4.8: the kind thirteenth on the object line.
inline File v4_8_file() {
    File f = v4_82_file();
    labelled(f, 4.8);
    each(f, "object", [](Rec& r) {
        const V kind = r.values[3];
        r.values.erase(r.values.begin() + 3);
        r.values.insert(r.values.begin() + 12, kind);
    });
    return f;
}

inline File v4_7_file() {
    File f = v4_8_file();
    labelled(f, 4.7);
    keep(f, "TOOL_LOADING", 3);
    return f;
}

inline File v4_6_file() {
    File f = v4_7_file();
    labelled(f, 4.6);
    keep(f, "PROCESS_TIMES", 4);
    return f;
}

inline File v4_5_file() {
    File f = v4_6_file();
    labelled(f, 4.5);
    keep(f, "object", 13);
    return f;
}

// 4.4: three process times, the ids of the entries and materials without their names.
inline File v4_4_file() {
    File f = v4_5_file();
    labelled(f, 4.4);
    keep(f, "PROCESS_TIMES", 3);
    for (const char* tag : {"entry name", "MATERIAL_IDS"})
        each(f, tag, [](Rec& r) {
            r.values.resize(1);
            r.form = Form::List;
        });
    return f;
}

inline File v4_3_file() {
    File f = v4_4_file();
    labelled(f, 4.3);
    erase_records(f, "PROBLEM_NOTE");
    return f;
}

inline File v4_1_file() {
    File f = v4_3_file();
    labelled(f, 4.1);
    keep(f, "OBJECT_COUNT", 2);
    return f;
}

inline File v4_0_file() {
    File f = v4_1_file();
    labelled(f, 4.0);
    keep(f, "CONTACT_LIST", 1);
    return f;
}

// The late layout before 4.0: no kind on the object line, no latent heat, no TEC, E and PR curves.
inline File before_v4_late_file() {
    File f = v4_0_file();
    labelled(f, 3.5);
    keep(f, "object", 12);
    keep(f, "MATERIAL_CONSTANTS", 4);
    for (const char* tag : {"TEC", "TEC points", "E", "E points", "PR", "PR points"})
        erase_records(f, tag);
    return f;
}

inline File before_v4_mid_file() {
    File f = before_v4_late_file();
    erase_value(f, "object", 11);
    erase_value(f, "object", 7);
    return f;
}

inline File before_v4_early_file() {
    File f = before_v4_mid_file();
    keep(f, "GEOMETRY_METHOD", 1);
    keep(f, "object", 4);
    return f;
}

} // namespace typed_file
