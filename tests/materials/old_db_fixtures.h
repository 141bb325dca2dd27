#pragma once
// Hand-made database files of the older layouts. What each layout holds is typed here from the record
// tables of the layouts (which records a material carries, how many constants, whether [R10] has the
// switch), independently of the readers' tables; the files are assembled record by record (binary) or
// line by line (text), and the store they must load into is built from the same sample values.
#include "material_test_util.h"

#include "platform/records/f32.h"

#include <cstdio>
#include <vector>

namespace kv::test {

struct OldLayoutFile {
    const char* what;
    double version;    // [R1], as written (single precision)
    int constants;     // items of [R5]: 3 (no latent heat) or 4
    bool re_sc;        // the RE and SC curves
    bool rc;           // the Rc curve
    bool tec_e_pr;     // the TEC, E and PR curves
    int r10;           // [R10]: 0 absent, 3 reals, 4 with the automatic-metallurgy switch
    bool r11;          // metallurgy 4 .. 7
    bool r12;          // metallurgy 8 .. 10
    bool r13_15;       // codes, mechanics, strength factors
    bool r16;          // composition
    bool text, binary; // the forms the layout exists in
    int gap;           // characters between the number and the name of a text [R3] or [R4]
    bool fs_one_read;  // text: all flow-stress points in one read, which takes a line also for none
    bool count_driven; // the loader reads the material count of [R2], not to the end of the file
};

inline void PrintTo(const OldLayoutFile& f, std::ostream* os) {
    *os << f.what;
}

// clang-format off
inline const OldLayoutFile kV3_01 {"v3_01",  f32(3.01),  3, false, false, false, 0, false, false, false, false, true,  false, 0, true,  true};
inline const OldLayoutFile kV3_2  {"v3_2",   f32(3.2),   3, false, false, false, 0, false, false, false, false, false, true,  4, false, true};
inline const OldLayoutFile kV4_82 {"v4_82",  f32(4.82),  4, false, false, true,  0, false, false, false, false, false, true,  4, false, true};
inline const OldLayoutFile kV4_83 {"v4_83",  f32(4.83),  4, false, true,  true,  0, false, false, false, false, false, true,  4, false, true};
inline const OldLayoutFile kV7_02 {"v7_02",  f32(7.02),  4, false, true,  true,  0, false, false, false, false, true,  true,  4, false, true};
inline const OldLayoutFile kV7_8  {"v7_8",   f32(7.8),   4, false, true,  true,  3, true,  false, false, false, true,  true,  4, false, true};
inline const OldLayoutFile kV8_0  {"v8_0",   f32(8.0),   4, false, true,  true,  3, true,  true,  false, false, true,  true,  4, false, false};
inline const OldLayoutFile kV9_87 {"v9_87",  f32(9.87),  4, false, true,  true,  3, true,  true,  true,  false, true,  true,  4, false, false};
inline const OldLayoutFile kV10_7 {"v10_7",  f32(10.7),  4, true,  true,  true,  3, true,  true,  true,  false, true,  true,  4, false, false};
inline const OldLayoutFile kV10_75{"v10_75", f32(10.75), 4, true,  true,  true,  3, true,  true,  true,  true,  true,  true,  4, false, false};
inline const OldLayoutFile kV10_8 {"v10_8",  f32(10.8),  4, true,  true,  true,  4, true,  true,  true,  true,  true,  true,  4, false, false};
// clang-format on

// The four bytes of a little-endian I4, to patch a count into a fixture.
inline std::string le32(int32_t v) {
    std::string b;
    for (int k = 0; k < 4; ++k)
        b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
    return b;
}

inline OldLayoutFile with_version(OldLayoutFile f, double version, const char* what) {
    f.version = version;
    f.what = what;
    return f;
}

// The two-column curves in file order, those of the layout only.
inline std::vector<int> pair_curves(const OldLayoutFile& f) {
    std::vector<int> k = {CURVE_TC, CURVE_HC, CURVE_MD};
    if (f.re_sc) k.insert(k.end(), {CURVE_RE, CURVE_SC});
    k.push_back(CURVE_R);
    if (f.rc) k.push_back(CURVE_RC);
    if (f.tec_e_pr) k.insert(k.end(), {CURVE_TEC, CURVE_E, CURVE_PR});
    return k;
}

// Sample values of material m; every value is exact in the six digits of the text form.
inline int sample_count(int m, int k) {
    return k == CURVE_FS ? m % 3 : (k + m) % 3; // 0, 1 or 2 points
}
inline CurvePoint sample_point(int m, int k, int j) {
    return {20.0 * j, k + 0.5 * j + m};
}
inline FlowStressPoint sample_flow(int m, int j) {
    return {100.0 * j, 500.0 + m, 0.125 * j, 0.25, 0.0625};
}
inline double sample_constant(int m, int i) {
    const double base[] = {700, 1400, 1500, 250};
    return base[i - 1] + m;
}
inline double sample_metallurgy(int m, int i) {
    return m + 0.25 * i;
}
inline int sample_code(int m, int i) {
    return 10 * i + m;
}
inline double sample_mechanics(int m, int i) {
    return 200.0 + i + m;
}
inline double sample_strength(int i) {
    return 0.5 + 0.125 * i;
}
inline double sample_composition(int m, int i) {
    return i + m / 4.0;
}
inline std::string sample_name(int m) {
    return "  Mat-" + std::to_string(m); // stored with leading blanks
}
inline int sample_id(int m) {
    return 1000 + m;
}

struct FixtureShape {
    int header_materials = 5; // the material count of [R2]
    int file_materials = 5;   // the materials the file holds
    int next_id = 1234;
};

// A fixture and the places to cut it: after [R2], and inside each material (after its [R5]).
struct Fixture {
    std::string bytes;
    std::size_t after_header = 0;
    std::vector<std::size_t> inside; // inside[m - 1]: a cut inside material m
};

inline Fixture binary_fixture(const OldLayoutFile& f, FixtureShape shape = {}) {
    Records r;
    Fixture out;
    r.r8(f.version).end();
    r.i4(2).i4(shape.header_materials).i4(shape.next_id).end();
    out.after_header = r.bytes().size();
    r.i4(3).text("  Steels", 128).end();
    r.i4(2).text("Coated", 128).end();
    for (int m = 1; m <= shape.file_materials; ++m) {
        r.i4(sample_id(m)).text(sample_name(m), 128).end();
        for (int i = 1; i <= f.constants; ++i)
            r.r8(sample_constant(m, i));
        r.end();
        out.inside.push_back(r.bytes().size());
        for (const int k : pair_curves(f)) {
            const int n = sample_count(m, k);
            r.i4(n).end();
            for (int j = 1; j <= n; ++j)
                r.i4(j).r8(sample_point(m, k, j).t).r8(sample_point(m, k, j).value);
            r.end(); // an empty record for a curve without points
        }
        const int n = sample_count(m, CURVE_FS);
        r.i4(n).end();
        for (int j = 1; j <= n; ++j) {
            const FlowStressPoint p = sample_flow(m, j);
            r.i4(j).r8(p.t).r8(p.c).r8(p.b).r8(p.n).r8(p.m).end();
        }
        if (f.r10 >= 3) {
            r.r8(sample_metallurgy(m, 1)).r8(sample_metallurgy(m, 2)).r8(sample_metallurgy(m, 3));
            if (f.r10 == 4) r.i4(1);
            r.end();
        }
        if (f.r11)
            r.r8(sample_metallurgy(m, 4))
                .r8(sample_metallurgy(m, 5))
                .r8(sample_metallurgy(m, 6))
                .r8(sample_metallurgy(m, 7))
                .end();
        if (f.r12)
            r.r8(sample_metallurgy(m, 8)).r8(sample_metallurgy(m, 9)).r8(sample_metallurgy(m, 10)).end();
        if (f.r13_15) {
            for (int i = 1; i <= 6; ++i)
                r.i4(sample_code(m, i));
            r.end();
            r.r8(sample_mechanics(m, 1))
                .r8(sample_mechanics(m, 2))
                .r8(sample_mechanics(m, 3))
                .r8(sample_mechanics(m, 4))
                .end();
            r.r8(sample_strength(1)).r8(sample_strength(2)).r8(sample_strength(3)).end();
        }
        if (f.r16) {
            for (int i = 1; i <= 7; ++i)
                r.r8(sample_composition(m, i));
            r.end();
        }
    }
    out.bytes = r.bytes();
    return out;
}

inline std::string e14(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%14.6E", v);
    return b;
}
inline std::string i6(int v) {
    char b[32];
    std::snprintf(b, sizeof b, "%6d", v);
    return b;
}

inline Fixture text_fixture(const OldLayoutFile& f, FixtureShape shape = {}) {
    Fixture out;
    std::string& t = out.bytes;
    auto line = [&](const std::string& l) { t += l + "\r\n"; };
    // Characters between the number and the name that the reader must pass over.
    const std::string gap = std::string("#7,x").substr(0, static_cast<std::size_t>(f.gap));
    auto named = [&](int number, const std::string& name) {
        std::string n = name;
        n.resize(128, ' ');
        line(i6(number) + gap + n);
    };
    char version[16];
    std::snprintf(version, sizeof version, "%5.2f", f.version);
    line(version);
    line(i6(2) + i6(shape.header_materials) + i6(shape.next_id));
    out.after_header = t.size();
    named(3, "  Steels");
    named(2, "Coated");
    for (int m = 1; m <= shape.file_materials; ++m) {
        named(sample_id(m), sample_name(m));
        std::string l;
        for (int i = 1; i <= f.constants; ++i)
            l += e14(sample_constant(m, i));
        line(l);
        out.inside.push_back(t.size());
        for (const int k : pair_curves(f)) {
            const int n = sample_count(m, k);
            line(i6(n));
            if (n == 0) line("");
            if (f.fs_one_read) { // the oldest form: the points of a curve on one line
                l.clear();
                for (int j = 1; j <= n; ++j)
                    l += i6(j) + e14(sample_point(m, k, j).t) + e14(sample_point(m, k, j).value);
                if (n > 0) line(l);
            } else {
                for (int j = 1; j <= n; ++j)
                    line(i6(j) + e14(sample_point(m, k, j).t) + e14(sample_point(m, k, j).value));
            }
        }
        const int n = sample_count(m, CURVE_FS);
        line(i6(n));
        l.clear();
        for (int j = 1; j <= n; ++j) {
            const FlowStressPoint p = sample_flow(m, j);
            const std::string group = i6(j) + e14(p.t) + e14(p.c) + e14(p.b) + e14(p.n) + e14(p.m);
            if (f.fs_one_read)
                l += group;
            else
                line(group);
        }
        if (f.fs_one_read) line(l); // one read of all groups, an empty line for none
        if (f.r10 >= 3)
            line(e14(sample_metallurgy(m, 1)) + e14(sample_metallurgy(m, 2)) + e14(sample_metallurgy(m, 3)) +
                 (f.r10 == 4 ? i6(1) : ""));
        if (f.r11)
            line(e14(sample_metallurgy(m, 4)) + e14(sample_metallurgy(m, 5)) + e14(sample_metallurgy(m, 6)) +
                 e14(sample_metallurgy(m, 7)));
        if (f.r12)
            line(e14(sample_metallurgy(m, 8)) + e14(sample_metallurgy(m, 9)) + e14(sample_metallurgy(m, 10)));
        if (f.r13_15) {
            l.clear();
            for (int i = 1; i <= 6; ++i)
                l += i6(sample_code(m, i));
            line(l);
            line(e14(sample_mechanics(m, 1)) + e14(sample_mechanics(m, 2)) + e14(sample_mechanics(m, 3)) +
                 e14(sample_mechanics(m, 4)));
            line(e14(sample_strength(1)) + e14(sample_strength(2)) + e14(sample_strength(3)));
        }
        if (f.r16) {
            l.clear();
            for (int i = 1; i <= 7; ++i)
                l += e14(sample_composition(m, i));
            line(l);
        }
    }
    return out;
}

// The store a fixture loads into: the reset state with what the layout holds of materials 1 .. n,
// names left-aligned, two categories of 3 and 2 whose last one ends at material n.
inline std::unique_ptr<MaterialDb> expected_store(const OldLayoutFile& f, int n, int next_id = 1234,
                                                  bool auto_switch = true) {
    auto db = std::make_unique<MaterialDb>();
    reset_material_db(*db);
    db->DB_CATEGORY_COUNT = 2;
    db->DB_CATEGORY_NAMES(1) = "Steels";
    db->DB_CATEGORY_NAMES(2) = "Coated";
    db->DB_CATEGORY_LAST(1) = std::min(3, n);
    db->DB_CATEGORY_LAST(2) = n;
    db->DB_MATERIAL_COUNT = n;
    db->DB_NEXT_ID = next_id;
    for (int m = 1; m <= n; ++m) {
        db->DB_MATERIAL_IDS(m) = sample_id(m);
        db->DB_MATERIAL_NAMES(m) = "Mat-" + std::to_string(m);
        for (int i = 1; i <= f.constants; ++i)
            db->DB_CONSTANTS(m, i) = sample_constant(m, i);
        for (const int k : pair_curves(f)) {
            db->DB_CURVE_COUNTS(m, k) = sample_count(m, k);
            for (int j = 1; j <= sample_count(m, k); ++j)
                db->DB_CURVES(m).pairs(j, k) = sample_point(m, k, j);
        }
        db->DB_CURVE_COUNTS(m, CURVE_FS) = sample_count(m, CURVE_FS);
        for (int j = 1; j <= sample_count(m, CURVE_FS); ++j)
            db->DB_CURVES(m).flow(j) = sample_flow(m, j);
        for (int i = 1; i <= 10; ++i) {
            const bool held = (i <= 3 && f.r10 >= 3) || (i >= 4 && i <= 7 && f.r11) || (i >= 8 && f.r12);
            if (held) db->DB_METALLURGY(m, i) = sample_metallurgy(m, i);
        }
        if (f.r10 == 4 && auto_switch) db->DB_AUTO_METALLURGY(m) = 1;
        if (f.r13_15) {
            for (int i = 1; i <= 6; ++i)
                db->DB_CODES(m, i) = sample_code(m, i);
            for (int i = 1; i <= 4; ++i)
                db->DB_MECHANICS(m, i) = sample_mechanics(m, i);
            for (int i = 1; i <= 3; ++i)
                db->DB_STRENGTH_FACTORS(m, i) = sample_strength(i);
        }
        if (f.r16)
            for (int i = 1; i <= 7; ++i)
                db->DB_COMPOSITION(m, i) = sample_composition(m, i);
    }
    return db;
}

} // namespace kv::test
