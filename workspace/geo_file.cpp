// The geometry file for the meshers: header, objects or blocks, density points, tools with their
// loading profiles and, after tool 1, the electrical settings and pulses.
#include "model/datafile_layout.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/internal_error.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <new>

namespace {

using kv::Format;
using kv::TextWriter;

// Each list of entries (points, corners) has one entry per line and one empty line when it is empty.
void write_header(TextWriter& out) {
    static const Format version("(F5.2)");
    static const Format words("(4I6)");
    out.write(version, {VERSION_TABLE(kv::VERSION_PROGRAM)});
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = VERSION_TABLE(kv::VERSION_PROGRAM);
    const kv::ModelHeader& h = MODEL_HEADER;
    out.line(kv::utf8_to_latin1(kv::trim_right(h.PROBLEM_ID)) + " ");
    out.line(kv::utf8_to_latin1(kv::trim_right(h.PROBLEM_NOTE)) + " ");
    out.write(words, {h.GEOMETRY_METHOD, h.PROBLEM_TYPE, h.SYMMETRY_LINES, h.SYMMETRY_DIVISIONS});
}

void write_objects(TextWriter& out) {
    static const Format model("(4I6,E14.6)");
    static const Format attributes("(5I6,4E14.6,I6)");
    static const Format shape("(6I6,7E14.6)");
    static const Format outline("(3E14.6)");
    static const Format count("(I6)");
    static const Format density("(4E14.6)");

    const kv::ObjectModel& o = OBJECT_MODEL;
    out.write(model, {o.OBJECT_COUNT, o.MESH_ELEMENT_TARGET, o.MESH_REFINEMENT.object,
                      o.MESH_REFINEMENT.elements, o.MESH_REFINEMENT.thickness});
    for (int i = 1; i <= o.OBJECT_COUNT; ++i) {
        out.write(attributes, {o.OBJECT_MATERIAL_INDEX(i), o.OBJECT_KIND(i), o.INTERFACE_SIDES(1, i),
                               o.INTERFACE_SIDES(2, i), o.COATING_HOST(i, 1), o.COATING_SQUEEZE_TEMPS(1, i),
                               o.COATING_SQUEEZE_TEMPS(2, i), o.OBJECT_SURFACE(i), o.OBJECT_TEMPERATURE(i),
                               o.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(i)});
        const int points = o.OUTLINE_POINT_COUNT(i);
        out.write(shape, {points, o.OBJECT_FLAGS.SOLID(i), o.THIN_LAYER_ENDS(1, i), o.THIN_LAYER_ENDS(2, i),
                          o.OBJECT_END_FACE_TYPE(i, 1), o.OBJECT_END_FACE_TYPE(i, 2), o.OBJECT_END_FACE(i, 1),
                          o.OBJECT_END_FACE(i, 2), o.OBJECT_END_FACE(i, 3), o.OBJECT_END_FACE(i, 4),
                          o.OBJECT_END_FACE(i, 5), o.OBJECT_END_FACE(i, 6), o.OBJECT_END_FACE(i, 7)});
        for (int k = 1; k <= points; ++k)
            out.write(outline, {o.OBJECT_OUTLINES(k, i).x, GEO_OUTLINE_Y(k, i), o.OBJECT_OUTLINES(k, i).r});
        if (points <= 0) out.line("");
    }
    out.write(count, {o.DENSITY_POINT_COUNT});
    for (int j = 1; j <= o.DENSITY_POINT_COUNT; ++j)
        out.write(density, {o.DENSITY_POINTS(j, 1), o.DENSITY_POINTS(j, 2), o.DENSITY_POINTS(j, 3),
                            o.DENSITY_POINTS(j, 4)});
    if (o.DENSITY_POINT_COUNT <= 0) out.line("");
}

void write_blocks(TextWriter& out) {
    static const Format count("(I6)");
    static const Format attributes("(4I6,E14.6,I6)");
    static const Format corner("(I8,2E14.6)");

    const kv::BlockModel& b = BLOCK_MODEL;
    out.write(count, {1});
    out.write(count, {b.BLOCK_COUNT});
    for (int k = 1; k <= b.BLOCK_COUNT; ++k) {
        const auto& a = b.BLOCK_ATTRIBUTES;
        out.write(attributes,
                  {k, a.material_index(k), a.divisions_x(k), a.divisions_y(k), a.thickness(k), a.kind(k)});
        for (int c = 1; c <= kv::BLOCK_CORNERS_PER_BLOCK; ++c)
            out.write(corner, {c, b.BLOCK_CORNERS(c, k).x, b.BLOCK_CORNERS(c, k).y});
    }
}

// The supply, the pulses and their profiles, in the units of the data file.
void write_electrical(TextWriter& out) {
    static const Format supply("(I8,3E14.6)");
    static const Format pulses("(I8,I6)");
    static const Format pulse("(I8,4E14.6)");
    static const Format point("(I12,2E14.6)");

    const kv::MachineModel& m = MACHINE_MODEL;
    const int control = m.MACHINE_SETTINGS(kv::MS_CONTROL_MODE);
    const int kind = m.POWER_SUPPLY(kv::PS_CURRENT_KIND);
    const kv::LoopIndex at;
    const double frequency =
        kv::to_file_units(kv::FileUnit::Capacitance, m.SUPPLY_VALUES(kv::SV_FREQUENCY), WELD_TASK_MODEL, at);
    out.write(supply, {control, m.SUPPLY_VALUES(kv::SV_THIRD), frequency, m.SUPPLY_VALUES(kv::SV_SECOND)});
    const int pulse_count = m.POWER_SUPPLY(kv::PS_PULSE_COUNT);
    out.write(pulses, {pulse_count, kind});
    const kv::WeldPulses& w = m.WELD_PULSES;
    for (int p = 1; p <= pulse_count; ++p) {
        const int points = m.PULSE_POINT_COUNT(p);
        out.write(pulse, {points, w.duration(p), w.cool(p), w.conduction_angle(p), w.set_value(p)});
        for (int k = 1; k <= points; ++k) {
            const kv::TablePoint& c = m.PULSE_CURVES(p)(k);
            out.write(point, {k, c.x, kv::to_file_units(kv::FileUnit::PulseValue, c.y, WELD_TASK_MODEL, at)});
        }
    }
}

// Profiles of tools loaded by force are written in newtons, as in the data file.
void write_tool(TextWriter& out, int t) {
    static const Format number("(I6)");
    static const Format count("(I8)");
    static const Format contour("(I12,2E14.6)");
    static const Format friction("(I8,5E14.6)");
    static const Format loading("(I8,I6,2E14.6,I6,E14.6)");
    static const Format profile("(I12,3E14.6)");

    const kv::MachineModel& m = MACHINE_MODEL;
    out.write(number, {t});
    const int points = m.TOOL_POINT_COUNT(t);
    out.write(count, {points});
    for (int k = 1; k <= points; ++k)
        out.write(contour, {k, m.TOOL_POINTS(k, t).x, GEO_TOOL_Y(k, t)});
    if (points <= 0) out.line("");
    out.write(friction, {m.TOOL_FRICTION.law(t), m.TOOL_FRICTION.value(t), m.TOOL_FRICTION.second(t),
                         m.TOOL_COOLING(t, 1), m.TOOL_COOLING(t, 2), m.TOOL_COOLING(t, 3)});
    const int kind = m.TOOL_LOADING.kind(t);
    const int profile_points = m.TOOL_LOADING.points(t);
    const int force_unit = m.MACHINE_SETTINGS(kv::MS_FORCE_UNIT);
    out.write(loading, {kind, profile_points, m.MACHINE_LIMITS(1), m.MACHINE_LIMITS(2), force_unit,
                        m.WELD_PULSES.machine_value});
    kv::LoopIndex at;
    at.tool = t;
    for (int k = 1; k <= profile_points; ++k) {
        const kv::ProfilePoint& p = m.TOOL_PROFILES(k, t);
        out.write(profile, {k, p.t, kv::to_file_units(kv::FileUnit::ToolForce, p.a, WELD_TASK_MODEL, at),
                            kv::to_file_units(kv::FileUnit::ToolForce, p.b, WELD_TASK_MODEL, at)});
    }
}

void write_machine(TextWriter& out) {
    static const Format machine("(2I6,6E14.6)");
    const kv::MachineModel& m = MACHINE_MODEL;
    out.write(machine, {m.TOOL_COUNT, m.MACHINE_SETTINGS(kv::MS_MACHINE), m.MACHINE_DATA_COPY(1),
                        m.MACHINE_DATA_COPY(2), m.MACHINE_DATA_COPY(3), m.MACHINE_DATA_COPY(4),
                        m.MACHINE_DATA_COPY(5), m.MACHINE_DATA_COPY(6)});
    for (int t = 1; t <= m.TOOL_COUNT; ++t) {
        write_tool(out, t);
        if (t == 1) write_electrical(out);
    }
}

} // namespace

void WRITE_GEO_FILE(int& status) {
    status = kv::STATUS_NONE;
    if (OBJECT_MODEL.MESH_ELEMENT_TARGET > kv::MESH_ELEMENT_TARGET_LIMIT)
        OBJECT_MODEL.MESH_ELEMENT_TARGET = kv::MESH_ELEMENT_TARGET_LIMIT;
    std::string name;
    if (!kv::new_job_file("geo", name)) {
        status = kv::STATUS_DATA_FILE_WRITE;
        return;
    }
    try {
        TextWriter out(name);
        if (!out.ok()) {
            status = kv::STATUS_DATA_FILE_WRITE;
            return;
        }
        write_header(out);
        if (MODEL_HEADER.GEOMETRY_METHOD == kv::GEOMETRY_CONTOURS)
            write_objects(out);
        else
            write_blocks(out);
        write_machine(out);
        if (out.commit() != kv::IO_OK) status = kv::STATUS_DATA_FILE_WRITE;
    } catch (const std::bad_alloc&) {
        status = kv::STATUS_DATA_FILE_WRITE;
    } catch (...) {
        kv::show_internal_fault("WRITE_GEO_FILE");
        status = kv::STATUS_DATA_FILE_WRITE;
    }
}
