// The solver's reading of the data file: the choice of form, the version gates, the values kept and
// their adjustments, and the refusal of files beyond the storage or naming what they do not have.
#include "platform/records/f32.h"
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"
#include "tests/residual/residual_job.h"

#include <cmath>
#include <functional>

namespace {

using namespace kv::residual;
using kv::f32;
using residual_test::DatSpec;
using residual_test::Rec;
using residual_test::Val;

class ResidualDat : public residual_test::JobFolder {
  protected:
    int32_t read(double version = 11.6) {
        clear_residual_state();
        int32_t status = 0;
        method_ = 1;
        READ_RESIDUAL_DAT(base(), method_, status, version);
        return status;
    }
    // The records of the small data file changed by `edit`, in one form.
    void put_edited(const std::function<void(std::vector<Rec>&)>& edit, bool binary = false,
                    DatSpec spec = small_dat()) {
        auto recs = forming_test::build_records(spec);
        edit(recs);
        put("dat", forming_test::render(recs, binary));
    }
    static Rec* record(std::vector<Rec>& recs, int id, int nth = 1) {
        for (Rec& r : recs)
            if (r.id == id && --nth == 0) return &r;
        return nullptr;
    }
    int32_t method_ = 0;
    const ResidualState& s = RESIDUAL_STATE;
};

TEST_F(ResidualDat, KeepsTheValuesOfBothFormsAndTheirAdjustments) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        put_edited([](std::vector<Rec>&) {}, binary);
        ASSERT_EQ(read(), RESIDUAL_DONE);
        EXPECT_EQ(method_, 1);
        ASSERT_EQ(s.RES_OBJECT_COUNT, 2);
        EXPECT_EQ(s.RES_OBJECT_MATERIAL(1), 1);
        EXPECT_EQ(s.RES_OBJECT_KIND(1), 1);
        EXPECT_EQ(s.RES_OBJECT_KIND(2), 2);
        EXPECT_EQ(s.RES_INTERFACE_SIDES(1, 2), 2);
        EXPECT_EQ(s.RES_INTERFACE_SIDES(2, 2), 3);
        EXPECT_EQ(s.RES_INTERFACE_SIDES(1, 3), 1); // beyond the objects: set to 1 at the start
        ASSERT_EQ(s.RES_TOOL_COUNT, 2);
        EXPECT_EQ(s.RES_TOOL_POINT_COUNT(2), 3);
        EXPECT_EQ(s.RES_TOOL_POINTS(2)(2, 3), 17.0);
        EXPECT_EQ(s.RES_TOOL_LOADING(1), 1);
        EXPECT_EQ(s.RES_TOOL_LOADING(2), 2);
        EXPECT_EQ(s.RES_TOOL_PROFILE_COUNT(1), 2);
        EXPECT_EQ(s.RES_TOOL_PROFILES(1, 2, 1), 2 * 12.3456789);
        EXPECT_EQ(s.RES_TOOL_PROFILES(3, 1, 2), -2 * 1234.56789);
        EXPECT_EQ(s.RES_PROBLEM_TYPE, 1);
        EXPECT_EQ(s.RES_SYMMETRY_LINES, 0);
        EXPECT_EQ(s.RES_AMBIENT_TEMPERATURE, 25.0);
        EXPECT_EQ(s.RES_GAP_TOOL_FIX, 2); // stored 1
        ASSERT_EQ(s.RES_MATERIAL_COUNT, 2);
        EXPECT_EQ(s.RES_SOLIDUS_TEMPERATURE(2), 1452.0);
        EXPECT_EQ(s.AC1_TEMPERATURE(1), 2.0);
        EXPECT_EQ(s.AC3_TEMPERATURE(1), 3.0);
        EXPECT_EQ(s.RES_MATERIAL_ELONGATION(1), 3.0);
        // Expansion, modulus (GPa to N/mm2) and Poisson's ratio are curves 8, 9 and 10 of the material.
        ASSERT_EQ(s.EXPANSION_TABLE(1).size(), 2);
        EXPECT_EQ(s.EXPANSION_TABLE(1)(1, 2), 40.0);
        EXPECT_EQ(s.EXPANSION_TABLE(1)(2, 2), 8.0 - 0.002);
        EXPECT_EQ(s.YOUNG_TABLE(2)(2, 1), 210000.0);
        EXPECT_EQ(s.POISSON_TABLE(2)(2, 1), 0.3 - 0.001);
        ASSERT_EQ(s.FLOW_TABLE(2).size(), 2);
        EXPECT_EQ(s.FLOW_TABLE(2)(1, 2), 200.0);
        EXPECT_EQ(s.FLOW_TABLE(2)(2, 2), 502.0);
        EXPECT_EQ(s.FLOW_TABLE(2)(5, 2), 0.05);
        EXPECT_EQ(s.RES_MATERIAL_COMPOSITION(7, 2), 7.0);
    }
}

TEST_F(ResidualDat, TellsTheFormsApartAndGatesTheVersion) {
    struct Case {
        const char* what;
        double version; // of the file
        bool binary;
        double argument;
        int32_t status;
    } cases[] = {
        {"text 9.5: too old after the text check", 9.5, false, 11.6, RESIDUAL_DATA_FILE_TOO_OLD},
        {"text above the argument: read as binary", 11.7, false, 11.6, RESIDUAL_DATA_FILE_UNREADABLE},
        {"text just within the argument", 11.6005, false, 11.6, RESIDUAL_DONE},
        {"text below 6: read as binary", 5.9, false, 11.6, RESIDUAL_DATA_FILE_UNREADABLE},
        {"text -11.6 passes the magnitude, then too old", -11.6, false, 11.6, RESIDUAL_DATA_FILE_TOO_OLD},
        {"text at the single-precision 10.7", f32(10.7), false, 11.6, RESIDUAL_DONE},
        {"text just below it", 10.6999, false, 11.6, RESIDUAL_DATA_FILE_TOO_OLD},
        {"binary 12.0: no upper bound", 12.0, true, 11.6, RESIDUAL_DONE},
        {"binary 10.6: too old", 10.6, true, 11.6, RESIDUAL_DATA_FILE_TOO_OLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DatSpec spec = small_dat();
        spec.version = c.version;
        put_edited([](std::vector<Rec>&) {}, c.binary, spec);
        EXPECT_EQ(read(c.argument), c.status);
        if (c.status == RESIDUAL_DATA_FILE_TOO_OLD) {
            EXPECT_EQ(s.RES_OBJECT_COUNT, 0);
        }
    }
}

TEST_F(ResidualDat, MissingFileAndTheOlderProcedureLayout) {
    EXPECT_EQ(read(), RESIDUAL_DATA_FILE_MISSING);
    // Two procedure lines, the second of nine reals: the third read takes an integer first.
    DatSpec spec = small_dat();
    spec.two_procedure_records = true;
    put_edited(
        [](std::vector<Rec>& recs) {
            for (Rec& r : recs)
                if (r.id == 27) r.v.assign(9, Val(1.5));
        },
        false, spec);
    EXPECT_EQ(read(), RESIDUAL_DATA_FILE_UNREADABLE);
}

TEST_F(ResidualDat, ToolNumbersPointsOnTheAxisAndTheScheduleBlock) {
    // The second tool numbered 3: its records at 3; the schedule block follows tool 1 only.
    DatSpec spec = small_dat();
    spec.tool_numbers = {1, 3};
    spec.tool_points = 4;
    put_edited(
        [](std::vector<Rec>& recs) {
            const double x[] = {1e-6, -1e-6, 0.0, 5e-7};
            for (Rec& r : recs)
                if (r.id == 12)
                    for (int j = 0; j < 4; ++j)
                        r.v[static_cast<std::size_t>(3 * j + 1)] = Val(x[j]);
        },
        false, spec);
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.RES_TOOL_POINT_COUNT(2), 0);
    EXPECT_EQ(s.RES_TOOL_POINT_COUNT(3), 4);
    EXPECT_EQ(s.RES_TOOL_LOADING(3), 2);
    const double stored[] = {1e-6, -1e-6, -1e-6, -1e-6};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(s.RES_TOOL_POINTS(3)(1, j), stored[j - 1]) << j;
        EXPECT_EQ(s.RES_TOOL_POINTS(3)(2, j), 5.0 * j + 3) << j;
    }
}

TEST_F(ResidualDat, ModulusTimesThousandAndTheFixingOption) {
    DatSpec spec = small_dat();
    spec.curve_points = 3;
    put_edited(
        [](std::vector<Rec>& recs) {
            Rec* young = record(recs, 35, 9); // curve 9 of material 1
            const double gpa[] = {210.0, 200.0, 150.0};
            for (int k = 0; k < 3; ++k)
                young->v[static_cast<std::size_t>(3 * k + 2)] = Val(gpa[k]);
        },
        false, spec);
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.YOUNG_TABLE(1)(2, 1), 210000.0);
    EXPECT_EQ(s.YOUNG_TABLE(1)(2, 2), 200000.0);
    EXPECT_EQ(s.YOUNG_TABLE(1)(2, 3), 150000.0);
    EXPECT_EQ(s.POISSON_TABLE(1)(2, 3), 0.3 - 0.003);

    for (const auto& [stored, kept] : {std::pair{0, 0}, {1, 2}, {2, 2}, {3, 3}}) {
        put_edited(
            [stored = stored](std::vector<Rec>& recs) { record(recs, 63)->v[4] = Val(int32_t(stored)); });
        ASSERT_EQ(read(), RESIDUAL_DONE);
        EXPECT_EQ(s.RES_GAP_TOOL_FIX, kept) << stored;
    }
}

// The martensite temperatures of the starter materials from their Ac1, Ac3 and composition (C, Mn, Cr,
// Ni, Mo; Si and V do not enter): Ms = 539 - 423 C - 30.4 Mn - 12.1 Cr - 17.7 Ni - 7.5 Mo, Mf = Ms - 215.
TEST_F(ResidualDat, MartensiteTemperaturesOfTheStarterMaterials) {
    const struct {
        const char* material;
        double ac1, ac3, c, mn, cr, ni, mo;
        double ms, mf;
    } cases[] = {
        {"DC04", 720.8, 869.5, 0.04, 0.20, 0.02, 0.02, 0.0, 515.404, 300.404},
        {"HC340LA", 717.1, 857.3, 0.07, 0.60, 0.03, 0.02, 0.0, 490.433, 275.433},
        {"DP600", 712.8, 860.0, 0.09, 1.60, 0.30, 0.02, 0.02, 448.156, 233.156},
        {"22MnB5", 720.0, 880.0, 0.22, 1.20, 0.20, 0.02, 0.01, 406.611, 191.611},
        {"1.4301, no metallurgy data", 0.0, 0.0, 0.05, 1.5, 18.0, 8.0, 0.0, 0.0, 0.0},
        {"copper, no metallurgy data", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0},
        {"only Ac1 given", 720.0, 0.0, 0.04, 0.2, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"Mf at or below 0.01: none", 720.0, 880.0, 0.6, 2.0, 1.0, 1.0, 1.0,
         539 - 253.8 - 60.8 - 12.1 - 17.7 - 7.5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        put_edited([&c](std::vector<Rec>& recs) {
            Rec* metallurgy = record(recs, 56, 2);
            metallurgy->v[1] = Val(c.ac1);
            metallurgy->v[2] = Val(c.ac3);
            metallurgy->v[3] = Val(4.0); // the initial martensite, never a temperature
            metallurgy->v[4] = Val(5.0); // the initial hardness
            const double composition[] = {c.c, c.mn, c.cr, c.ni, c.mo, 0.3, 0.01};
            for (int k = 0; k < 7; ++k)
                record(recs, 60, 2)->v[static_cast<std::size_t>(k)] = Val(composition[k]);
        });
        ASSERT_EQ(read(), RESIDUAL_DONE);
        EXPECT_NEAR(s.MS_TEMPERATURE(2), c.ms, 1e-9);
        EXPECT_NEAR(s.MF_TEMPERATURE(2), c.mf, 1e-9);
        EXPECT_EQ(s.AC1_TEMPERATURE(2), c.ac1);
    }
}

TEST_F(ResidualDat, BlockModelIsRefusedOnceItsObjectCountIsRead) {
    DatSpec spec = small_dat();
    spec.geometry_method = 0;
    put_dat(spec);
    EXPECT_EQ(read(), RESIDUAL_MODEL_REFUSED);
    EXPECT_EQ(method_, 0);
    EXPECT_EQ(s.RES_OBJECT_COUNT, 1);
    // Any method other than 0 is the contour-line model.
    spec.geometry_method = 2;
    put_dat(spec);
    EXPECT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(method_, 2);
    EXPECT_EQ(s.RES_OBJECT_COUNT, 2);
}

TEST_F(ResidualDat, AnOutlineOfNoPointsStillTakesItsLine) {
    DatSpec spec = small_dat();
    spec.outline_points = 0;
    put_dat(spec);
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.RES_OBJECT_KIND(2), 2);
    EXPECT_EQ(s.RES_TOOL_COUNT, 2);
    EXPECT_EQ(s.RES_MATERIAL_COUNT, 2);
}

TEST_F(ResidualDat, RefusesCountsBeyondTheStorageAndWhatTheFileDoesNotHave) {
    struct Case {
        const char* what;
        std::function<void(DatSpec&)> spec;
        std::function<void(std::vector<Rec>&)> edit;
    } cases[] = {
        {"101 objects", [](DatSpec& d) { d.objects = 101; }, {}},
        {"21 tools",
         [](DatSpec& d) {
             d.tools = 21;
             d.tool_numbers.clear();
         },
         {}},
        {"tool number 21",
         [](DatSpec& d) {
             d.tool_numbers = {1, 21};
         },
         {}},
        {"tool number 0",
         [](DatSpec& d) {
             d.tool_numbers = {1, 0};
         },
         {}},
        {"a tool number given twice",
         [](DatSpec& d) {
             d.tool_numbers = {1, 1};
         },
         {}},
        {"1001 contour points", [](DatSpec& d) { d.tool_points = 1001; }, {}},
        {"51 profile points", [](DatSpec& d) { d.profile_points = 51; }, {}},
        {"31 materials", [](DatSpec& d) { d.materials = 31; }, {}},
        {"5502 points of a curve", [](DatSpec& d) { d.curve_points = 5502; }, {}},
        {"5502 flow rows", [](DatSpec& d) { d.flow_points = 5502; }, {}},
        {"a modulus that is not finite",
         {},
         [](std::vector<Rec>& r) { record(r, 35, 9)->v[2] = Val(INFINITY); }},
        {"an object of material 3 of 2",
         {},
         [](std::vector<Rec>& r) { record(r, 83, 2)->v[0] = Val(int32_t(3)); }},
        {"an empty flow table of a used material", [](DatSpec& d) { d.flow_points = 0; }, {}},
        {"an empty Poisson table of a used material", [](DatSpec& d) { d.curve_points = 0; }, {}},
        {"an interface side beyond the objects",
         {},
         [](std::vector<Rec>& r) {
             record(r, 83, 2)->v[0] = Val(int32_t(-1));
             record(r, 83, 2)->v[1] = Val(int32_t(-1));
             record(r, 83, 2)->v[3] = Val(int32_t(3));
         }},
        {"a coating host beyond the objects",
         {},
         [](std::vector<Rec>& r) {
             record(r, 83, 2)->v[1] = Val(int32_t(3));
             record(r, 83, 2)->v[4] = Val(int32_t(0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DatSpec spec = small_dat();
        if (c.spec) c.spec(spec);
        put_edited(
            c.edit ? c.edit : [](std::vector<Rec>&) {}, false, spec);
        EXPECT_EQ(read(), RESIDUAL_DATA_FILE_UNREADABLE);
    }
    // The valid neighbours of the interface and coating cases.
    put_edited([](std::vector<Rec>& r) {
        record(r, 83, 2)->v[1] = Val(int32_t(-2));
        record(r, 83, 2)->v[2] = Val(int32_t(1));
        record(r, 83, 2)->v[3] = Val(int32_t(2));
    });
    EXPECT_EQ(read(), RESIDUAL_DONE);
}

TEST_F(ResidualDat, DamagedCopiesAreRefused) {
    for (const bool binary : {false, true}) {
        const std::string good = forming_test::render(forming_test::build_records(small_dat()), binary);
        put("dat", good);
        ASSERT_EQ(read(), RESIDUAL_DONE);
        // Cut at every record boundary but the last: the reader meets the end before the sheet stack.
        const auto recs = forming_test::build_records(small_dat());
        const int closing = forming_test::after_last(recs, 63);
        for (int n = 1; n < closing; n += 7) {
            put("dat", forming_test::render(recs, binary, n));
            EXPECT_EQ(read(), RESIDUAL_DATA_FILE_UNREADABLE) << (binary ? "binary " : "text ") << n;
        }
    }
}

} // namespace
