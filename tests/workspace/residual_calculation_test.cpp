// The Calculate Residuals command: its question, the solver call and the status it shows.
#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"
#include "workspace_test_support.h"

#include <string>

namespace {

struct ResidualCalls {
    int calls = 0;
    int32_t mode = -1, elements = -1, nodes = -1;
    std::string base;
    int32_t answer = 1;
};
ResidualCalls& calls() {
    static ResidualCalls c;
    return c;
}

void fake_residual(const int32_t* mode, const char* base, const int32_t*, const char*, const int32_t*,
                   const char*, const int32_t*, const int32_t*, int32_t* status, double* results,
                   double* state, double* xy, const int32_t* elements, const int32_t* nodes, const double*) {
    ResidualCalls& c = calls();
    ++c.calls;
    c.mode = *mode;
    c.base.assign(base, 256);
    c.elements = *elements;
    c.nodes = *nodes;
    // The arrays hold their counts' worth.
    results[5 * *elements - 1] = state[5 * *elements - 1] = xy[2 * *nodes - 1] = 1.0;
    *status = c.answer;
}

class CalculateResiduals : public kv_test::JobTest {
  protected:
    void SetUp() override {
        kv_test::JobTest::SetUp();
        saved_ = kv::mesh_driver_entries();
        kv::mesh_driver_entries().residual = &fake_residual;
        calls() = ResidualCalls{};
        MESH_COUNTS(kv::MESH_NODE_COUNT) = 6;
        MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = 2;
    }
    void TearDown() override {
        kv::mesh_driver_entries() = saved_;
        kv_test::JobTest::TearDown();
    }
    kv::MeshDriverEntries saved_;
    kv::ScopedHeadlessAsk ask_;
};

TEST_F(CalculateResiduals, WithoutResultsRunsWithoutAsking) {
    CALCULATE_RESIDUALS();
    ASSERT_EQ(calls().calls, 1);
    EXPECT_EQ(calls().mode, 1);
    EXPECT_EQ(calls().elements, 2);
    EXPECT_EQ(calls().nodes, 6);
    EXPECT_EQ(calls().base, kv::text_field(JOB_BASE_NAME));
    // Only the finished message.
    const auto shown = ask_->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("finished"), std::string::npos) << shown[0].text;
}

TEST_F(CalculateResiduals, ExistingResultsAskWithNoAsTheDefault) {
    put(job_file("rss"), "old");
    CALCULATE_RESIDUALS(); // nobody answers: the default No
    EXPECT_EQ(calls().calls, 0);
    auto shown = ask_->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Calculation of Residuals: ");
    EXPECT_EQ(shown[0].text,
              "The results of residuals already exist.   \n\nDo you want to re-calculate the residuals?");
    EXPECT_EQ(shown[0].default_button, kv::BoxAnswer::No);
    ask_->clear();
    ask_->push_answer(kv::BoxAnswer::Yes);
    CALCULATE_RESIDUALS();
    EXPECT_EQ(calls().calls, 1);
    EXPECT_EQ(ask_->shown().size(), 2u); // the question and the finished message
}

TEST_F(CalculateResiduals, ShowsTheSolversStatus) {
    for (const int32_t status :
         {int32_t{kv::STATUS_PHASES_INCOMPLETE}, int32_t{-505}, int32_t{kv::STATUS_NULL_PIVOT}}) {
        SCOPED_TRACE(status);
        ask_->clear();
        calls().answer = status;
        CALCULATE_RESIDUALS();
        const auto shown = ask_->shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.find("finished"), std::string::npos) << shown[0].text;
        EXPECT_FALSE(shown[0].text.empty());
    }
}

} // namespace
