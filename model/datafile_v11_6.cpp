#include "model/datafile_v11_6.h"

#include "model/program_state.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// ---------------------------------------------------------------- derivations while reading

void clamp_mesh_target(WeldTaskModel& m, const LoopIndex&) {
    int32_t& target = m.OBJECT_MODEL.MESH_ELEMENT_TARGET;
    target = std::min(target, MESH_ELEMENT_TARGET_LIMIT);
}

void order_squeeze_temperatures(WeldTaskModel& m, const LoopIndex& x) {
    auto& t = m.OBJECT_MODEL.COATING_SQUEEZE_TEMPS;
    t(2, x.object) = std::max(t(1, x.object), t(2, x.object));
}

// A capacitor discharge takes its peak voltage from the profile of pulse 1.
void capacitor_peak_voltage(WeldTaskModel& m, const LoopIndex&) {
    MachineModel& mm = m.MACHINE_MODEL;
    if (mm.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD) set_discharge_peak(mm);
}

void limit_pulse_ranges(WeldTaskModel& m, const LoopIndex&) {
    auto& r = m.SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    const int pulses = m.MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT);
    const int steps = m.WELD_TASK_INPUT.FORCE_STEP_COUNT(1);
    for (int i = RANGE_FROM; i <= RANGE_REFERENCE; ++i) {
        r(i, RANGE_CURRENT) = std::min(r(i, RANGE_CURRENT), pulses);
        r(i, RANGE_WELD_TIME) = std::min(r(i, RANGE_WELD_TIME), pulses);
        r(i, RANGE_FORCE) = std::min(r(i, RANGE_FORCE), steps);
    }
}

void procedure_steps(WeldTaskModel& m, const LoopIndex&) {
    auto& p = m.SIM_CONTROL.PROCEDURE_PARAMETERS;
    procedure_range_step(p.current);
    procedure_range_step(p.force);
    procedure_range_step(p.weld_time);
}

// ---------------------------------------------------------------- the layout

constexpr int MATERIAL_INDEX_LOW = -INTERFACE_ID_CAPACITY;
constexpr int MATERIAL_INDEX_HIGH = MATERIAL_CAPACITY;

Layout build_layout() {
    using U = FileUnit;
    Layout contours = {
        record(5, "(4I6,E14.6,I6)",
               {KV_INT(M.OBJECT_MODEL.OBJECT_COUNT), KV_INT(M.OBJECT_MODEL.MESH_ELEMENT_TARGET),
                KV_INT(M.OBJECT_MODEL.MESH_REFINEMENT.object),
                KV_INT(M.OBJECT_MODEL.MESH_REFINEMENT.elements),
                KV_REAL(M.OBJECT_MODEL.MESH_REFINEMENT.thickness)}),
        keyed(NODE_MESH_TARGET_LIMIT, derive(clamp_mesh_target)),
        loop(&LoopIndex::object, KV_COUNT(M.OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY),
             {
                 record(6, "(5I6,4E14.6,I6,E14.6,I6,E14.6,I6)",
                        {KV_INT(M.OBJECT_MODEL.OBJECT_MATERIAL_INDEX(X.object))
                             .within(MATERIAL_INDEX_LOW, MATERIAL_INDEX_HIGH),
                         KV_INT(M.OBJECT_MODEL.OBJECT_KIND(X.object)),
                         KV_INT(M.OBJECT_MODEL.INTERFACE_SIDES(1, X.object)),
                         KV_INT(M.OBJECT_MODEL.INTERFACE_SIDES(2, X.object)),
                         KV_INT(M.OBJECT_MODEL.COATING_HOST(X.object, 1)),
                         KV_REAL(M.OBJECT_MODEL.COATING_SQUEEZE_TEMPS(1, X.object)),
                         KV_REAL(M.OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, X.object)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_SURFACE(X.object)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_TEMPERATURE(X.object)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(X.object)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_FACTOR(X.object)),
                         KV_INT(M.OBJECT_MODEL.COATING_SQUEEZE_MODE(X.object)),
                         KV_REAL(M.OBJECT_MODEL.COATING_SQUEEZE_TEMPS(3, X.object)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(X.object))}),
                 record(7, "(6I6,7E14.6)",
                        {KV_INT(M.OBJECT_MODEL.OUTLINE_POINT_COUNT(X.object)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.SOLID(X.object)),
                         KV_INT(M.OBJECT_MODEL.THIN_LAYER_ENDS(1, X.object)),
                         KV_INT(M.OBJECT_MODEL.THIN_LAYER_ENDS(2, X.object)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_END_FACE_TYPE(X.object, 1)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_END_FACE_TYPE(X.object, 2)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 1)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 2)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 3)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 4)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 5)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 6)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 7))}),
                 group_record(8, "(3E14.6)", {},
                              {KV_COUNT(M.OBJECT_MODEL.OUTLINE_POINT_COUNT(X.object), OUTLINE_POINT_CAPACITY),
                               &LoopIndex::point,
                               {KV_REAL(M.OBJECT_MODEL.OBJECT_OUTLINES(X.point, X.object).x),
                                KV_REAL(M.OBJECT_MODEL.OBJECT_OUTLINES(X.point, X.object).y),
                                KV_REAL(M.OBJECT_MODEL.OBJECT_OUTLINES(X.point, X.object).r)}}),
                 derive(order_squeeze_temperatures),
             }),
        record(9, "(I6,10I6)", {KV_INT(M.OBJECT_MODEL.DENSITY_POINT_COUNT)}),
        group_record(10, "(4E14.6)", {},
                     {KV_COUNT(M.OBJECT_MODEL.DENSITY_POINT_COUNT, DENSITY_POINT_CAPACITY),
                      &LoopIndex::point,
                      {KV_REAL(M.OBJECT_MODEL.DENSITY_POINTS(X.point, 1)),
                       KV_REAL(M.OBJECT_MODEL.DENSITY_POINTS(X.point, 2)),
                       KV_REAL(M.OBJECT_MODEL.DENSITY_POINTS(X.point, 3)),
                       KV_REAL(M.OBJECT_MODEL.DENSITY_POINTS(X.point, 4))}}),
    };

    Layout blocks = {
        // The block marker: the writer stores 1, the reader keeps it as the object count.
        record(11, "(I6,10I6)",
               {KV_INT(M.OBJECT_MODEL.OBJECT_COUNT).written_as(1).within(0, OBJECT_CAPACITY)}),
        record(12, "(I6,10I6)", {KV_INT(M.BLOCK_MODEL.BLOCK_COUNT)}),
        loop(&LoopIndex::block, KV_COUNT(M.BLOCK_MODEL.BLOCK_COUNT, BLOCK_CAPACITY),
             {
                 record(13, "(4I6,E14.6,I6)",
                        {Item::running_number(&LoopIndex::block),
                         KV_INT(M.BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(X.block))
                             .within(MATERIAL_INDEX_LOW, MATERIAL_INDEX_HIGH),
                         KV_INT(M.BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_x(X.block)),
                         KV_INT(M.BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_y(X.block)),
                         KV_REAL(M.BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(X.block)),
                         KV_INT(M.BLOCK_MODEL.BLOCK_ATTRIBUTES.kind(X.block))}),
                 group_record(14, "(I8,2E14.6)", {},
                              {fixed_count(BLOCK_CORNERS_PER_BLOCK),
                               &LoopIndex::corner,
                               {Item::running_number(&LoopIndex::corner),
                                KV_REAL(M.BLOCK_MODEL.BLOCK_CORNERS(X.corner, X.block).x),
                                KV_REAL(M.BLOCK_MODEL.BLOCK_CORNERS(X.corner, X.block).y)}}),
             }),
    };

    Layout supply = {
        record(22, "(I8,3E14.6)",
               {KV_INT(M.MACHINE_MODEL.MACHINE_SETTINGS(MS_CONTROL_MODE)),
                KV_REAL(M.MACHINE_MODEL.SUPPLY_VALUES(3)),
                KV_REAL(M.MACHINE_MODEL.SUPPLY_VALUES(1)).in_file_units(U::Capacitance),
                KV_REAL(M.MACHINE_MODEL.SUPPLY_VALUES(2))}),
        record(23, "(I8,3I6)",
               {KV_INT(M.MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT)),
                KV_INT(M.MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND))}),
        loop(&LoopIndex::pulse, KV_COUNT(M.MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), PULSE_CAPACITY),
             {
                 record(24, "(I8,5E14.6)",
                        {KV_INT(M.MACHINE_MODEL.PULSE_POINT_COUNT(X.pulse)),
                         KV_REAL(M.MACHINE_MODEL.WELD_PULSES.duration(X.pulse)),
                         KV_REAL(M.MACHINE_MODEL.WELD_PULSES.cool(X.pulse)),
                         KV_REAL(M.MACHINE_MODEL.WELD_PULSES.conduction_angle(X.pulse)),
                         KV_REAL(M.MACHINE_MODEL.WELD_PULSES.set_value(X.pulse))}),
                 keyed(NODE_PULSE_POINTS,
                       loop(&LoopIndex::point,
                            KV_COUNT(M.MACHINE_MODEL.PULSE_POINT_COUNT(X.pulse), PULSE_POINT_CAPACITY),
                            {record(25, "(I12,2E14.6)",
                                    {Item::running_number(&LoopIndex::point),
                                     KV_REAL(M.MACHINE_MODEL.PULSE_CURVES(X.pulse)(X.point).x),
                                     KV_REAL(M.MACHINE_MODEL.PULSE_CURVES(X.pulse)(X.point).y)
                                         .in_file_units(U::PulseValue)})})),
             }),
    };

    Layout tool_pass = {
        record(16, "(I6,10I6)",
               {Item::index_word(&LoopIndex::tool_pass, &LoopIndex::tool, 1, TOOL_CAPACITY)}),
        record(17, "(I8,3I6)", {KV_INT(M.MACHINE_MODEL.TOOL_POINT_COUNT(X.tool))}),
        group_record(18, "(I12,2E14.6)", {},
                     {KV_COUNT(M.MACHINE_MODEL.TOOL_POINT_COUNT(X.tool), TOOL_POINT_CAPACITY),
                      &LoopIndex::point,
                      {Item::running_number(&LoopIndex::point),
                       KV_REAL(M.MACHINE_MODEL.TOOL_POINTS(X.point, X.tool).x),
                       KV_REAL(M.MACHINE_MODEL.TOOL_POINTS(X.point, X.tool).y)}}),
        record(19, "(I8,5E14.6)",
               {KV_INT(M.MACHINE_MODEL.TOOL_FRICTION.law(X.tool)),
                KV_REAL(M.MACHINE_MODEL.TOOL_FRICTION.value(X.tool)),
                KV_REAL(M.MACHINE_MODEL.TOOL_FRICTION.second(X.tool)),
                KV_REAL(M.MACHINE_MODEL.TOOL_COOLING(X.tool, 1)),
                KV_REAL(M.MACHINE_MODEL.TOOL_COOLING(X.tool, 2)),
                KV_REAL(M.MACHINE_MODEL.TOOL_COOLING(X.tool, 3))}),
        record(20, "(I8,I6,2E14.6,I6,E14.6)",
               {KV_INT(M.MACHINE_MODEL.TOOL_LOADING.kind(X.tool)),
                KV_INT(M.MACHINE_MODEL.TOOL_LOADING.points(X.tool)),
                KV_REAL(M.MACHINE_MODEL.MACHINE_LIMITS(1)), KV_REAL(M.MACHINE_MODEL.MACHINE_LIMITS(2)),
                KV_INT(M.MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT)),
                KV_REAL(M.MACHINE_MODEL.WELD_PULSES.machine_value)}),
        keyed(NODE_PROFILE_POINTS,
              loop(&LoopIndex::point,
                   KV_COUNT(M.MACHINE_MODEL.TOOL_LOADING.points(X.tool), TOOL_PROFILE_CAPACITY),
                   {record(
                       21, "(I12,3E14.6)",
                       {Item::running_number(&LoopIndex::point),
                        KV_REAL(M.MACHINE_MODEL.TOOL_PROFILES(X.point, X.tool).t),
                        KV_REAL(M.MACHINE_MODEL.TOOL_PROFILES(X.point, X.tool).a).in_file_units(U::ToolForce),
                        KV_REAL(M.MACHINE_MODEL.TOOL_PROFILES(X.point, X.tool).b)
                            .in_file_units(U::ToolForce)})})),
        // The power supply and the pulses follow the records of tool 1.
        branch(KV_WHEN(X.tool == 1), supply),
    };

    Layout material = {
        record(42, "(I4,4X,A128)",
               {KV_INT(M.MODEL_MATERIALS.MATERIAL_IDS(X.material)),
                KV_TEXT(NAME_TEXT_LENGTH, M.MODEL_MATERIALS.MATERIAL_NAMES(X.material))},
               TextForm::NumberAndName),
        record(43, "(4E14.6)",
               {KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 1)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 2)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 3)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 4))}),
        // The ten (temperature, value) curves in the order of CurveIndex: TC, HC, MD, RE, SC, R, Rc,
        // TEC, E, PR.
        keyed(
            NODE_MATERIAL_CURVES,
            loop(
                &LoopIndex::curve, fixed_count(DB_PAIR_CURVES),
                {
                    record(44, "(I8,3I6)",
                           {KV_INT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(X.material, X.curve))}),
                    group_record(
                        45, "(I12,2E14.6)", {},
                        {KV_COUNT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(X.material, X.curve),
                                  CURVE_POINT_CAPACITY),
                         &LoopIndex::point,
                         {Item::running_number(&LoopIndex::point),
                          KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.material).pairs(X.point, X.curve).t),
                          KV_REAL(
                              M.MODEL_MATERIALS.MATERIAL_CURVES(X.material).pairs(X.point, X.curve).value)}}),
                })),
        record(46, "(I8,3I6)", {KV_INT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(X.material, CURVE_FS))}),
        keyed(NODE_FLOW_POINTS,
              loop(&LoopIndex::point,
                   KV_COUNT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(X.material, CURVE_FS),
                            CURVE_POINT_CAPACITY),
                   {record(47, "(I12,5E14.6)",
                           {Item::running_number(&LoopIndex::point),
                            KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.material).flow(X.point).t),
                            KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.material).flow(X.point).c),
                            KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.material).flow(X.point).b),
                            KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.material).flow(X.point).n),
                            KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.material).flow(X.point).m)})})),
        record(48, "(15E14.6)",
               {KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.values(X.material, 1)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.values(X.material, 2)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.values(X.material, 3)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.values(X.material, 4)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.values(X.material, 5)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.values(X.material, 6)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.values(X.material, 7)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.tables(X.material, 1)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.tables(X.material, 2)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_METALLURGY.tables(X.material, 3))}),
        record(49, "(I6,10I6)",
               {KV_INT(M.MODEL_MATERIALS.MATERIAL_CODES(1, X.material)),
                KV_INT(M.MODEL_MATERIALS.MATERIAL_CODES(2, X.material)),
                KV_INT(M.MODEL_MATERIALS.MATERIAL_CODES(3, X.material)),
                KV_INT(M.MODEL_MATERIALS.MATERIAL_CODES(4, X.material)),
                KV_INT(M.MODEL_MATERIALS.MATERIAL_CODES(5, X.material)),
                KV_INT(M.MODEL_MATERIALS.MATERIAL_CODES(6, X.material))}),
        record(50, "(4E14.6)",
               {KV_REAL(M.MODEL_MATERIALS.MATERIAL_MECHANICS(X.material, 1)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_MECHANICS(X.material, 2)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_MECHANICS(X.material, 3)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_MECHANICS(X.material, 4))}),
        record(51, "(3E14.6)",
               {KV_REAL(M.MODEL_MATERIALS.MATERIAL_STRENGTH_FACTORS(X.material, 1)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_STRENGTH_FACTORS(X.material, 2)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_STRENGTH_FACTORS(X.material, 3))}),
        record(52, "(7E14.6)",
               {KV_REAL(M.MODEL_MATERIALS.MATERIAL_COMPOSITION(X.material, 1)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_COMPOSITION(X.material, 2)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_COMPOSITION(X.material, 3)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_COMPOSITION(X.material, 4)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_COMPOSITION(X.material, 5)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_COMPOSITION(X.material, 6)),
                KV_REAL(M.MODEL_MATERIALS.MATERIAL_COMPOSITION(X.material, 7))}),
    };

    Layout layout = {
        record(1, "(F5.2)",
               {KV_REAL(VERSION_TABLE(VERSION_OPEN_FILE))
                    .written_from(KV_REAL(VERSION_TABLE(VERSION_PROGRAM)).real_ref)
                    .file_label()}),
        record(2, "(A)", {KV_TEXT(PROBLEM_TEXT_LENGTH, M.MODEL_HEADER.PROBLEM_ID)}, TextForm::Line),
        record(3, "(A)", {KV_TEXT(PROBLEM_TEXT_LENGTH, M.MODEL_HEADER.PROBLEM_NOTE)}, TextForm::Line),
        record(4, "(I6,10I6)",
               {KV_INT(M.MODEL_HEADER.GEOMETRY_METHOD), KV_INT(M.MODEL_HEADER.PROBLEM_TYPE),
                KV_INT(M.MODEL_HEADER.SYMMETRY_LINES), KV_INT(M.MODEL_HEADER.SYMMETRY_DIVISIONS)}),
        branch(KV_WHEN(M.MODEL_HEADER.GEOMETRY_METHOD != GEOMETRY_BLOCKS), contours, blocks),
        record(15, "(2I6,6E14.6)",
               {KV_INT(M.MACHINE_MODEL.TOOL_COUNT), KV_INT(M.MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE)),
                KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(1)), KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(2)),
                KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(3)), KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(4)),
                KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(5)),
                KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(6))}),
        loop(&LoopIndex::tool_pass, KV_COUNT(M.MACHINE_MODEL.TOOL_COUNT, TOOL_CAPACITY), tool_pass),
        keyed(NODE_PEAK_VALUE, derive(capacitor_peak_voltage)),
        record(26, "(3E14.6,I6,2E14.6)",
               {KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(1)), KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(2)),
                KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(3)),
                KV_INT(M.MACHINE_MODEL.MACHINE_SETTINGS(MS_TIME_UNIT)),
                KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(4)), KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(5))}),
        record(27, "(I6,E14.6)",
               {KV_INT(M.SIM_CONTROL.SIM_SAVE_STEPS(1)), KV_REAL(M.SIM_CONTROL.SIM_TIME_STEPS(2))}),
        record(28, "(I6,E14.6)",
               {KV_INT(M.SIM_CONTROL.SIM_SAVE_STEPS(2)), KV_REAL(M.SIM_CONTROL.SIM_TIME_STEPS(3))}),
        record(29, "(I6,E14.6,I6,E14.6,I6,E14.6)",
               {KV_INT(M.SIM_CONTROL.SIM_SAVE_STEPS(3)), KV_REAL(M.SIM_CONTROL.SIM_TIME_STEPS(4)),
                KV_INT(M.SIM_CONTROL.SIM_SAVE_STEPS(4)), KV_REAL(M.SIM_CONTROL.SIM_TIME_STEPS(5)),
                KV_INT(M.SIM_CONTROL.SIM_SAVE_STEPS(5)), KV_REAL(M.SIM_CONTROL.SIM_TIME_STEPS(6))}),
        record(30, "(I6,E14.6)",
               {KV_INT(M.SIM_CONTROL.SIM_SAVE_STEPS(6)), KV_REAL(M.SIM_CONTROL.SIM_TIME_STEPS(1))}),
        record(31, "(I6,3E14.6)",
               {KV_INT(M.SIM_CONTROL.SIM_MODELS.thermal), KV_REAL(M.SIM_CONTROL.SIM_ACCURACY.thermal)}),
        record(32, "(I6,3E14.6)",
               {KV_INT(M.SIM_CONTROL.SIM_MODELS.electrical), KV_REAL(M.SIM_CONTROL.SIM_ACCURACY.electrical)}),
        record(33, "(I6,E14.6,3I6)",
               {KV_INT(M.SIM_CONTROL.SIM_MODELS.mechanical), KV_REAL(M.SIM_CONTROL.SIM_ACCURACY.mechanical),
                KV_INT(M.SIM_CONTROL.SIM_MODELS.elastic_loading),
                KV_INT(M.SIM_CONTROL.SIM_MODELS.thermal_stresses),
                KV_INT(M.SIM_CONTROL.SIM_MODELS.residuals)}),
        record(34, "(2I6,E14.6,7I6)",
               {KV_INT(M.MODEL_HEADER.PROBLEM_TYPE), KV_INT(M.MODEL_HEADER.SYMMETRY_LINES),
                KV_REAL(M.SIM_CONTROL.PROBLEM_SPARE_VALUE), KV_INT(M.SIM_CONTROL.NUGGET_TARGET.mode),
                KV_INT(M.SIM_CONTROL.NUGGET_TARGET.measure), KV_INT(M.SIM_CONTROL.NUGGET_TARGET.object),
                KV_INT(M.SIM_CONTROL.NUGGET_TARGET.stop_at_melting),
                KV_INT(M.SIM_CONTROL.MULTIPLE_WELDS.weld_count),
                KV_INT(M.SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets),
                KV_INT(M.MACHINE_MODEL.MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE))}),
        record(35, "(15E14.6)",
               {KV_REAL(M.SIM_CONTROL.HEAT_LOSS(1)), KV_REAL(M.SIM_CONTROL.HEAT_LOSS(2)),
                KV_REAL(M.SIM_CONTROL.NUGGET_TARGET.splash_modifier),
                KV_REAL(M.SIM_CONTROL.MULTIPLE_WELDS.dx), KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(7)),
                KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(8)), KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(9)),
                KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(10)), Item::real_constant(0.0)}),
        record(36, "(I6,10I6)",
               {KV_INT(M.SIM_CONTROL.PROCEDURE_TYPE), KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.words(1)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.words(2)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_FROM, RANGE_CURRENT)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_TO, RANGE_CURRENT)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.current.count),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.second_word),
                KV_INT(M.WELD_TASK_INPUT.FORCE_STEP_COUNT(1))}),
        record(37, "(I6,10I6)",
               {KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_FROM, RANGE_WELD_TIME)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_TO, RANGE_WELD_TIME)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_WELD_TIME)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.count),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_FROM, RANGE_FORCE)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_TO, RANGE_FORCE)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_FORCE)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.force.count)}),
        keyed(NODE_LIMIT_PULSE_RANGES, derive(limit_pulse_ranges)),
        record(38, "(15E14.6)",
               {KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.splash_modifier),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.current.start),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.current.end),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.start),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.end),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.force.start).in_file_units(U::RangeForce),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.force.end).in_file_units(U::RangeForce),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_diameter),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_max_diameter),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_height)}),
        keyed(NODE_PROCEDURE_STEPS, derive(procedure_steps)),
        record(39, "(I6,10I6)", {KV_INT(M.SIM_CONTROL.CONTACT_LIST(0)), KV_INT(M.SIM_CONTROL.CONTACT_MODE)}),
        loop(&LoopIndex::entry, KV_COUNT(M.SIM_CONTROL.CONTACT_LIST(0), INTERFACE_ID_CAPACITY),
             {record(40, "(I6,10I6)", {KV_INT(interface_id(M.SIM_CONTROL, X.entry))})}),
        record(41, "(I6,10I6)", {KV_INT(M.MODEL_MATERIALS.MATERIAL_COUNT)}),
        loop(&LoopIndex::material, KV_COUNT(M.MODEL_MATERIALS.MATERIAL_COUNT, MATERIAL_CAPACITY), material),
        record(53, "(I4,4X,A128)",
               {KV_INT(M.WELD_TASK_INPUT.WORKPIECE_LIST(0)),
                KV_TEXT(NAME_TEXT_LENGTH, M.MODEL_HEADER.WELD_TASK_NUMBER)},
               TextForm::NumberAndName),
        keyed(NODE_WORKPIECE_ENTRIES,
              loop(&LoopIndex::entry, KV_COUNT(M.WELD_TASK_INPUT.WORKPIECE_LIST(0), SHEET_CAPACITY),
                   {record(54, "(I6,10I6)", {KV_INT(M.WELD_TASK_INPUT.WORKPIECE_LIST(X.entry))})})),
        record(
            55, "(I6,10I6)",
            {KV_INT(M.WELD_TASK_INPUT.PROCESS_TYPE), KV_INT(M.WELD_TASK_INPUT.STACK_OPTIONS.all_sheets),
             KV_INT(M.WELD_TASK_INPUT.SHEET_COUNT), KV_INT(M.MACHINE_MODEL.MACHINE_SETTINGS(MS_STACK_WORD)),
             KV_INT(M.WELD_TASK_INPUT.STACK_OPTIONS.fixing_x), KV_INT(M.WELD_TASK_INPUT.STACK_OPTIONS.shunt),
             Item::int_constant(0), Item::int_constant(0), Item::int_constant(0)}),
        loop(&LoopIndex::sheet, KV_COUNT(M.WELD_TASK_INPUT.SHEET_COUNT, SHEET_CAPACITY),
             {
                 record(56, "(6I6,7E14.6)",
                        {KV_INT(M.WELD_TASK_INPUT.SHEET_MATERIALS(X.sheet, 1)),
                         KV_INT(M.WELD_TASK_INPUT.SHEET_MATERIALS(X.sheet, 2)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.SHEET_OPTION_WORDS(X.sheet)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(X.sheet)),
                         KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(X.sheet)), Item::int_constant(0),
                         KV_REAL(M.WELD_TASK_INPUT.SHEET_GAPS(X.sheet))}),
                 record(57, "(3E14.6)",
                        {KV_REAL(M.WELD_TASK_INPUT.SHEET_DIMENSIONS(1, X.sheet)),
                         KV_REAL(M.WELD_TASK_INPUT.SHEET_DIMENSIONS(2, X.sheet)),
                         KV_REAL(M.WELD_TASK_INPUT.SHEET_DIMENSIONS(3, X.sheet))}),
             }),
        record(58, "(6I6,7E14.6)",
               {KV_INT(M.WELD_TASK_INPUT.ELECTRODE_PAIR(1)), KV_INT(M.WELD_TASK_INPUT.ELECTRODE_PAIR(2)),
                KV_INT(M.WELD_TASK_INPUT.ELECTRODE_PAIR(3)), KV_INT(M.WELD_TASK_INPUT.ELECTRODE_PAIR(4)),
                KV_INT(M.WELD_TASK_INPUT.ELECTRODE_PAIR(5)), KV_INT(M.WELD_TASK_INPUT.ELECTRODE_PAIR(6)),
                KV_REAL(M.WELD_TASK_INPUT.ELECTRODE_COOLING(1, 1)),
                KV_REAL(M.WELD_TASK_INPUT.ELECTRODE_COOLING(2, 1)),
                KV_REAL(M.WELD_TASK_INPUT.ELECTRODE_COOLING(1, 2)),
                KV_REAL(M.WELD_TASK_INPUT.ELECTRODE_COOLING(2, 2)),
                KV_REAL(M.WELD_TASK_INPUT.ELECTRODE_COOLING(1, 3)),
                KV_REAL(M.WELD_TASK_INPUT.ELECTRODE_COOLING(2, 3))}),
        group_record(59, "(3E14.6)", {},
                     {KV_COUNT(M.MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), PULSE_CAPACITY),
                      &LoopIndex::pulse,
                      {KV_REAL(M.MACHINE_MODEL.WELD_PULSES.up_slope(X.pulse)),
                       KV_REAL(M.MACHINE_MODEL.WELD_PULSES.weld(X.pulse)),
                       KV_REAL(M.MACHINE_MODEL.WELD_PULSES.down_slope(X.pulse))}}),
        record(60, "(I6,2E14.6,I6,E14.6,I6)",
               {KV_INT(M.WELD_TASK_INPUT.STACK_OPTIONS.stack_word),
                KV_REAL(M.WELD_TASK_INPUT.ELECTRODE_FORCE).in_file_units(U::Force),
                KV_REAL(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_FORCE),
                KV_INT(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_PULSE_COUNT),
                KV_REAL(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_PULSE_TIME),
                KV_INT(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE)}),
        record(61, "(I8,I6,E14.6,2I6)",
               {KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.words(3)),
                KV_INT(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PLANNING_SPARE_WORD),
                KV_REAL(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT),
                KV_INT(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE),
                KV_INT(M.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE)}),
        record(62, "(I6,10I6)", {KV_INT(M.WELD_TASK_INPUT.FORCE_STEP_COUNT(1))}),
        group_record(63, "(3E14.6)", {},
                     {KV_COUNT(M.WELD_TASK_INPUT.FORCE_STEP_COUNT(1), FORCE_STEP_CAPACITY),
                      &LoopIndex::entry,
                      {KV_REAL(M.WELD_TASK_INPUT.FORCE_PROFILE.ramp_time(X.entry)),
                       KV_REAL(M.WELD_TASK_INPUT.FORCE_PROFILE.hold_time(X.entry)),
                       KV_REAL(M.WELD_TASK_INPUT.FORCE_PROFILE.force(X.entry)).in_file_units(U::Force)}}),
        // The sheet-stack records of the squeeze-out and the adhesive layers may be missing.
        keyed(NODE_END_BEFORE_SQUEEZE, end_may_follow()),
        keyed(NODE_SQUEEZE_RECORDS,
              loop(&LoopIndex::sheet, KV_COUNT(M.WELD_TASK_INPUT.SHEET_COUNT, SHEET_CAPACITY),
                   {record(64, "(2I6,3E14.6)",
                           {KV_INT(M.WELD_TASK_INPUT.COATING_SQUEEZE.words(1, X.sheet)),
                            KV_INT(M.WELD_TASK_INPUT.COATING_SQUEEZE.words(2, X.sheet)),
                            KV_REAL(M.WELD_TASK_INPUT.COATING_SQUEEZE.values(1, X.sheet)),
                            KV_REAL(M.WELD_TASK_INPUT.COATING_SQUEEZE.values(2, X.sheet)),
                            KV_REAL(M.WELD_TASK_INPUT.COATING_SQUEEZE.values(3, X.sheet))})})),
        keyed(NODE_ADHESIVE_RECORDS,
              loop(&LoopIndex::sheet, KV_COUNT(M.WELD_TASK_INPUT.SHEET_COUNT, SHEET_CAPACITY),
                   {record(65, "(3I6,4E14.6)",
                           {KV_INT(M.WELD_TASK_INPUT.ADHESIVE_LAYERS.words(1, X.sheet)),
                            KV_INT(M.WELD_TASK_INPUT.ADHESIVE_LAYERS.words(2, X.sheet)),
                            KV_INT(M.WELD_TASK_INPUT.SHEET_MATERIALS(X.sheet, 3)),
                            KV_REAL(M.WELD_TASK_INPUT.ADHESIVE_LAYERS.first(X.sheet)),
                            KV_REAL(M.WELD_TASK_INPUT.ADHESIVE_LAYERS.values(1, X.sheet)),
                            KV_REAL(M.WELD_TASK_INPUT.ADHESIVE_LAYERS.values(2, X.sheet)),
                            KV_REAL(M.WELD_TASK_INPUT.ADHESIVE_LAYERS.values(3, X.sheet))})})),
    };
    return layout;
}

// The material id of a part from its material index: > 0 a slot of MATERIAL_IDS, < 0 an interface id
// of CONTACT_LIST, 0 leaves the id as it is. Indices were checked against the capacities on reading.
void resolve_material(WeldTaskModel& m, int index, int32_t& id) {
    if (index > 0)
        id = m.MODEL_MATERIALS.MATERIAL_IDS(index);
    else if (index < 0)
        id = interface_id(m.SIM_CONTROL, -index);
}

} // namespace

const Layout& layout_v11_6() {
    static const Layout layout = build_layout();
    return layout;
}

namespace {
double program_version() {
    return VERSION_TABLE(VERSION_PROGRAM);
}
} // namespace

const DataFileVersion& data_file_v11_6() {
    static const DataFileVersion version{layout_v11_6, program_version, derive_after_reading, false};
    return version;
}

void set_discharge_peak(MachineModel& mm) {
    double peak = 0.0;
    const int n = std::min(mm.PULSE_POINT_COUNT(1), PULSE_POINT_CAPACITY);
    for (int j = 1; j <= n; ++j)
        peak = std::max(peak, mm.PULSE_CURVES(1)(j).y);
    mm.WELD_PULSES.cd_peak_voltage = peak;
}

bool data_file_is_binary(const WeldTaskModel& model) {
    const ModelMaterials& mm = model.MODEL_MATERIALS;
    const int n = std::min(mm.MATERIAL_COUNT, MATERIAL_CAPACITY);
    for (int m = 1; m <= n; ++m)
        if (mm.MATERIAL_IDS(m) >= USER_MATERIAL_ID_START) return true;
    return false;
}

void procedure_range_step(ProcedureRange& r) {
    const double span = std::fabs(r.end - r.start);
    if (r.count > 1) {
        r.step = std::max(0.0001, span / (r.count - 1));
    } else {
        r.count = 1;
        r.step = std::max(0.0001, span);
    }
}

std::string data_file_path() {
    return std::string(trim_right(JOB_BASE_NAME)) + ".dat";
}

void resolve_material_indexes(WeldTaskModel& model) {
    if (model.MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS) {
        auto& b = model.BLOCK_MODEL.BLOCK_ATTRIBUTES;
        const int n = std::min(model.BLOCK_MODEL.BLOCK_COUNT, BLOCK_CAPACITY);
        for (int k = 1; k <= n; ++k)
            resolve_material(model, b.material_index(k), b.material(k));
    } else {
        ObjectModel& o = model.OBJECT_MODEL;
        const int n = std::min(o.OBJECT_COUNT, OBJECT_CAPACITY);
        for (int i = 1; i <= n; ++i)
            resolve_material(model, o.OBJECT_MATERIAL_INDEX(i), o.OBJECT_MATERIAL(i));
    }
}

void derive_after_reading(WeldTaskModel& model) {
    resolve_material_indexes(model);
    int32_t& fixing = model.WELD_TASK_INPUT.STACK_OPTIONS.fixing_x;
    if (fixing == 1) fixing = 2;
}

} // namespace kv

void READ_DAT_V11_6(int& status, int& binary) {
    kv::read_data_file_version(kv::data_file_v11_6(), status, binary);
}
