// The seeks over the step index against reading from the first step, on a run of two welds of 93 saved
// steps each (squeeze 0 and 2 ms, weld 4 to 83 ms every ms, hold 84 to 104 ms every 2 ms) over a 6 × 3
// mesh whose hot spot moves and melts while the sheet thins (to 44 ms), then holds and cools: the nugget
// history grows step by step, depends on the node positions of each step, and then stands still.
#include "../../results/results_fixture.h"
#include "model/weld_task_model.h"
#include "results/result_areas.h"
#include "results/step_files.h"
#include "ui/results/animation_seek.h"
#include "ui/results/animation_thread.h"
#include "ui/results/step_index.h"
#include "view/view_lock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kNx = 6, kNy = 3, kNodes = (kNx + 1) * (kNy + 1), kElements = kNx * kNy;

std::vector<double> weld_times() {
    std::vector<double> t = {0, 2};
    for (int s = 4; s < 84; ++s)
        t.push_back(s);
    for (int s = 84; s <= 104; s += 2)
        t.push_back(s);
    return t;
}

// Everything a step read and the nugget evaluation leave in memory.
struct State {
    double time = 0.0;
    int32_t weld = 0;
    double nugget = 0.0;
    std::vector<double> sides, volumes, values, positions, sizes;
    std::vector<int32_t> codes;
};

State state() {
    State s;
    s.time = STEP_TIME;
    s.weld = STEP_WELD_NUMBER;
    s.nugget = NUGGET_SIZE;
    const auto copy = [](const auto& a, std::size_t n) {
        return std::vector<std::remove_cvref_t<decltype(*a.data())>>(a.data(), a.data() + n);
    };
    s.sides = copy(ELEMENT_SIDE_VALUES, kv::SIDE_SLOTS * kv::RESULT_ELEMENT_CAPACITY);
    s.codes = copy(ELEMENT_SIDE_CODES, kv::SIDE_SLOTS * kv::RESULT_ELEMENT_CAPACITY);
    s.volumes = copy(RESULT_ELEMENT_VALUES, kv::RESULT_ELEMENT_CAPACITY + 1);
    s.values = copy(RESULT_NODE_VALUES, kNodes + 1);
    s.positions = copy(MESH_NODES, 2 * kNodes);
    s.sizes = copy(OBJECT_NUGGET_SIZES, 2 * kv::OBJECT_CAPACITY);
    return s;
}

void expect_same(const State& seek, const State& replay) {
    EXPECT_EQ(seek.time, replay.time);
    EXPECT_EQ(seek.weld, replay.weld);
    EXPECT_EQ(seek.nugget, replay.nugget);
    EXPECT_EQ(seek.sides, replay.sides);
    EXPECT_EQ(seek.codes, replay.codes);
    EXPECT_EQ(seek.volumes, replay.volumes);
    EXPECT_EQ(seek.values, replay.values);
    EXPECT_EQ(seek.positions, replay.positions);
    EXPECT_EQ(seek.sizes, replay.sizes);
}

kv::StepWanted at(double t, int32_t weld) {
    return [t, weld](double time, int32_t w) { return w == weld && std::abs(time - t) < 1e-9; };
}

bool never(double, int32_t) {
    return false;
}

// One steel sheet of the current version melting at its solidus of 1450 °C (plane model, no ceiling).
void melting_sheet() {
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION;
    MODEL_HEADER.PROBLEM_TYPE = 0;
    OBJECT_MODEL.OBJECT_COUNT = 1;
    OBJECT_MODEL.OBJECT_KIND(1) = 2;
    OBJECT_MODEL.OBJECT_MATERIAL_INDEX(1) = 1;
    MODEL_MATERIALS.MATERIAL_COUNT = 1;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS) = 1450.0;
    COLOUR_SCALE(kv::SCALE_UPPER) = 1500.0;
    COLOUR_SCALE(kv::SCALE_LOWEST_SOLIDUS) = 1450.0;
    RESULT_NODE_VALUES(0) = 100000.0;
    MESSAGES_ENABLED = 0;
}

// Reading from the first step (or on from the step in memory) until `wanted`, as the seeks did
// before the index.
void replay(bool from_start, const kv::StepWanted& wanted) {
    if (from_start) kv::rewind_step_files();
    while (kv::read_one_step())
        if (wanted(STEP_TIME, kv::displayed_weld())) return;
}

class StepIndexTest : public kv_test::ResultsTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        grid_mesh(kNx, kNy, 0.5, 0.0, 0.0, [](int, int) { return 1; });
        melting_sheet();
        SIM_CONTROL.SIM_TIME_STEPS(2) = 1, SIM_CONTROL.SIM_TIME_STEPS(3) = 1,
        SIM_CONTROL.SIM_TIME_STEPS(4) = 1;
        SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
        DISPLAY_MODE = GetParam();
        write_run();
        open_view();
    }
    // The temperature (or current density) and node positions of both welds (`swapped`: the first
    // block of steps numbered weld 2, the second weld 1).
    void write_run(bool swapped = false) {
        const double v = kv::PROGRAM_VERSION;
        const kv::StepQuantity q =
            DISPLAY_MODE == 11 ? kv::StepQuantity::Temperature : kv::StepQuantity::CurrentDensity;
        kv::StepFileWriter field(q, v), frm(kv::StepQuantity::Positions, v);
        const std::vector<double> times = weld_times();
        std::vector<double> t(kNodes), xy(2 * kNodes);
        for (int weld = 1; weld <= 2; ++weld)
            for (std::size_t s = 0; s < times.size(); ++s) {
                const double ms = times[s];
                // Heating while the spot moves until 44 ms, then held (nothing grows), then cooling.
                const double heat = ms < 4    ? 0.0
                                    : ms < 44 ? (ms - 4) / 20.0
                                    : ms < 84 ? 2.0
                                              : std::max(0.0, 2.0 - (ms - 84) / 10.0);
                const double centre = 0.5 + 2.0 * std::min(ms, 44.0) / 44.0 + 0.3 * (weld - 1);
                const double thinning = 1.0 - 0.002 * std::min(ms, 44.0);
                for (int n = 1; n <= kNodes; ++n) {
                    const double x = MESH_NODES(1, n), y = MESH_NODES(2, n) * thinning;
                    const double r2 = (x - centre) * (x - centre) + (y - 0.75) * (y - 0.75);
                    t[n - 1] = 20.0 + 1000.0 * heat * std::exp(-r2);
                    xy[2 * n - 2] = x;
                    xy[2 * n - 1] = y;
                }
                kv::StepTime st;
                st.time = ms;
                st.weld_number = swapped ? 3 - weld : weld;
                field.add_step(st, t);
                frm.add_step(st, xy);
            }
        ASSERT_EQ(field.write(job_file(DISPLAY_MODE == 11 ? "tem" : "cud")), kv::IO_OK);
        ASSERT_EQ(frm.write(job_file("frm")), kv::IO_OK);
    }
    // The files opened as the result display opens them, the index begun and the view read to its end
    // once (the "last step" button), which leaves the checkpoints of the first pass.
    void open_view() {
        ASSERT_EQ(FIELD_FILE.open(job_file(DISPLAY_MODE == 11 ? "tem" : "cud"), true), kv::IO_OK);
        ASSERT_EQ(GEOMETRY_FILE.open(job_file("frm"), true), kv::IO_OK);
        {
            kv::ViewLock lock;
            kv::begin_step_index();
        }
        kv::seek_saved_step(false, never);
    }
    static int reads() { return kv::step_index_counts().reads; }
};

TEST_P(StepIndexTest, FirstPassIndexesEveryStepAndTakesACheckpointEvery32) {
    const kv::StepIndexCounts c = kv::step_index_counts();
    EXPECT_EQ(c.steps, 186);
    EXPECT_TRUE(c.end_known);
    EXPECT_EQ(c.checkpoints, GetParam() == 11 ? 5 : 0);
    EXPECT_EQ(STEP_TIME, 104.0);
    EXPECT_EQ(STEP_WELD_NUMBER, 2);
}

TEST_P(StepIndexTest, SeeksReachTheStateOfReadingFromTheFirstStepInAFewReads) {
    struct Case {
        double from;
        int32_t from_weld;
        bool from_start;
        double to;
        int32_t to_weld;
    };
    const Case cases[] = {
        {104, 2, true, 102, 2}, // one back at the end: the last checkpoint and on
        {104, 2, true, 50, 1},  // an earlier weld, into the middle
        {104, 1, true, 80, 1},  // nothing grows after the checkpoint (step 65): all of it restored
        {60, 1, true, 35, 1},   // just past a checkpoint (step 34)
        {60, 1, true, 34, 1},   // the step of a checkpoint (33)
        {60, 1, true, 33, 1},   // the step before it: 32 reads from the first
        {60, 1, true, 0, 1},    // the first step
        {2, 1, false, 90, 2},   // forward, far beyond: from the checkpoint before it
        {40, 1, false, 41, 1},  // forward by one: read on
        {10, 2, false, -1, 0},  // forward to the end of the files
    };
    const bool history = GetParam() == 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << "/" << c.from_weld << " -> " << c.to << "/" << c.to_weld);
        const kv::StepWanted to = c.to < 0 ? kv::StepWanted(never) : at(c.to, c.to_weld);
        kv::seek_saved_step(true, at(c.from, c.from_weld));
        ASSERT_EQ(STEP_TIME, c.from);
        const int before = reads();
        kv::seek_saved_step(c.from_start, to);
        const int used = reads() - before;
        const State seek = state();
        replay(true, at(c.from, c.from_weld));
        replay(c.from_start, to);
        expect_same(seek, state());
        EXPECT_LE(used, history ? kv::STEPS_PER_CHECKPOINT + 1 : 2);
    }
    if (!history) return;
    // The history is not trivial: the hot spot has melted elements by the end of the first weld.
    kv::seek_saved_step(true, at(104, 1));
    EXPECT_GT(
        *std::max_element(RESULT_ELEMENT_VALUES.data() + 1, RESULT_ELEMENT_VALUES.data() + kElements + 1),
        0.0);
}

TEST_P(StepIndexTest, OtherMeltingInputsDropTheCheckpointsAndTheNextPassTakesThemAgain) {
    COLOUR_SCALE(kv::SCALE_LOWEST_SOLIDUS) = 1e6; // the whole model melts at the scale's upper limit now
    COLOUR_SCALE(kv::SCALE_UPPER) = 1200.0;
    kv::seek_saved_step(true, at(70, 2));
    const State seek = state();
    EXPECT_EQ(kv::step_index_counts().checkpoints, GetParam() == 11 ? 5 : 0); // taken again on the way
    replay(true, at(70, 2));
    expect_same(seek, state());
    kv::seek_saved_step(true, at(20, 2));
    const State again = state();
    replay(true, at(20, 2));
    expect_same(again, state());
}

TEST_P(StepIndexTest, FilesOpenedAnewAreIndexedAnew) {
    // The run written again with the welds swapped and opened without a first pass: positions kept from
    // the old opening would stand on the first block of steps, which is now weld 2.
    write_run(true);
    ASSERT_EQ(FIELD_FILE.open(job_file(GetParam() == 11 ? "tem" : "cud"), true), kv::IO_OK);
    ASSERT_EQ(GEOMETRY_FILE.open(job_file("frm"), true), kv::IO_OK);
    kv::seek_saved_step(true, at(50, 1));
    const State seek = state();
    EXPECT_EQ(kv::step_index_counts().steps, 93 + 49);
    replay(true, at(50, 1));
    expect_same(seek, state());
    EXPECT_EQ(STEP_WELD_NUMBER, 1);
}

INSTANTIATE_TEST_SUITE_P(TemperatureAndCurrent, StepIndexTest, ::testing::Values(11, 12));

// The nugget of a step is evaluated on the node positions of that step: a sheet pressed to half its
// height between a cold step and a molten one melts half the volume.
using kv_test::ResultsTest;

TEST_F(ResultsTest, NuggetOfAStepIsEvaluatedOnItsOwnPositions) {
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    melting_sheet();
    DISPLAY_MODE = 11;
    const double v = kv::PROGRAM_VERSION;
    kv::StepFileWriter tem(kv::StepQuantity::Temperature, v), frm(kv::StepQuantity::Positions, v);
    kv::StepTime cold, hot;
    cold.time = 0.0, hot.time = 5.0;
    tem.add_step(cold, std::vector<double>(4, 20.0));
    frm.add_step(cold, std::vector<double>{0, 0, 1, 0, 0, 1, 1, 1});
    tem.add_step(hot, std::vector<double>(4, 1600.0));
    frm.add_step(hot, std::vector<double>{0, 0, 1, 0, 0, 0.5, 1, 0.5});
    ASSERT_EQ(tem.write(job_file("tem")), kv::IO_OK);
    ASSERT_EQ(frm.write(job_file("frm")), kv::IO_OK);
    ASSERT_EQ(FIELD_FILE.open(job_file("tem"), true), kv::IO_OK);
    ASSERT_EQ(GEOMETRY_FILE.open(job_file("frm"), true), kv::IO_OK);
    kv::rewind_step_files();
    ASSERT_TRUE(kv::read_one_step());
    EXPECT_EQ(RESULT_ELEMENT_VALUES(1), 0.0);
    ASSERT_TRUE(kv::read_one_step());
    EXPECT_DOUBLE_EQ(RESULT_ELEMENT_VALUES(1), 0.5); // the whole element, 1 × 0.5 mm at width 1 mm
}

} // namespace
