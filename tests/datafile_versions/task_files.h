#pragma once
// The weld tasks that the data-file tests type by hand: an 11.4 file of a contour model, record by
// record as its record table lists them, and the edits that turn it into the files of the older
// layouts (each edit as the layout table of that version differs from its newer neighbour's).
#include "model/weld_task_model.h"
#include "tests/datafile_versions/typed_file.h"

#include <string>
#include <vector>

namespace typed_file {

inline T name(const char* s) {
    return T{s, kv::NAME_TEXT_LENGTH};
}
inline T header(const char* s) {
    return T{s, kv::PROBLEM_TEXT_LENGTH};
}

// A contour model of two objects; tools numbered 2 then 1 (the supply and pulses in the second
// pass); a capacitor discharge (current kind 2) whose first pulse runs through 0.5, 3.2, 1.0; one
// material whose RE curve is empty and whose flow stress has no points; two sheets.
inline File v11_4_file() {
    File f = {
        {"R1", {11.4}},
        {"R2", {header("Fixture task, typed by hand")}, Form::Line},
        {"R3", {header("two objects, tools 2 then 1")}, Form::Line},
        {"R4", {1, 1, 0, 0}},
        {"R5c", {2, 6000, 1, 40, 0.1}},
        {"R6c", {1, 1, 0, 0, 0, 300.0, 250.0, 1.5, 20.0, 5, 1.0, 0, 0.0, 0}},
        {"R7c", {3, 1, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"R8c", {0.0, 0.0, 0.0, 5.0, 0.0, 0.0, 5.0, 10.0, 2.5}},
        {"R6c", {-1, 2, 1, 2, 1, 100.0, 200.0, 2.5, 25.0, 0, 0.5, 1, 50.0, 1}},
        {"R7c", {4, -1, 1, 2, 1, 1, 0.5, 1.0, 2.0, 3.0, 4.0, 45.0, 6.0}},
        {"R8c", {0.0, 10.0, 0.0, 8.0, 10.0, 0.0, 8.0, 12.0, 0.0, 0.0, 12.0, 0.0}},
        {"R9c", {1}},
        {"R10c", {4.0, 5.0, 0.2, 0.0}},
        {"R11", {2, 7, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0}},
        {"R12", {2}},
        {"R13", {0}},
        {"R14", {}},
        {"R15", {3, 0.3, 0.1, 5.0, 20.0, 0.0}},
        {"R16", {2, 1, 100.0, 1000.0, 1, 0.2}},
        {"R17", {1, 0.0, 0.0, -1.0}},
        {"R12", {1}},
        {"R13", {2}},
        {"R14", {1, 0.0, 0.0, 2, 8.0, 0.0}},
        {"R15", {1, 0.4, 0.0, 6.0, 18.0, 0.0}},
        {"R16", {1, 2, 150.0, 1500.0, 1, 0.25}},
        {"R17", {1, 0.0, 3000.0, 0.0}},
        {"R17", {2, 100.0, 3500.0, 0.0}},
        {"R18", {1, 0.0001, 50.0, 0.0}},
        {"R19", {2, 2}},
        {"R20", {3, 10.0, 5.0, 100.0, 8.0}},
        {"R21", {1, 0.0, 0.5}},
        {"R21", {2, 1.0, 3.2}},
        {"R21", {3, 2.0, 1.0}},
        {"R20", {0, 12.0, 6.0, 90.0, 9.0}},
        {"R22", {200.0, 300.0, 100.0, 1, 0.0, 0.0}},
        {"R23", {5, 0.5}},
        {"R24", {10, 0.1}},
        {"R25", {5, 0.5, 1, 1.0, 1, 1.0}},
        {"R26", {1, 0.5}},
        {"R27", {1, 0.001}},
        {"R28", {1, 0.002}},
        {"R29", {1, 0.01, 0, 0, 0}},
        {"R30", {0, 2, 0.0, 0, 1, 0, 1, 1, 1, 0}},
        {"R31", {10.0, 20.0, 1.0, 0.0, 120.0, 20.0, 15.0, 5.0, 0.0}},
        {"R32", {0, 1, 3, 5, 7, 0, 1, 1, 4}},
        {"R33", {4.0, 16.0, 0.0, 0.0, 200.0, 300.0, 4.0, 6.0, 20.0}},
        {"R34", {1, 0}},
        {"R35", {901}},
        {"R36", {1}},
        {"R37", {17, name("Steel DC04")}, Form::NumberAndName},
        {"R38", {700.0, 1450.0, 1500.0, 270.0}},
        {"R39", {2}}, // TC
        {"R39'", {1, 20.0, 50.0, 2, 1000.0, 30.0}},
        {"R39", {1}}, // HC
        {"R39'", {1, 20.0, 460.0}},
        {"R39", {1}}, // MD
        {"R39'", {1, 20.0, 7850.0}},
        {"R39", {0}}, // RE
        {"R39'", {}},
        {"R39", {0}}, // SC
        {"R39'", {}},
        {"R39", {1}}, // R
        {"R39'", {1, 20.0, 0.15}},
        {"R39", {0}}, // Rc
        {"R39'", {}},
        {"R39", {0}}, // TEC
        {"R39'", {}},
        {"R39", {1}}, // E
        {"R39'", {1, 20.0, 210.0}},
        {"R39", {1}}, // PR
        {"R39'", {1, 20.0, 0.3}},
        {"R40", {0}},
        {"R41", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}},
        {"R42", {1, 2, 3, 4, 5, 6}},
        {"R43", {200.0, 300.0, 40.0, 0.0}},
        {"R44", {1.0, 2.0, 3.0}},
        {"R45", {0.05, 0.2, 0.0, 0.0, 0.0, 0.01, 0.0}},
        {"R46", {2, name("WT-1")}, Form::NumberAndName},
        {"R47", {1}},
        {"R47", {2}},
        {"R48", {1, 0, 2, 1, 1, 0, 0, 0, 0}},
        {"R49", {17, 0, 0, 1, 0, 0, 0.0}},
        {"R50", {1.0, 20.0, 0.0}},
        {"R49", {17, 0, 0, 2, 4, 0, 0.1}},
        {"R50", {1.2, 20.0, 0.0}},
        {"R51", {1, 2, 3, 4, 0, 1, 4.0, 4.5, 20.0, 21.0, 0.0, 0.0}},
        {"R52", {1.0, 2.0, 1.0, 2.0, 3.0, 2.0}},
        {"R53", {1, 3000.0, 3.0, 1, 200.0, 1}},
        {"R54", {0, 0, 90.0, 0, 1}},
        {"R55", {1}},
        {"R56", {0.0, 100.0, 3000.0}},
        {"R57", {0, 3, 400.0, 500.0, 0.0}},
        {"R57", {1, 5, 410.0, 510.0, 1.0}},
        {"R58", {0, 0, 0, 0.0, 0.0, 0.0, 0.0}},
        {"R58", {1, 0, 33, 0.2, 1.0, 2.0, 3.0}},
    };
    return f;
}

// 11.2: the heat-loss record holds five numbers, the weld-current record (R54) three.
inline File v11_2_file() {
    File f = v11_4_file();
    f[find(f, "R1")].values = {11.2};
    f[find(f, "R31")].values = {10.0, 20.0, 1.0, 0.0, 77.0};
    f[find(f, "R54")].values = {0, 0, 90.0};
    return f;
}

// ---------------------------------------------------------------- edits

inline void insert_at(File& f, std::size_t at, const File& records) {
    f.insert(f.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
}
inline void erase_all(File& f, const char* tag) {
    std::erase_if(f, [&](const Rec& r) { return std::string(r.tag) == tag; });
}
// Every record with the tag, edited in place.
template <class Edit> void each(File& f, const char* tag, Edit edit) {
    for (std::size_t k = find(f, tag); k < f.size(); k = find(f, tag, k + 1))
        edit(f[k]);
}

// 10.71 (also 10.73, 11.0, 11.1) from 11.2: record 5 without the threshold, the squeeze-out record
// of one integer and three values. The task has three pulses (current rows 1 to 5, reference 4) and
// four sheets.
inline File v10_71_file() {
    File f = v11_2_file();
    f[find(f, "R1")].values = {10.71};
    f[find(f, "R5c")].values.pop_back();
    f[find(f, "R19")].values = {3, 2};
    insert_at(f, find(f, "R22"),
              {{"R20", {2, 8.0, 4.0, 80.0, 7.0}}, {"R21", {1, 0.0, 7.2}}, {"R21", {2, 1.0, -0.5}}});
    f[find(f, "R32")].values = {0, 1, 1, 5, 7, 0, 1, 1, 4};
    f[find(f, "R48")].values[2] = 4;
    insert_at(f, find(f, "R51"),
              {{"R49", {18, 0, 0, 1, 6, 0, 0.0}},
               {"R50", {1.5, 20.0, 0.0}},
               {"R49", {18, 0, 0, 0, 7, 0, 0.0}},
               {"R50", {1.5, 20.0, 0.0}}});
    f[find(f, "R52")].values = {1.0, 2.0, 1.0, 2.0, 3.0, 2.0, 0.5, 4.0, 0.5};
    erase_all(f, "R57");
    erase_all(f, "R58");
    for (int s = 1; s <= 4; ++s)
        f.push_back({"R57", {s % 2, 400.0 + s, 500.0 + s, s * 1.0}});
    for (int s = 1; s <= 4; ++s)
        f.push_back({"R58", {s % 2, 0, 30 + s, 0.1 * s, 1.0, 2.0, 3.0}});
    return f;
}

// 10.7: no composition record.
inline File v10_7_file() {
    File f = v10_71_file();
    f[find(f, "R1")].values = {10.7};
    erase_all(f, "R45");
    return f;
}

// 10.69 (text only): outline and density points one line each (none for object 1, which loses its
// points), the tool profile, the pulse curve (spread over two lines) and the flow stress one record
// of all points (one empty line for tool 2, which loses its profile point).
inline File v10_69_file() {
    File f = v10_7_file();
    f[find(f, "R1")].values = {10.69};
    f[find(f, "R7c")].values[0] = 0;
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(find(f, "R8c")));
    // Object 2's four points, one line each.
    const std::size_t outline = find(f, "R8c");
    const std::vector<V> points = f[outline].values;
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(outline));
    for (std::size_t p = 0; p < 4; ++p)
        insert_at(f, outline + p, {{"R8c", {points[3 * p], points[3 * p + 1], points[3 * p + 2]}}});
    // Tool 2: no profile point, one empty line. Tool 1: both points on one record.
    f[find(f, "R16")].values[1] = 0;
    f[find(f, "R17")].values.clear();
    const std::size_t second = find(f, "R17", find(f, "R17") + 1);
    for (const V& v : f[second + 1].values)
        f[second].values.push_back(v);
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(second + 1));
    // Pulse 1's three points as one record over two lines; pulse 2 (no points) one empty line;
    // pulse 3's two points on one line.
    const std::size_t p1 = find(f, "R21");
    f[p1].values = {1, 0.0, 0.5, 2, 1.0};
    f[p1 + 1].values = {3.2, 3, 2.0, 1.0};
    f[p1 + 1].tag = "R21+";
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(p1 + 2));
    insert_at(f, find(f, "R20", find(f, "R20") + 1) + 1, {{"R21", {}}});
    const std::size_t p3 = find(f, "R21", find(f, "R20", find(f, "R20", find(f, "R20") + 1) + 1));
    for (const V& v : f[p3 + 1].values)
        f[p3].values.push_back(v);
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(p3 + 1));
    // The material's flow stress: no points, one empty line.
    insert_at(f, find(f, "R40") + 1, {{"R40'", {}}});
    return f;
}

// The first 10.65 layout (also 10.66 to 10.68): no adhesive records.
inline File v10_65_file() {
    File f = v10_69_file();
    f[find(f, "R1")].values = {10.65};
    erase_all(f, "R58");
    return f;
}

// The second: record 6 without its last item.
inline File v10_65_b_file() {
    File f = v10_65_file();
    each(f, "R6c", [](Rec& r) { r.values.pop_back(); });
    return f;
}

// The third: the stack record of five items.
inline File v10_65_c_file() {
    File f = v10_65_b_file();
    f[find(f, "R48")].values.resize(5);
    return f;
}

// 10.64: record 6 of twelve items, no squeeze-out records.
inline File v10_64_file() {
    File f = v10_65_c_file();
    f[find(f, "R1")].values = {10.64};
    each(f, "R6c", [](Rec& r) { r.values.pop_back(); });
    erase_all(f, "R57");
    return f;
}

// 10.6 (also 10.61 to 10.63): the material's curves without the emissivity and Seebeck pairs.
inline File v10_6_file() {
    File f = v10_64_file();
    f[find(f, "R1")].values = {10.6};
    std::size_t re = find(f, "R39");
    for (int c = 1; c < 4; ++c)
        re = find(f, "R39", re + 1);
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(re), f.begin() + static_cast<std::ptrdiff_t>(re + 4));
    return f;
}

// 10.3 (also 10.33, 10.4, 10.5, 10.51, 10.52): the file ends with the weld-current line.
inline File v10_3_file() {
    File f = v10_6_file();
    f[find(f, "R1")].values = {10.3};
    erase_all(f, "R55");
    erase_all(f, "R56");
    return f;
}

// 10.2: the stack-options line of five values.
inline File v10_2_file() {
    File f = v10_3_file();
    f[find(f, "R1")].values = {10.2};
    f[find(f, "R53")].values.resize(5);
    return f;
}

// 9.89 (also 9.9, 10.0, 10.1): the procedure-type line of eight integers.
inline File v9_89_file() {
    File f = v10_2_file();
    f[find(f, "R1")].values = {9.89};
    f[find(f, "R32")].values.resize(8);
    return f;
}

// 9.88: the stack-options line of the stack word and the electrode force.
inline File v9_88_file() {
    File f = v9_89_file();
    f[find(f, "R1")].values = {9.88};
    f[find(f, "R53")].values.resize(2);
    return f;
}

// 9.87: the work-piece count alone on its line.
inline File v9_87_file() {
    File f = v9_88_file();
    f[find(f, "R1")].values = {9.87};
    f[find(f, "R46")] = {"R46", {2}};
    return f;
}

// 9.71 (also 9.72 to 9.86): two materials whose lines end with the metallurgy line, no weld-current
// line; the stack-options line ends the file.
inline File v9_71_file() {
    File f = v9_87_file();
    f[find(f, "R1")].values = {9.71};
    erase_all(f, "R42");
    erase_all(f, "R43");
    erase_all(f, "R44");
    erase_all(f, "R54");
    const std::size_t from = find(f, "R37");
    const std::size_t to = find(f, "R46");
    File second(f.begin() + static_cast<std::ptrdiff_t>(from), f.begin() + static_cast<std::ptrdiff_t>(to));
    second[0].values = {18, name("Second material")};
    insert_at(f, to, second);
    f[find(f, "R36")].values = {2};
    return f;
}

// 9.68 (also 9.69, 9.7): the tool-loading lines of five values, the process-type line of four.
inline File v9_68_file() {
    File f = v9_71_file();
    f[find(f, "R1")].values = {9.68};
    each(f, "R16", [](Rec& r) { r.values.resize(5); });
    f[find(f, "R48")].values.resize(4);
    return f;
}

// 9.67: no idle time, no idle pair on the hold-phase line.
inline File v9_67_file() {
    File f = v9_68_file();
    f[find(f, "R1")].values = {9.67};
    f[find(f, "R22")].values.resize(5);
    f[find(f, "R25")].values.resize(4);
    return f;
}

// 9.66: the per-object line of eleven values.
inline File v9_66_file() {
    File f = v9_67_file();
    f[find(f, "R1")].values = {9.66};
    each(f, "R6c", [](Rec& r) { r.values.resize(11); });
    return f;
}

// 9.6 (also 9.61 to 9.63): the hold-phase line of two values, the problem-type line of seven.
inline File v9_6_file() {
    File f = v9_66_file();
    f[find(f, "R1")].values = {9.6};
    f[find(f, "R25")].values.resize(2);
    f[find(f, "R30")].values.resize(7);
    return f;
}

// 9.4 (also 9.5): no symmetry divisions on the geometry line; an eighth problem-type value.
inline File v9_4_file() {
    File f = v9_6_file();
    f[find(f, "R1")].values = {9.4};
    f[find(f, "R4")].values.resize(3);
    f[find(f, "R30")].values.push_back(1);
    return f;
}

// 8.8 (also 9.0 to 9.3): the electrode pair line of six integers.
inline File v8_8_file() {
    File f = v9_4_file();
    f[find(f, "R1")].values = {8.8};
    f[find(f, "R51")].values.resize(6);
    return f;
}

// The same task with its geometry as two four-sided blocks in place of the contour records.
inline File as_block_model(File f) {
    f[find(f, "R4")].values[0] = 0;
    const std::size_t from = find(f, "R5c");
    const std::size_t to = find(f, "R11");
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(from), f.begin() + static_cast<std::ptrdiff_t>(to));
    insert_at(f, from,
              {{"R5b", {1}},
               {"R6b", {2}},
               {"R7b", {1, 1, 4, 6, 1.0, 2}},
               {"R8b", {1, 0.0, 0.0, 2, 5.0, 0.0, 3, 5.0, 1.0, 4, 0.0, 1.0}},
               {"R7b", {2, -1, 4, 2, 1.0, 1}},
               {"R8b", {1, 0.0, 1.0, 2, 5.0, 1.0, 3, 5.0, 2.0, 4, 0.0, 2.0}}});
    return f;
}

} // namespace typed_file
