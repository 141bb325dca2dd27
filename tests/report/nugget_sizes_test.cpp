// The size lines of the sheet table: widths and diameters at the faces of the top sheet by the data
// version, the doubling at a symmetry line in the full view, and a weld without a nugget.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "report/report_panels.h"
#include "results/result_areas.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"

#include <gtest/gtest.h>

#include <memory>

namespace kv::test {
namespace {

class NuggetSizes : public ::testing::Test {
  protected:
    void SetUp() override {
        static const auto fresh = std::make_unique<WeldTaskModel>();
        WELD_TASK_MODEL = *fresh;
        kept_version_ = VERSION_TABLE(2);
        OBJECT_MODEL.OBJECT_COUNT = 2;
        OBJECT_MODEL.OBJECT_KIND(1) = 2;
        OBJECT_MODEL.OBJECT_KIND(2) = 2;
        TOP_SHEET = 2;
        BOTTOM_SHEET = 1;
        OBJECT_NUGGET_SIZES(1, 2) = 2.5; // the top sheet's width at its lower face
        OBJECT_NUGGET_SIZES(2, 2) = 0.8; // and its height
        OBJECT_MOLTEN_XMAX.fill(-1e10);
        NUGGET_MIN_X = NUGGET_MIN_Y = 0.0;
    }
    void TearDown() override {
        VERSION_TABLE(2) = kept_version_;
        RESULT_VIEW_STATE.full_symmetry = 0;
        OBJECT_MOLTEN_XMAX.fill(0.0);
    }
    double kept_version_ = 0.0;
};

TEST_F(NuggetSizes, TopSheetLinesByModelMirrorAndVersion) {
    const struct {
        const char* name;
        int problem_type, symmetry_lines, full;
        bool nugget;
        double version;
        bool full_fields;
        const char* line;
    } cases[] = {
        {"axisymmetric on the axis: the diameter", 1, 1, 1, true, 11.6, false, "D_ = 5.000    H = 0.800  mm"},
        {"the same in the planning report's fields", 1, 1, 1, true, 11.6, true,
         "D_ =      5.000    H =      0.800  mm"},
        {"the full view off: the stored half width", 1, 1, 0, true, 11.6, false,
         "W_ = 2.500    H = 0.800  mm"},
        {"a plane model: a width, doubled at the line", 0, 1, 1, true, 11.6, false,
         "W_ = 5.000    H = 0.800  mm"},
        {"no nugget: the extents of 0 reach no line", 1, 1, 1, false, 11.6, false,
         "W_ = 2.500    H = 0.800  mm"},
        {"version 8.1 exactly: the older rows", 1, 1, 1, true, 8.1, false,
         "WP(2):  D = 5.000    H = 0.800  mm"},
    };
    for (const auto& c : cases) {
        MODEL_HEADER.PROBLEM_TYPE = c.problem_type;
        MODEL_HEADER.SYMMETRY_LINES = c.symmetry_lines;
        RESULT_VIEW_STATE.full_symmetry = c.full;
        OBJECT_MOLTEN_XMAX.fill(-1e10);
        if (c.nugget) OBJECT_MOLTEN_XMAX(2) = 2.5;
        VERSION_TABLE(2) = c.version;
        EXPECT_EQ(sheet_size_line(2, nugget_mirrors(), c.full_fields), c.line) << c.name;
    }
}

} // namespace
} // namespace kv::test
