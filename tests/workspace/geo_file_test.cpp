#include "workspace/mesh_files.h"

#include "platform/records/f32.h"
#include "workspace_test_support.h"

namespace {

// The task of tests/fixtures/workspace/contour_task.geo: a sheet with an arc, an interface object
// without points, two density points, a tool loaded by force in pounds and a tool loaded by velocity,
// AC under current control with two pulses. GEO_OUTLINE_Y and GEO_TOOL_Y differ from the model's y so
// the file shows where each y comes from.
void contour_task() {
    kv::ModelHeader& h = MODEL_HEADER;
    h.PROBLEM_ID = "Two sheets   ";
    h.PROBLEM_NOTE = "";
    h.GEOMETRY_METHOD = kv::GEOMETRY_CONTOURS;
    h.PROBLEM_TYPE = 0;
    h.SYMMETRY_LINES = 1;
    h.SYMMETRY_DIVISIONS = 0;

    kv::ObjectModel& o = OBJECT_MODEL;
    o.OBJECT_COUNT = 2;
    o.MESH_ELEMENT_TARGET = 6000;
    o.MESH_REFINEMENT.thickness = 0.05;
    o.OBJECT_MATERIAL_INDEX(1) = 1;
    o.OBJECT_KIND(1) = 2;
    o.OBJECT_SURFACE(1) = 1.0;
    o.OBJECT_TEMPERATURE(1) = 20.0;
    o.OUTLINE_POINT_COUNT(1) = 4;
    o.OBJECT_FLAGS.SOLID(1) = 1;
    o.OBJECT_END_FACE(1, 1) = 1.0;
    const kv::OutlinePoint sheet[] = {{0.0, 1.5, 0.0}, {0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {10.0, 1.5, -2.5}};
    for (int k = 1; k <= 4; ++k) {
        o.OBJECT_OUTLINES(k, 1) = sheet[k - 1];
        GEO_OUTLINE_Y(k, 1) = sheet[k - 1].y + 0.01;
    }
    o.OBJECT_MATERIAL_INDEX(2) = -1;
    o.OBJECT_KIND(2) = -1;
    o.INTERFACE_SIDES(1, 2) = 1;
    o.INTERFACE_SIDES(2, 2) = 3;
    o.COATING_SQUEEZE_TEMPS(1, 2) = 400.5;
    o.COATING_SQUEEZE_TEMPS(2, 2) = 650.25;
    o.COATING_SQUEEZE_TEMPS(3, 2) = 77.0; // not in the geometry file
    o.OBJECT_SURFACE(2) = 0.1;
    o.OBJECT_TEMPERATURE(2) = 20.0;
    o.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(2) = 3;
    o.OBJECT_FLAGS.SOLID(2) = -1;
    o.THIN_LAYER_ENDS(1, 2) = 2;
    o.THIN_LAYER_ENDS(2, 2) = 4;
    o.OBJECT_END_FACE_TYPE(2, 1) = 3;
    o.OBJECT_END_FACE_TYPE(2, 2) = 1;
    const double end_face[] = {2.0, 0.5, 0.25, 1.0, 2.0, 45.0, 3.0};
    for (int n = 1; n <= 7; ++n)
        o.OBJECT_END_FACE(2, n) = end_face[n - 1];
    o.DENSITY_POINT_COUNT = 2;
    const double density[2][4] = {{1.0, 2.0, 5.0, 0.0}, {3.5, 0.75, 9.0, 1.0}};
    for (int j = 1; j <= 2; ++j)
        for (int n = 1; n <= 4; ++n)
            o.DENSITY_POINTS(j, n) = density[j - 1][n - 1];

    kv::MachineModel& m = MACHINE_MODEL;
    m.TOOL_COUNT = 2;
    m.MACHINE_SETTINGS(kv::MS_MACHINE) = 4;
    m.MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = kv::CONTROL_BY_CURRENT;
    m.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    const double data[] = {50.0, 10.0, 0.0, 0.0, 1.0, 2.5, 99.0, 99.0, 99.0, 99.0};
    for (int n = 1; n <= 10; ++n)
        m.MACHINE_DATA_COPY(n) = data[n - 1];
    m.MACHINE_LIMITS(1) = 100.0;
    m.MACHINE_LIMITS(2) = 5000.0;
    m.WELD_PULSES.machine_value = 0.15;

    m.TOOL_POINT_COUNT(1) = 3;
    const kv::PlanePoint contour[] = {{0.0, 1.5}, {5.0, 1.5}, {2.5, 6.0}};
    for (int k = 1; k <= 3; ++k) {
        m.TOOL_POINTS(k, 1) = contour[k - 1];
        GEO_TOOL_Y(k, 1) = contour[k - 1].y + 0.02;
    }
    m.TOOL_FRICTION.law(1) = 2;
    m.TOOL_FRICTION.value(1) = 0.3;
    m.TOOL_COOLING(1, 1) = 4.0;
    m.TOOL_COOLING(1, 2) = 20.0;
    m.TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
    m.TOOL_LOADING.points(1) = 2;
    m.TOOL_PROFILES(1, 1) = {0.0, 0.0, 0.0};
    m.TOOL_PROFILES(2, 1) = {10.0, 1.0, 674.28};

    m.TOOL_FRICTION.law(2) = 1;
    m.TOOL_FRICTION.value(2) = 0.2;
    m.TOOL_LOADING.kind(2) = kv::LOADING_BY_VELOCITY;
    m.TOOL_LOADING.points(2) = 1;
    m.TOOL_PROFILES(1, 2) = {0.0, 0.0, -1.5};

    m.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 2;
    m.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
    m.SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.0;
    m.SUPPLY_VALUES(kv::SV_THIRD) = 0.0002;
    m.PULSE_POINT_COUNT(1) = 2;
    m.WELD_PULSES.duration(1) = 200.0;
    m.WELD_PULSES.cool(1) = 40.0;
    m.WELD_PULSES.conduction_angle(1) = 80.0;
    m.WELD_PULSES.set_value(1) = 8.5;
    m.PULSE_CURVES(1)(1) = {0.0, 8.5};
    m.PULSE_CURVES(1)(2) = {200.0, 8.5};
    m.WELD_PULSES.duration(2) = 100.0;
    m.WELD_PULSES.conduction_angle(2) = 100.0;
    m.WELD_PULSES.set_value(2) = 6.0;
}

// The task of tests/fixtures/workspace/block_task.geo: one block and no tools.
void block_task() {
    MODEL_HEADER.PROBLEM_NOTE = "Blocks";
    MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
    kv::BlockModel& b = BLOCK_MODEL;
    b.BLOCK_COUNT = 1;
    b.BLOCK_ATTRIBUTES.material_index(1) = 2;
    b.BLOCK_ATTRIBUTES.material(1) = 700; // the resolved id is not written
    b.BLOCK_ATTRIBUTES.divisions_x(1) = 4;
    b.BLOCK_ATTRIBUTES.divisions_y(1) = 3;
    b.BLOCK_ATTRIBUTES.thickness(1) = 1.0;
    b.BLOCK_ATTRIBUTES.kind(1) = 2;
    const kv::PlanePoint corners[] = {{0.0, 2.0}, {0.0, 0.0}, {5.0, 0.0}, {5.0, 2.0}};
    for (int c = 1; c <= 4; ++c)
        b.BLOCK_CORNERS(c, 1) = corners[c - 1];
}

using GeoFile = kv_test::JobTest;

TEST_F(GeoFile, ContourTaskMatchesItsFixture) {
    contour_task();
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(10.8);
    int status = 99;
    WRITE_GEO_FILE(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(records(job_file("geo")), fixture_lines(KV_FIXTURES "/workspace/contour_task.geo"));
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), kv::PROGRAM_VERSION);
}

TEST_F(GeoFile, BlockTaskMatchesItsFixture) {
    block_task();
    int status = 99;
    WRITE_GEO_FILE(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(records(job_file("geo")), fixture_lines(KV_FIXTURES "/workspace/block_task.geo"));
}

TEST_F(GeoFile, ProfileValuesInTheUnitsOfTheDataFile) {
    struct Case {
        const char* name;
        int loading;
        int force_unit;
        double fy;
        const char* field; // the Fy field of the profile line
    };
    const Case cases[] = {
        {"force in pounds to newtons", kv::LOADING_BY_FORCE, kv::FORCE_UNIT_POUND, 674.28, "  0.300001E+04"},
        {"force in kN to newtons", kv::LOADING_BY_FORCE, kv::FORCE_UNIT_KN, 3.0, "  0.300000E+04"},
        {"velocity unscaled", kv::LOADING_BY_VELOCITY, kv::FORCE_UNIT_POUND, 3.0, "  0.300000E+01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WELD_TASK_MODEL = *std::make_unique<kv::WeldTaskModel>();
        kv::MachineModel& m = MACHINE_MODEL;
        m.TOOL_COUNT = 1;
        m.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = c.force_unit;
        m.TOOL_LOADING.kind(1) = c.loading;
        m.TOOL_LOADING.points(1) = 1;
        m.TOOL_PROFILES(1, 1) = {5.0, 0.0, c.fy};
        int status = 99;
        WRITE_GEO_FILE(status);
        ASSERT_EQ(status, 0);
        const auto lines = records(job_file("geo"));
        // The profile line is the last of tool 1, before the supply, the pulse header and the file end.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], std::string("           1  0.500000E+01  0.000000E+00") + c.field);
    }
}

TEST_F(GeoFile, UnwritableFileGivesMinus106AndKeepsTheVersion) {
    contour_task();
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(10.8);
    JOB_BASE_NAME = (dir_ / "missing" / "job").string();
    int status = 0;
    WRITE_GEO_FILE(status);
    EXPECT_EQ(status, -106);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), kv::f32(10.8));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

} // namespace
