// The machine line of the report pages: the machine's maximum force in the model's unit from the unit
// the database keeps it in, the fields of the planning report, and a machine that is not there.
#include "../view/view_fixture.h"
#include "equipment/equipment_db.h"
#include "report/report_panels.h"
#include "report/report_parts.h"
#include "words/shell_state.h"

#include <memory>

namespace kv::test {
namespace {

class MachineStrip : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        kept_db_ = std::make_unique<MachineDb>(MACHINE_DB);
        kept_count_ = MACHINE_COUNT;
        kept_unit_ = PREFERENCES.PREF_FORCE_UNIT;
        MACHINE_COUNT = 1;
        MACHINE_DB.name(1) = "Pedestal welder";
        MACHINE_DB.i_max(1) = 21.0;
        MACHINE_DB.p_max(1) = 100.0;
        MACHINE_DB.f_max(1) = 10.0;
        MACHINE_DB.power_source(1) = SOURCE_AC;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE) = 1;
        MODEL_EDITABLE = 1;
    }
    void TearDown() override {
        MACHINE_DB = *kept_db_;
        MACHINE_COUNT = kept_count_;
        PREFERENCES.PREF_FORCE_UNIT = kept_unit_;
        MODEL_EDITABLE = 1;
        ViewTest::TearDown();
    }
    // The last text the strip wrote.
    static std::string strip(bool planning) {
        ReportLayout g = report_layout(0, 0, 1000, 800);
        g.planning = planning;
        clear_report_page_texts();
        draw_machine_strip(g);
        return report_page_texts().empty() ? std::string() : report_page_texts().back();
    }
    std::unique_ptr<MachineDb> kept_db_;
    int32_t kept_count_ = 0, kept_unit_ = 0;
};

TEST_F(MachineStrip, MaximumForceInTheModelsUnit) {
    const struct {
        bool planning;
        int preferred, model;
        const char* line;
    } cases[] = {
        {true, FORCE_UNIT_KN, FORCE_UNIT_POUND,
         "I.max=      21.0 (kA)  P.max=     100.0 (kVA)  F.max=    2247.6 (pounds)"},
        {true, FORCE_UNIT_POUND, FORCE_UNIT_POUND,
         "I.max=      21.0 (kA)  P.max=     100.0 (kVA)  F.max=      10.0 (pounds)"},
        {true, FORCE_UNIT_POUND, FORCE_UNIT_KN,
         "I.max=      21.0 (kA)  P.max=     100.0 (kVA)  F.max=       0.0 (kN)"},
        {true, FORCE_UNIT_KN, FORCE_UNIT_KN,
         "I.max=      21.0 (kA)  P.max=     100.0 (kVA)  F.max=      10.0 (kN)"},
        // The simulation report keeps the database's forces in kN and trims its numbers.
        {false, FORCE_UNIT_POUND, FORCE_UNIT_POUND,
         "I.max=21.0 (kA)  P.max=100.0 (kVA)  F.max=2247.6 (pounds)"},
    };
    for (const auto& c : cases) {
        PREFERENCES.PREF_FORCE_UNIT = c.preferred;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) = c.model;
        EXPECT_EQ(strip(c.planning), c.line) << c.planning << " " << c.preferred << " " << c.model;
    }
    EXPECT_EQ(report_page_texts().at(1), "001 - [AC] - Pedestal welder");
}

TEST_F(MachineStrip, AMachineThatIsNotThereIsNotSpecified) {
    const struct { int editable, machine; } cases[] = {{0, 1}, {1, 0}, {1, 2}};
    for (const auto& c : cases) {
        MODEL_EDITABLE = c.editable;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE) = c.machine;
        EXPECT_EQ(strip(true), "[ not specified ]") << c.editable << " " << c.machine;
    }
}

} // namespace
} // namespace kv::test
