#pragma once
// The old-layout data files that the tests type by hand: a 7.01 file of a contour model, line by line
// as its layout lists it (each record tagged with the label of its line), and the edits that turn it
// into the files of the older layouts, each as that layout differs from its newer neighbour's.
#include "tests/datafile_versions/task_files.h"

#include <string>

namespace typed_file {

// Two objects (an electrode of material 1, a sheet of material 1 with squeeze temperatures 900 and
// 700); tools numbered 2 then 1, tool 1 pressing with 3000 N along y after 10 ms (one force step) (so the
// electrical block follows the second pass); current control with one pulse of three points; one material.
inline File v7_01_file() {
    File f = {
        {"version", {7.01}},
        {"PROBLEM_ID", {header("Old task, typed by hand")}, Form::Line},
        {"PROBLEM_NOTE", {header("two objects, tools 2 then 1")}, Form::Line},
        {"GEOMETRY_METHOD", {1, 1, 1}},
        {"OBJECT_COUNT", {2, 1500, 0, 50}},
        {"OBJECT_MATERIAL_INDEX", {1, 1, 0, 0, 0, -1.0, -1.0, 1.0, 20.0, 0}},
        {"OUTLINE_POINT_COUNT", {4, 1, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"OBJECT_OUTLINES", {0.0, 0.0, 0.0}},
        {"OBJECT_OUTLINES", {5.0, 0.0, 0.0}},
        {"OBJECT_OUTLINES", {5.0, 10.0, 0.0}},
        {"OBJECT_OUTLINES", {0.0, 10.0, 0.0}},
        {"OBJECT_MATERIAL_INDEX", {1, 2, 0, 0, 0, 900.0, 700.0, 1.5, 25.0, 3}},
        {"OUTLINE_POINT_COUNT", {4, 1, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"OBJECT_OUTLINES", {0.0, -1.0, 0.0}},
        {"OBJECT_OUTLINES", {10.0, -1.0, 0.0}},
        {"OBJECT_OUTLINES", {10.0, 0.0, 0.0}},
        {"OBJECT_OUTLINES", {0.0, 0.0, 0.0}},
        {"DENSITY_POINT_COUNT", {1}},
        {"DENSITY_POINTS", {1.0, 2.0, 0.3, 0.5}},
        {"TOOL_COUNT", {2}},
        {"tool number", {2}},
        {"TOOL_POINT_COUNT", {0}},
        {"TOOL_POINTS", {}},
        {"TOOL_FRICTION", {1, 0.3, 0.0}},
        {"TOOL_LOADING", {2, 0, 30.0, 2000.0, 1}},
        {"TOOL_PROFILES", {}},
        {"tool number", {1}},
        {"TOOL_POINT_COUNT", {2}},
        {"TOOL_POINTS", {1, 0.0, 0.0, 2, 5.0, 0.0}},
        {"TOOL_FRICTION", {3, 0.4, 0.0}},
        {"TOOL_LOADING", {1, 3, 35.0, 2500.0, 1}},
        {"TOOL_PROFILES", {1, 0.0, 0.0, 0.0}},
        {"TOOL_PROFILES", {2, 10.0, 0.0, 3000.0}},
        {"TOOL_PROFILES", {3, 100.0, 0.0, 3000.0}},
        {"MACHINE_SETTINGS", {1, 75.0, 50.0, 0.0}},
        {"POWER_SUPPLY", {1, 1}},
        {"PULSE_POINT_COUNT", {3, 200.0, 40.0}},
        {"PULSE_CURVES", {1, 0.0, 8000.0}},
        {"PULSE_CURVES", {2, 100.0, 9000.0}},
        {"PULSE_CURVES", {3, 200.0, 8000.0}},
        {"PROCESS_TIMES", {100.0, 200.0, 300.0, 1}},
        {"SIM_SAVE_STEPS", {10, 1.0}},
        {"SIM_SAVE_STEPS", {20, 0.5}},
        {"SIM_SAVE_STEPS", {30, 2.0}},
        {"SIM_SAVE_STEPS", {0, 0.0}},
        {"SIM_MODELS", {1, 0.001}},
        {"SIM_MODELS", {1, 0.002}},
        {"SIM_MODELS", {1, 0.01}},
        {"PROBLEM_TYPE", {1, 1, 0.0}},
        {"HEAT_LOSS", {25.0, 20.0}},
        {"PROCEDURE_TYPE", {0, 1, 1, 1, 7, 1, 3, 1}},
        {"PROCEDURE_PARAMETERS", {4.0, 16.0, 0.0, 0.0, 100.0, 300.0, 3.5, 6.5, 5.0}},
        {"CONTACT_LIST", {0, 1}},
        {"MATERIAL_COUNT", {1}},
        {"MATERIAL_IDS", {17, name("Copper alloy")}, Form::NumberAndName},
        {"MATERIAL_CONSTANTS", {700.0, 1000.0, 1080.0, 205.0}},
        {"TC", {1}},
        {"TC points", {1, 20.0, 390.0}},
        {"HC", {1}},
        {"HC points", {1, 20.0, 385.0}},
        {"MD", {1}},
        {"MD points", {1, 20.0, 8900.0}},
        {"R", {1}},
        {"R points", {1, 20.0, 0.02}},
        {"Rc", {0}},
        {"Rc points", {}},
        {"TEC", {1}},
        {"TEC points", {1, 20.0, 17.0}},
        {"E", {1}},
        {"E points", {1, 20.0, 120.0}},
        {"PR", {1}},
        {"PR points", {1, 20.0, 0.34}},
        {"flow stress", {1}},
        {"flow stress points", {1, 20.0, 300.0, 0.0, 0.2, 0.01}},
        {"PROCESS_TYPE", {1, 1, 2, 1}},
        {"SHEET_MATERIALS", {17, 0, 0}},
        {"SHEET_DIMENSIONS", {1.0, 20.0, 0.0}},
        {"SHEET_MATERIALS", {17, 0, 0}},
        {"SHEET_DIMENSIONS", {1.2, 20.0, 0.0}},
        {"ELECTRODE_PAIR", {17, 17, 1, 1, 1, 1}},
        {"WELD_PULSES", {0.0, 200.0, 0.0}},
        {"STACK_OPTIONS", {1, 3000.0}},
    };
    return f;
}

// ---------------------------------------------------------------- edits

inline void keep(File& f, const char* tag, std::size_t n) {
    each(f, tag, [n](Rec& r) { r.values.resize(n); });
}
inline void erase_value(File& f, const char* tag, std::size_t k) {
    each(f, tag, [k](Rec& r) { r.values.erase(r.values.begin() + static_cast<std::ptrdiff_t>(k)); });
}
inline void labelled(File& f, double version) {
    f.at(0).values = {version};
}

// 7.02 as its writer stores it: the off time still on the process-times line.
inline File v7_02_file() {
    File f = v7_01_file();
    labelled(f, 7.02);
    each(f, "PROCESS_TIMES", [](Rec& r) { r.values.push_back(50.0); });
    return f;
}

inline File v6_9_file() {
    File f = v7_01_file();
    labelled(f, 6.9);
    keep(f, "POWER_SUPPLY", 1);
    return f;
}

inline File v6_8_file() {
    File f = v6_9_file();
    labelled(f, 6.8);
    keep(f, "OBJECT_MATERIAL_INDEX", 9);
    return f;
}

inline File v6_6_file() {
    File f = v6_8_file();
    labelled(f, 6.6);
    keep(f, "PROCEDURE_TYPE", 6);
    keep(f, "PROCEDURE_PARAMETERS", 4);
    keep(f, "PROCESS_TYPE", 3);
    return f;
}

inline File v6_01_file() {
    File f = v6_6_file();
    labelled(f, 6.01);
    f.resize(find(f, "PROCESS_TYPE"));
    return f;
}

inline File v6_0_file() {
    File f = v6_01_file();
    labelled(f, 6.0);
    erase_value(f, "PROCEDURE_TYPE", 3);
    return f;
}

} // namespace typed_file
