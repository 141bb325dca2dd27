// The RESIDUAL entry point: the checks of the caller's counts, the start of every call from cleared
// storage, the arguments it does not read, the element profile, and the library's exports.
#include "residual/residual.h"
#include "residual/residual_state.h"
#include "tests/residual/residual_job.h"
#include "tests/support/elf_dynamic.h"

#include <filesystem>
#include <vector>

namespace {

using namespace kv::residual;
using residual_test::DatSpec;

constexpr double UNTOUCHED = -7.25;

// The words of one RESIDUAL call, with arrays of the caller's counts filled with UNTOUCHED.
struct ResidualCall {
    std::string base;
    std::string folder = forming_test::field(".");
    int32_t mode = 1, length = 256, word = 0, status = 0, elements = 2, nodes = 6;
    double version = 11.6;
    std::vector<double> results, state, xy;
    int32_t run() {
        results.assign(static_cast<std::size_t>(5 * std::max(elements, 1)), UNTOUCHED);
        state = results;
        xy.assign(static_cast<std::size_t>(2 * std::max(nodes, 1)), UNTOUCHED);
        RESIDUAL(&mode, base.data(), &length, folder.data(), &length, folder.data(), &length, &word, &status,
                 results.data(), state.data(), xy.data(), &elements, &nodes, &version);
        return status;
    }
    bool arrays_untouched() const {
        for (const auto* v : {&results, &state, &xy})
            for (double x : *v)
                if (x != UNTOUCHED) return false;
        return true;
    }
};

class ResidualEntry : public residual_test::JobFolder {
  protected:
    ResidualCall call() const {
        ResidualCall c;
        c.base = base_;
        return c;
    }
    const ResidualState& s = RESIDUAL_STATE;
};

TEST_F(ResidualEntry, ReadableJobThatCannotBeSolvedChangesNothing) {
    put_small_job(50.0);
    const auto before = std::distance(std::filesystem::directory_iterator(dir_), {});
    // Mode 0: the small job's tools do not press along y; mode 1: it has no metallurgy fields.
    for (const auto& [mode, status] :
         {std::pair{0, RESIDUAL_MODEL_REFUSED}, {1, RESIDUAL_PEAK_FIELD_MISSING}}) {
        ResidualCall c = call();
        c.mode = mode;
        EXPECT_EQ(c.run(), status);
        EXPECT_TRUE(c.arrays_untouched());
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), before);
    // The input was read: the restart state's nodes and the element profile of the two elements.
    EXPECT_EQ(s.RES_NODE_XY(2, 6), 60.0);
    EXPECT_EQ(s.RES_EQUATION_COUNT, 12);
    // Smallest node 1 in element 1 (nodes 1 2 5 4), 2 in element 2 (nodes 2 3 6 5): node n's columns
    // 2n-1 and 2n are 2(n-m)+1 and 2(n-m)+2 with the smallest m of its elements.
    const int32_t heights[] = {1, 2, 3, 4, 3, 4, 7, 8, 9, 10, 9, 10};
    int32_t sum = 0;
    for (int k = 1; k <= 12; ++k) {
        sum += heights[k - 1];
        EXPECT_EQ(s.RES_SKYLINE_DIAGONAL(k), sum) << k;
    }
    EXPECT_EQ(s.RES_SKYLINE_SIZE, 70);
}

TEST_F(ResidualEntry, CallerCountsBelowTheMeshOrBeyondTheStorageAreRefused) {
    put_small_job(50.0);
    struct Case {
        const char* what;
        int32_t elements, nodes, status;
    } cases[] = {
        {"one element fewer", 1, 6, RESIDUAL_MESH_UNREADABLE},
        {"one node fewer", 2, 5, RESIDUAL_MESH_UNREADABLE},
        {"negative counts count as 0", -3, -3, RESIDUAL_MESH_UNREADABLE},
        {"elements beyond the storage", 5152, 6, RESIDUAL_MESH_UNREADABLE},
        {"nodes beyond the storage", 2, 5502, RESIDUAL_MESH_UNREADABLE},
        {"larger arrays than the mesh", 40, 90, RESIDUAL_PEAK_FIELD_MISSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResidualCall r = call();
        r.elements = c.elements;
        r.nodes = c.nodes;
        EXPECT_EQ(r.run(), c.status);
        EXPECT_TRUE(r.arrays_untouched());
    }
}

TEST_F(ResidualEntry, ArgumentsThreeToEightHaveNoEffect) {
    put_small_job(50.0);
    ResidualCall c = call();
    c.length = -5;
    c.word = 99;
    c.folder = forming_test::field("/nowhere/at/all");
    EXPECT_EQ(c.run(), RESIDUAL_PEAK_FIELD_MISSING);
    EXPECT_EQ(s.RES_NODE_XY(2, 6), 60.0);
}

TEST_F(ResidualEntry, EveryCallStartsFromClearedStorage) {
    put_small_job(50.0);
    ResidualCall c = call();
    ASSERT_EQ(c.run(), RESIDUAL_PEAK_FIELD_MISSING);
    ASSERT_EQ(s.RES_OBJECT_COUNT, 2);
    // The next job fails in its data file: nothing of the first job remains.
    put("dat", "11.6\r\n");
    EXPECT_EQ(c.run(), RESIDUAL_DATA_FILE_UNREADABLE);
    EXPECT_EQ(s.RES_OBJECT_COUNT, 0);
    EXPECT_EQ(s.RES_NODE_COUNT, 0);
    EXPECT_EQ(s.RES_MATERIAL_COUNT, 0);
    EXPECT_EQ(s.RES_TOOL_POINTS(1).size(), 0);
    // A block job read after a contour job keeps no object field of the earlier one, and a contour job
    // read after a block job starts from the file alone.
    put_dat();
    ASSERT_EQ(c.run(), RESIDUAL_PEAK_FIELD_MISSING);
    ASSERT_EQ(s.RES_OBJECT_KIND(2), 2);
    DatSpec block = small_dat();
    block.geometry_method = 0;
    put_dat(block);
    EXPECT_EQ(c.run(), RESIDUAL_MODEL_REFUSED);
    EXPECT_EQ(s.RES_OBJECT_COUNT, 1);
    EXPECT_EQ(s.RES_OBJECT_KIND(2), 0);
    EXPECT_EQ(s.RES_OBJECT_MATERIAL(1), 0);
    put_dat();
    EXPECT_EQ(c.run(), RESIDUAL_PEAK_FIELD_MISSING);
    EXPECT_EQ(s.RES_OBJECT_COUNT, 2);
    EXPECT_EQ(s.RES_INTERFACE_SIDES(1, 3), 1);
    EXPECT_EQ(s.NEGATIVE_JACOBIAN_FLAG, 0);
}

TEST(ResidualLibrary, ExportsItsEntriesOnlyAndLinksNoQtNorAnotherDeliverable) {
    const auto elf = kv::test::read_elf_dynamic(RESIDUAL_LIBRARY);
    ASSERT_TRUE(elf.has_value()) << RESIDUAL_LIBRARY;
    EXPECT_EQ(elf->defined, (std::vector<std::string>{"RESIDUAL", "RESIDUAL_WRITE_FAILURE"}));
    EXPECT_FALSE(elf->needed.empty());
    for (const std::string& library : elf->needed) {
        EXPECT_EQ(library.find("Qt"), std::string::npos) << library;
        EXPECT_EQ(library.find("gomp"), std::string::npos) << library;
        for (const char* deliverable : {"Meshing", "Gridlet", "Forming"})
            EXPECT_EQ(library.find(deliverable), std::string::npos) << library;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(KV_PROGRAM_DIR) / "libResidual.so"));
}

} // namespace
