// The FORMING entry: every mode loads the job first (these jobs have no mesh, so the load ends there
// with the mesh status) and writes nothing; the companion file replaces profiles and durations.
#include "dat_builder.h"
#include "forming/forming.h"
#include "forming/solver_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using namespace forming_test;
using namespace kv::forming;

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

using FormingEntry = JobFolder;

TEST_F(FormingEntry, EveryModeLoadsFirstAndWritesNothingItCannotServe) {
    struct Case {
        int32_t mode, weld;
        bool data_file;
        int32_t status;
    };
    const Case cases[] = {
        {8, 1, true, FORMING_MESH_UNREADABLE},       {0, 1, true, FORMING_MESH_UNREADABLE},
        {1, 1, true, FORMING_MESH_UNREADABLE},       {3, 1, true, FORMING_MESH_UNREADABLE},
        {9, 2, true, FORMING_MESH_UNREADABLE},       {9, 1, true, FORMING_MESH_UNREADABLE},
        {8, 1, false, FORMING_DATA_FILE_UNREADABLE}, {1, 1, false, FORMING_DATA_FILE_UNREADABLE},
        {9, 2, false, FORMING_DATA_FILE_UNREADABLE},
    };
    const std::string dat = render(build_records(DatSpec{}), true);
    for (const Case& c : cases) {
        fs::remove(dir_ / "job.dat");
        if (c.data_file) write_dat(dat);
        const std::set<std::string> before = files_in(dir_);
        FormingCall call{base_};
        call.mode = c.mode;
        call.weld = c.weld;
        call.element_field[0] = 7.0;
        EXPECT_EQ(call.run(), c.status) << "mode " << c.mode;
        EXPECT_EQ(files_in(dir_), before) << "mode " << c.mode;
        EXPECT_EQ(call.element_field[0], 7.0) << "mode " << c.mode;
        EXPECT_EQ(SOLVER_STATE.TOOL_COUNT, c.data_file ? 2 : 0) << "mode " << c.mode;
    }
}

TEST_F(FormingEntry, MissingWordsAreRefused) {
    write_dat(render(build_records(DatSpec{}), false));
    FormingCall call{base_};
    const int32_t mode = 8, method = 1, weld = 1, threads = 0;
    const double hold = 0.0, version = 11.6;
    int32_t status = 0;
    FORMING(nullptr, 256, call.folder.data(), 256, &mode, &method, &status, &call.elements, &call.nodes,
            call.element_field, &call.word11, &weld, &hold, &version, &threads);
    EXPECT_EQ(status, FORMING_DATA_FILE_UNREADABLE);
    status = 0;
    FORMING(base_.data(), 256, call.folder.data(), 256, &mode, &method, &status, &call.elements, &call.nodes,
            call.element_field, &call.word11, &weld, nullptr, &version, &threads);
    EXPECT_EQ(status, FORMING_DATA_FILE_UNREADABLE);
    FORMING(base_.data(), 256, call.folder.data(), 256, &mode, &method, nullptr, &call.elements, &call.nodes,
            call.element_field, &call.word11, &weld, &hold, &version, &threads); // nothing to report to
}

TEST_F(FormingEntry, TheDataFileVersionOfTheCallerGatesTheLoad) {
    write_dat(render(build_records(DatSpec{}), false));
    FormingCall call{base_};
    call.version = 11.7;
    EXPECT_EQ(call.run(), FORMING_DATA_FILE_TOO_OLD);
    call.version = 11.6;
    EXPECT_EQ(call.run(), FORMING_MESH_UNREADABLE);
}

TEST_F(FormingEntry, ABaseNameEndsAtItsBlanksOrAtAZero) {
    write_dat(render(build_records(DatSpec{}), false));
    std::string with_zero = (dir_ / "job").string();
    with_zero += '\0';
    with_zero += "garbage";
    with_zero.resize(256, 'x');
    for (const std::string& base : {base_, with_zero}) {
        FormingCall call{base};
        EXPECT_EQ(call.run(), FORMING_MESH_UNREADABLE);
        EXPECT_EQ(SOLVER_STATE.TOOL_COUNT, 2);
    }
}

// Companion files: tool count, then per tool its point count and points, then five durations.
struct Daz {
    std::string bytes;
    void record(const std::string& payload) {
        put32(bytes, static_cast<uint32_t>(payload.size()));
        bytes += payload;
        put32(bytes, static_cast<uint32_t>(payload.size()));
    }
    static std::string i4(int32_t v) {
        std::string s;
        put32(s, static_cast<uint32_t>(v));
        return s;
    }
    static std::string r8(double v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }
    void point(int32_t k, double t, double x, double y) { record(i4(k) + r8(t) + r8(x) + r8(y)); }
    void durations(const double (&d)[5]) { record(r8(d[0]) + r8(d[1]) + r8(d[2]) + r8(d[3]) + r8(d[4])); }
};

class CompanionFile : public JobFolder {
  protected:
    void SetUp() override {
        JobFolder::SetUp();
        write_dat(render(build_records(DatSpec{}), false));
    }
    int32_t load(int32_t entry_status) {
        FormingCall call{base_};
        call.status = entry_status;
        return call.run();
    }
};

TEST_F(CompanionFile, ReplacesProfilesAndDurationsWhenAskedFor) {
    Daz daz;
    daz.record(Daz::i4(2));
    for (int t = 1; t <= 2; ++t) {
        daz.record(Daz::i4(3) + "extra bytes are skipped");
        for (int k = 1; k <= 3; ++k)
            daz.point(k, 12.3456789 * k, 100.0 * t, -2000.123456789 * k);
    }
    daz.durations({40.0, 200.0, 100.0, 0.0, 0.0});
    write_file(dir_ / "job.daz", daz.bytes);

    EXPECT_EQ(load(0), FORMING_MESH_UNREADABLE); // not asked for: the data file's values
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(s.TOOL_PROFILE_COUNT(1), 2);
    EXPECT_DOUBLE_EQ(s.PHASE_DURATIONS(2), 0.1);

    EXPECT_EQ(load(FORMING_REQUEST_DAZ), FORMING_MESH_UNREADABLE);
    ASSERT_EQ(s.TOOL_COUNT, 2);
    for (int t = 1; t <= 2; ++t) {
        ASSERT_EQ(s.TOOL_PROFILE_COUNT(t), 3);
        EXPECT_EQ(s.TOOL_PROFILES(1, 1, t), 12.3457);
        EXPECT_EQ(s.TOOL_PROFILES(2, 3, t), 100.0 * t);
        EXPECT_EQ(s.TOOL_PROFILES(3, 2, t), -4000.25);
        EXPECT_EQ(s.TOOL_POINT_COUNT(t), 3); // contours stay the data file's
    }
    const double want[] = {0.04, 0.2, 0.1, 0.0, 0.0};
    for (int k = 1; k <= 5; ++k)
        EXPECT_DOUBLE_EQ(s.PHASE_DURATIONS(k), want[k - 1]) << k;
    EXPECT_EQ(s.NEW_TIME, 0.04 + 0.2 + 0.1 + 0.0 + 0.0);
    EXPECT_DOUBLE_EQ(s.NEW_TIME, 0.34);
}

TEST_F(CompanionFile, StopsAtItsEndOrAtACountBeyondTheAreas) {
    const double data_file_hold = 0.05; // of the data file, in s
    struct Case {
        const char* what;
        int32_t tools, points;
        bool durations;
        int32_t want_tools, want_points; // of tool 1 after the load
        double want_hold;
    };
    const Case cases[] = {
        {"ends after the profiles", 2, 3, false, 2, 3, data_file_hold},
        {"more tools than the data file", 3, 1, true, 3, 1, 0.1},
        {"21 tools", 21, 1, true, 2, 2, data_file_hold},
        {"51 profile points", 1, 51, true, 1, 2, data_file_hold},
        {"a negative point count", 1, -1, true, 1, 2, data_file_hold},
        {"no points", 1, 0, true, 1, 0, 0.1},
    };
    for (const Case& c : cases) {
        Daz daz;
        daz.record(Daz::i4(c.tools));
        for (int t = 1; t <= c.tools; ++t) {
            daz.record(Daz::i4(c.points));
            for (int k = 1; k <= c.points; ++k)
                daz.point(k, 1.0 * k, 1.0, 2.0);
        }
        if (c.durations) daz.durations({40.0, 200.0, 100.0, 0.0, 0.0});
        write_file(dir_ / "job.daz", daz.bytes);
        EXPECT_EQ(load(FORMING_REQUEST_DAZ), FORMING_MESH_UNREADABLE) << c.what;
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.TOOL_COUNT, c.want_tools) << c.what;
        EXPECT_EQ(s.TOOL_PROFILE_COUNT(1), c.want_points) << c.what;
        EXPECT_DOUBLE_EQ(s.PHASE_DURATIONS(3), c.want_hold) << c.what;
        EXPECT_EQ(s.TOOL_PROFILES.misses(), 0) << c.what;
    }
    // Extra tools get profiles but no contour and no loading kind.
    EXPECT_EQ(SOLVER_STATE.TOOL_POINT_COUNT(3), 0);

    fs::remove(dir_ / "job.daz");
    EXPECT_EQ(load(FORMING_REQUEST_DAZ), FORMING_MESH_UNREADABLE);
    EXPECT_EQ(SOLVER_STATE.TOOL_PROFILE_COUNT(1), 2);
    EXPECT_DOUBLE_EQ(SOLVER_STATE.PHASE_DURATIONS(3), data_file_hold);
}

} // namespace
