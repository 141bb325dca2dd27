#pragma once
// A small data file of the current layout built record by record, in either form, with the counts
// and numbers a test wants (also beyond the solver's capacities), and a temporary job folder.
#include "forming/forming.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace forming_test {

namespace fs = std::filesystem;

struct Text {
    std::string s;
    int length; // bytes of the field in the unformatted form
};
using Val = std::variant<int32_t, double, Text>;

// One record: its number in the layout and its values; a points record puts `per_line` values on
// each line of the text form (0: all on one line).
struct Rec {
    int id;
    std::vector<Val> v;
    int per_line = 0;
};

struct DatSpec {
    double version = 11.6;
    int32_t geometry_method = 1;
    int32_t objects = 2;
    int32_t outline_points = 3;
    int32_t density_points = 1;
    int32_t blocks = 2;
    int32_t block_marker = 1; // the object count of a block model
    int32_t tools = 2;
    std::vector<int32_t> tool_numbers = {1, 2};
    int32_t tool_points = 3;
    int32_t profile_points = 2;
    int32_t pulses = 1;
    int32_t contact_entries = 2;
    int32_t materials = 2;
    int32_t curve_points = 2; // of every pair curve
    int32_t flow_points = 2;
    int32_t workpieces = 2;
    double time_step_squeeze = 0.0001;  // ms
    bool two_procedure_records = false; // the earlier layout of the procedure settings
};

// Values the builder writes, for the checks.
inline double outline_value(int object, int point, int k) {
    return k == 1 ? point : k == 2 ? 10.0 * object + point : 0.5 * point;
}
inline double tool_x(int point) {
    const double x[] = {0.0, -0.0000005, 0.000002};
    return point <= 3 ? x[point - 1] : 1.0 * point;
}
inline double profile_time(int point) {
    return 12.3456789 * point;
}

inline std::vector<Rec> build_records(const DatSpec& d) {
    std::vector<Rec> r;
    auto I = [](int32_t v) { return Val(v); };
    auto R = [](double v) { return Val(v); };
    r.push_back({1, {R(d.version)}});
    r.push_back({2, {Val(Text{"Problem id", 256})}});
    r.push_back({3, {Val(Text{"", 256})}});
    r.push_back({4, {I(d.geometry_method), I(1), I(0), I(4)}});
    if (d.geometry_method == 0) {
        r.push_back({5, {I(d.block_marker)}});
        r.push_back({6, {I(d.blocks)}});
        for (int b = 1; b <= d.blocks; ++b) {
            r.push_back({7, {I(b), I(1), I(4), I(3), R(1.0), I(2)}});
            Rec corners{8, {}, 3};
            for (int c = 1; c <= 4; ++c)
                corners.v.insert(corners.v.end(), {I(c), R(c * 1.5), R(b * 2.0)});
            r.push_back(corners);
        }
    } else {
        r.push_back({82, {I(d.objects), I(1500), I(0), I(0), R(0.0)}});
        for (int i = 1; i <= d.objects; ++i) {
            r.push_back({83,
                         {I(i), I(i == 1 ? 1 : 2), I(i), I(i + 1), I(0), R(400.0 + i), R(500.0 + i), R(1.0),
                          R(20.0), I(0), R(1.0), I(1), R(600.0 + i), I(1)}});
            r.push_back({84,
                         {I(d.outline_points), I(1), I(0), I(0), I(0), I(0), R(0.0), R(0.0), R(0.0), R(0.0),
                          R(0.0), R(0.0), R(0.0)}});
            Rec points{85, {}, 3};
            for (int j = 1; j <= d.outline_points; ++j)
                for (int k = 1; k <= 3; ++k)
                    points.v.push_back(R(outline_value(i, j, k)));
            r.push_back(points);
        }
        r.push_back({86, {I(d.density_points)}});
        Rec density{87, {}, 4};
        for (int j = 1; j <= d.density_points; ++j)
            density.v.insert(density.v.end(), {R(1.0), R(2.0), R(3.0), R(4.0)});
        r.push_back(density);
    }
    r.push_back({9, {I(d.tools), I(2), R(1.0), R(2.0), R(3.0), R(4.0), R(5.0), R(6.0)}});
    for (int pass = 1; pass <= d.tools; ++pass) {
        const int32_t t = pass <= static_cast<int>(d.tool_numbers.size()) ? d.tool_numbers[pass - 1] : pass;
        r.push_back({10, {I(t)}});
        r.push_back({11, {I(d.tool_points)}});
        Rec contour{12, {}, 3};
        for (int j = 1; j <= d.tool_points; ++j)
            contour.v.insert(contour.v.end(), {I(j), R(tool_x(j)), R(5.0 * j + t)});
        r.push_back(contour);
        r.push_back({13, {I(2), R(0.3), R(0.5), R(0.0), R(0.0), R(0.0)}});
        r.push_back({14, {I(t == 1 ? 1 : 2), I(d.profile_points), R(100.0), R(200.0), I(1), R(0.0)}});
        for (int k = 1; k <= d.profile_points; ++k)
            r.push_back({15, {I(k), R(profile_time(k)), R(3000.0), R(-1234.56789 * t)}});
        if (t < 2) {
            r.push_back({74, {I(1), R(1.0), R(2.0), R(3.0)}});
            r.push_back({75, {I(d.pulses), I(1)}});
            for (int p = 1; p <= d.pulses; ++p) {
                r.push_back({76, {I(2), R(1.0), R(2.0), R(3.0), R(4.0)}});
                for (int q = 1; q <= 2; ++q)
                    r.push_back({77, {I(q), R(q * 1.0), R(8.5)}});
            }
        }
    }
    r.push_back({16, {R(200.0), R(100.0), R(50.0), I(1), R(20.0), R(10.0)}});
    r.push_back({17, {I(2), R(d.time_step_squeeze)}});
    r.push_back({18, {I(5), R(0.5)}});
    r.push_back({19, {I(3), R(1.0), I(0), R(2.0), I(0), R(3.0)}});
    r.push_back({20, {I(1), R(1.0)}});
    r.push_back({21, {I(1), R(0.01)}});
    r.push_back({22, {I(1), R(0.02)}});
    r.push_back({23, {I(1), R(0.005), I(1), I(1), I(0)}});
    r.push_back({24, {I(1), I(0), R(0.0), I(0), I(0), I(0), I(1), I(3), I(2), I(0)}});
    r.push_back({25, {R(10.0), R(25.0), R(1.0), R(2.0), R(3.0), R(4.0), R(5.0), R(6.0)}});
    if (d.two_procedure_records) {
        r.push_back({26, {I(1), I(2), I(3), I(4), I(5), I(6)}});
        r.push_back({27, {I(1), I(2), I(3), I(4), I(5)}});
    } else {
        r.push_back({26, {I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9)}});
        r.push_back({27, {I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8)}});
        Rec procedure{28, {}};
        for (int k = 1; k <= 11; ++k)
            procedure.v.push_back(R(k * 0.5));
        r.push_back(procedure);
    }
    r.push_back({29, {I(d.contact_entries), I(1)}});
    for (int k = 1; k <= d.contact_entries; ++k)
        r.push_back({30, {I(-k)}});
    r.push_back({31, {I(d.materials)}});
    for (int m = 1; m <= d.materials; ++m) {
        r.push_back({32, {I(1000 + m), Val(Text{"Steel " + std::to_string(m), 128})}});
        r.push_back({33, {R(700.0), R(1450.0 + m), R(1500.0), R(270000.0)}});
        for (int curve = 1; curve <= 10; ++curve) {
            r.push_back({34, {I(d.curve_points)}});
            Rec points{35, {}, 3};
            // The Young's modulus in GPa is 210 at every point.
            const double value = curve == 10 ? 0.3 : curve * 1.0;
            for (int k = 1; k <= d.curve_points; ++k)
                points.v.insert(points.v.end(),
                                {I(k), R(20.0 * k), R(curve == 9 ? 210.0 : value - 0.001 * k)});
            r.push_back(points);
        }
        r.push_back({54, {I(d.flow_points)}});
        for (int k = 1; k <= d.flow_points; ++k)
            r.push_back({55, {I(k), R(100.0 * k), R(500.0 + m), R(0.01), R(0.2), R(0.05)}});
        Rec metallurgy{56, {}};
        for (int k = 1; k <= 10; ++k)
            metallurgy.v.push_back(R(k * 1.0));
        r.push_back(metallurgy);
        r.push_back({57, {I(1), I(2), I(3), I(4), I(5), I(6)}});
        r.push_back({58, {R(1.0), R(2.0), R(3.0), R(4.0)}});
        r.push_back({59, {R(1.0), R(2.0), R(3.0)}});
        r.push_back({60, {R(1.0), R(2.0), R(3.0), R(4.0), R(5.0), R(6.0), R(7.0)}});
    }
    r.push_back({61, {I(d.workpieces), Val(Text{"Task 7", 128})}});
    for (int w = 1; w <= d.workpieces; ++w)
        r.push_back({62, {I(w + 1)}});
    r.push_back({63, {I(1), I(0), I(2), I(0), I(1), I(0), I(0), I(0), I(0)}});
    // The sheet-stack records that the solver never reads.
    r.push_back({64, {I(25), I(24), I(0), I(0), I(0), I(0), R(0.0)}});
    r.push_back({65, {R(1.0), R(12.0), R(0.0)}});
    return r;
}

inline std::string number_text(const Val& v) {
    char buf[40];
    if (const auto* i = std::get_if<int32_t>(&v)) {
        std::snprintf(buf, sizeof buf, "%6d", *i);
        return buf;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        std::snprintf(buf, sizeof buf, " %.17g", *d);
        return buf;
    }
    return "    " + std::get<Text>(v).s;
}

inline std::string record_text(const Rec& rec) {
    if (rec.id == 2 || rec.id == 3) return std::get<Text>(rec.v[0]).s + "\r\n";
    std::string out;
    for (std::size_t k = 0; k < rec.v.size(); ++k) {
        if (rec.per_line > 0 && k > 0 && k % static_cast<std::size_t>(rec.per_line) == 0) out += "\r\n";
        out += number_text(rec.v[k]);
    }
    return out + "\r\n";
}

inline void put32(std::string& b, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b += static_cast<char>((v >> (8 * k)) & 0xFF);
}

inline std::string record_binary(const Rec& rec) {
    std::string payload;
    for (const Val& v : rec.v) {
        if (const auto* i = std::get_if<int32_t>(&v)) {
            put32(payload, static_cast<uint32_t>(*i));
        } else if (const auto* d = std::get_if<double>(&v)) {
            payload.append(reinterpret_cast<const char*>(d), sizeof(double));
        } else {
            std::string t = std::get<Text>(v).s;
            t.resize(static_cast<std::size_t>(std::get<Text>(v).length), ' ');
            payload += t;
        }
    }
    std::string out;
    put32(out, static_cast<uint32_t>(payload.size()));
    out += payload;
    put32(out, static_cast<uint32_t>(payload.size()));
    return out;
}

// The first `count` records (all when negative) in one form.
inline std::string render(const std::vector<Rec>& recs, bool binary, int count = -1) {
    std::string out;
    const std::size_t n = count < 0 ? recs.size() : static_cast<std::size_t>(count);
    for (std::size_t k = 0; k < n && k < recs.size(); ++k)
        out += binary ? record_binary(recs[k]) : record_text(recs[k]);
    return out;
}

// The position after the last record with number `id` (0 when there is none).
inline int after_last(const std::vector<Rec>& recs, int id) {
    int at = 0;
    for (std::size_t k = 0; k < recs.size(); ++k)
        if (recs[k].id == id) at = static_cast<int>(k) + 1;
    return at;
}

using kv_test::read_file;
using kv_test::write_file;

// A blank-padded 256-character field.
inline std::string field(const std::string& text) {
    std::string f = text;
    f.resize(256, ' ');
    return f;
}

// The words of one FORMING call.
struct FormingCall {
    std::string base;
    std::string folder = field(".");
    int32_t mode = 8, method = 1, status = 0, elements = 1, nodes = 1, word11 = 0, weld = 1, threads = 0;
    double element_field[1] = {0.0};
    double hold_ms = 0.0, version = 11.6;
    int32_t run() {
        FORMING(base.data(), 256, folder.data(), 256, &mode, &method, &status, &elements, &nodes,
                element_field, &word11, &weld, &hold_ms, &version, &threads);
        return status;
    }
};

// A fresh folder for the job "job" of a test.
class JobFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("kv_forming_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(dir_); // left by a killed run under a process number now used again
        fs::create_directories(dir_);
        base_ = field((dir_ / "job").string());
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write_dat(const std::string& bytes) { write_file(dir_ / "job.dat", bytes); }

    fs::path dir_;
    std::string base_;
};

} // namespace forming_test
