// The element stresses of the deformation solver's state file, which the engine takes for the contact
// pressure of the interface layers: a file of all fifteen records built byte by byte, and the forms
// that hold no stresses (a file that ends early, counts that do not agree), whose positions and
// contacts still read.
#include "results/deformed_geometry.h"

#include "platform/records/binary_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int NODES = 2, ELEMENTS = 2;

// The state file of two nodes and two elements, no tools; `last` the final record written and
// `stress_count` the element count of record 14.
void write_state(const std::string& path, int last, int stress_count) {
    kv::RecordWriter w(path);
    auto record = [&](int r, auto fill) {
        if (r > last) return;
        fill();
        w.end_record();
    };
    record(1, [&] { w.put(0.0).put(1.0).put(2.0).put(3.0); });
    record(2, [&] { w.put(int32_t{0}).put(int32_t{1}).put(int32_t{0}).put(0.0).put(-2500.0); });
    record(4, [&] { w.put(int32_t{NODES}); });
    record(5, [&] {
        for (int32_t n = 1; n <= NODES; ++n)
            w.put(n).put(int32_t{0}).put(int32_t{2}).put(int32_t{0}).put(int32_t{0}).put(int32_t{0}).put(0.0);
    });
    record(6, [&] { w.put(int32_t{NODES}); });
    record(7, [&] {
        for (int32_t n = 1; n <= NODES; ++n)
            w.put(n).put(0.0).put(0.0);
    });
    record(8, [&] { w.put(int32_t{ELEMENTS}); });
    record(9, [&] {
        for (int32_t k = 1; k <= ELEMENTS; ++k)
            w.put(k).put(0.1).put(0.2).put(0.3).put(0.4).put(0.5);
    });
    record(10, [&] { w.put(int32_t{ELEMENTS}); });
    // Record 11 is a record per element: flow stress, press-direction stress, mean stress.
    if (last >= 11) {
        w.put(int32_t{1}).put(155.0).put(-480.5).put(-300.0);
        w.end_record();
        w.put(int32_t{2}).put(155.0).put(12.25).put(4.0);
        w.end_record();
    }
    record(12, [&] { w.put(int32_t{NODES}); });
    record(13, [&] {
        for (int32_t n = 1; n <= NODES; ++n)
            w.put(n).put(0.0).put(-1250.0);
    });
    record(14, [&] { w.put(int32_t{stress_count}); });
    record(15, [&] {
        for (int32_t k = 1; k <= ELEMENTS; ++k)
            w.put(k).put(-10.0 * k).put(-480.5 * k).put(-5.0).put(1.5).put(7.0);
    });
    ASSERT_EQ(w.commit(), kv::IO_OK);
}

TEST(StateStresses, ReadWithTheContactsOrLeftOutWhole) {
    const fs::path dir = fs::temp_directory_path() / ("kv_state_stress_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "job.lsg").string();
    struct Case {
        const char* name;
        int last;
        int stress_count;
        bool stresses;
    };
    const Case cases[] = {
        {"all fifteen records", 15, ELEMENTS, true},
        {"ends after the contacts", 5, ELEMENTS, false},
        {"ends after the element values", 11, ELEMENTS, false},
        {"stresses of another element count", 15, ELEMENTS + 1, false},
    };
    for (const Case& c : cases) {
        write_state(path, c.last, c.stress_count);
        kv::ResultFile file;
        ASSERT_EQ(file.open(path, true), kv::IO_OK) << c.name;
        kv::DeformedGeometry g;
        ASSERT_EQ(kv::read_deformed_geometry(file, NODES, true, g), kv::READ_DONE) << c.name;
        EXPECT_TRUE(g.has_contacts) << c.name;
        EXPECT_EQ(g.press_second, -2500.0) << c.name;
        ASSERT_EQ(g.has_stresses, c.stresses) << c.name;
        if (!c.stresses) {
            EXPECT_TRUE(g.press_stress.empty() && g.element_stress.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(g.press_stress.size(), 2u);
        EXPECT_EQ(g.press_stress[0], -480.5);
        EXPECT_EQ(g.press_stress[1], 12.25);
        ASSERT_EQ(g.element_stress.size(), 10u);
        EXPECT_EQ(g.element_stress[1], -480.5);
        EXPECT_EQ(g.element_stress[5 + 1], -961.0);
        EXPECT_EQ(g.element_stress[9], 7.0);
    }
    fs::remove_all(dir);
}

} // namespace
