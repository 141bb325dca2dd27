#pragma once
// The hand-typed weld task of the data-file tests in the layouts of versions 7.2 to 8.6, each as the
// edits of its newer neighbour's file that its layout table lists (tags are the 11.4 record names of
// task_files.h). The 8.6 file keeps what the 8.8 file has: a contour model whose first object has no
// outline points, tools listed 2 then 1 (tool 2 without points, its empty points line; tool 1's two
// profile points on one line), a capacitor discharge, two materials and four sheets.
#include "tests/datafile_versions/task_files.h"

namespace typed_file {

// 8.6 (also 8.7): the per-object line of ten values.
inline File v8_6_file() {
    File f = v8_8_file();
    f[find(f, "R1")].values = {8.6};
    each(f, "R6c", [](Rec& r) { r.values.resize(10); });
    return f;
}

// 8.4: the same lines; the third heat-loss value is read and dropped.
inline File v8_4_file() {
    File f = v8_6_file();
    f[find(f, "R1")].values = {8.4};
    return f;
}

// 8.2 (also 8.3, 8.33): the per-sheet line of three integers.
inline File v8_2_file() {
    File f = v8_4_file();
    f[find(f, "R1")].values = {8.2};
    each(f, "R49", [](Rec& r) { r.values.resize(3); });
    return f;
}

// 8.0: no work-piece lines.
inline File v8_0_file() {
    File f = v8_2_file();
    f[find(f, "R1")].values = {8.0};
    erase_all(f, "R46");
    erase_all(f, "R47");
    return f;
}

// 7.8: the problem-type line of three values, the heat-loss line of two.
inline File v7_8_file() {
    File f = v8_0_file();
    f[find(f, "R1")].values = {7.8};
    f[find(f, "R30")].values.resize(3);
    f[find(f, "R31")].values.resize(2);
    return f;
}

// 7.2: the tool count alone, friction lines of three values, the supply word after the pulse count,
// pulse lines of three values, the third model line of two, no metallurgy lines.
inline File v7_2_file() {
    File f = v7_8_file();
    f[find(f, "R1")].values = {7.2};
    f[find(f, "R11")].values.resize(1);
    each(f, "R15", [](Rec& r) { r.values.resize(3); });
    f[find(f, "R19")].values = {3, 0};
    each(f, "R20", [](Rec& r) { r.values.resize(3); });
    f[find(f, "R29")].values.resize(2);
    erase_all(f, "R41");
    return f;
}

} // namespace typed_file
