#pragma once
// A small job of the residual-stress solver in a fresh folder: a data file of two objects (an electrode
// of material 1, a workpiece of material 2) and two tools, a mesh of six nodes and two elements, a
// process list written by the engine's writer and a restart state, each replaceable by a test.
#include "platform/records/engine_file.h"
#include "platform/records/paths.h"
#include "residual/residual_state.h"
#include "results/results_list.h"
#include "tests/forming/dat_builder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/rsg_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace residual_test {

namespace fs = std::filesystem;
using forming_test::DatSpec;
using forming_test::Rec;
using forming_test::render;
using forming_test::Val;
using kv_test::read_file;
using kv_test::write_file;

// Six nodes in two rows, element 1 of object 1 and element 2 of object 2, six boundary edges (four to
// the first line, two to the second), two tools.
inline const char* SMALL_MESH =
    "6\r\n"
    "1 0.0 0.0\r\n2 1.0 0.0\r\n3 2.0 0.0\r\n4 0.0 1.0\r\n5 1.0 1.0\r\n6 2.0 1.0\r\n"
    "2\r\n"
    "1 1 2 5 4 1 1.5\r\n2 2 3 6 5 2 2.5\r\n"
    "6\r\n"
    "1 1 2 1 2 2 3 2 3 3 6 2 4 6 5 2\r\n"
    "5 5 4 1 6 4 1 1\r\n"
    "2\r\n"
    "1 3\r\n0.0 2.0 1.0 2.0 2.0 2.0\r\n"
    "2 2\r\n0.0 -1.0 1.0 -1.0\r\n";

// The process list of the small job: process time `time_ms`, total 4; node k at 100 k degrees; element
// k's phase fractions all `fraction`, its molten amount k; `body_items` body items written.
inline kv::ResultsList small_list(double time_ms, double fraction = 0.5, int body_items = kv::LIST_SPLASH) {
    kv::ResultsList list;
    kv::ListShape shape;
    shape.nodes = 6;
    shape.elements = 2;
    shape.objects = 2;
    shape.workpieces = 1;
    kv::size_results_list(list, shape);
    list.head = {time_ms, 1.0, 2.0, 3.0, 4.0, 5.0};
    for (int k = 1; k <= 6; ++k)
        list.node_values[static_cast<std::size_t>(k - 1)] = 100.0 * k;
    for (double& f : list.side_values)
        f = fraction;
    for (int k = 1; k <= 2; ++k)
        list.element_values[static_cast<std::size_t>(k - 1)] = k;
    list.body_items = body_items;
    return list;
}

class JobFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("kv_residual_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        base_ = forming_test::field((dir_ / "job").string());
        kv::residual::clear_residual_state();
        previous_wait_ = kv::set_process_file_wait(300);
    }
    void TearDown() override {
        kv::set_process_file_wait(previous_wait_);
        fs::remove_all(dir_);
    }

    std::string file(const std::string& ext) const { return (dir_ / ("job." + ext)).string(); }
    void put(const std::string& ext, const std::string& bytes) const { write_file(file(ext), bytes); }

    // The data file of `spec` in one form.
    void put_dat(const DatSpec& spec = small_dat(), bool binary = false) const {
        put("dat", render(forming_test::build_records(spec), binary));
    }
    static DatSpec small_dat() {
        DatSpec d;
        d.objects = 2;
        d.materials = 2;
        d.tools = 2;
        return d;
    }
    void put_list(const kv::ResultsList& list) const {
        ASSERT_EQ(kv::write_results_list(file("lst"), 11.6, list), kv::IO_OK);
    }
    void put_rsg(const kv_test::RsgState& s) const { ASSERT_TRUE(kv_test::write_rsg(file("rsg"), s)); }
    // Every file of the small job, at a process time of `time_ms`.
    void put_small_job(double time_ms = 50.0) const {
        put_dat();
        put("msh", SMALL_MESH);
        put_list(small_list(time_ms));
        put_rsg(kv_test::sample_rsg(6, 2, 2));
    }
    const char* base() const { return base_.c_str(); }

    fs::path dir_;
    std::string base_;
    int previous_wait_ = 0;
};

} // namespace residual_test
