#include "loader/datafile_printout.h"

#include "model/datafile_v11_6.h"
#include "model/weld_task_model.h"
#include "platform/ask/internal_error.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/safe_file.h"
#include "platform/system/printer_port.h"
#include "words/shell_state.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <new>
#include <span>
#include <vector>

namespace kv {

namespace {

constexpr std::array<const char*, 4> PRINTER_PORTS = {"LPT1", "LPT2", "COM1", "COM2"};

// Lengths of the text fields the header prints from (the name fields are blank-padded to these and
// printed in their first 128 characters).
constexpr std::size_t NAME_FIELD = 256;

// The curves printed for each material, in this order; the contact resistivity is printed with the
// contact properties.
constexpr CurveIndex PRINTED_PAIR_CURVES[] = {CURVE_TC,  CURVE_HC, CURVE_MD, CURVE_R,
                                              CURVE_TEC, CURVE_E,  CURVE_PR};

int within(int n, int capacity) {
    return std::clamp(n, 0, capacity);
}

class Printout {
  public:
    void write(std::string_view format, std::initializer_list<FortranValue> values) {
        cached_format(format).write(out_, std::span<const FortranValue>(values.begin(), values.size()));
    }
    void write(std::string_view format, const std::vector<FortranValue>& values) {
        cached_format(format).write(out_, values);
    }
    // A record of a line feed and a NUL.
    void line_feed() { write("(A)", {std::string_view("\n\0", 2)}); }
    void heading(std::string_view text) {
        line_feed();
        write("(A)", {text});
        line_feed();
    }
    void form_feed() { write("(A8)", {std::string_view("\f\0", 2)}); }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// A text of the model as its fixed-length field holds it: Latin-1, blank-padded to `field` characters.
std::string field_text(std::string_view utf8, std::size_t field) {
    std::string s = utf8_to_latin1(utf8);
    s.resize(std::max(s.size(), field), ' ');
    return s;
}

void header(Printout& p) {
    const std::string name = field_text(data_file_path(), NAME_FIELD);
    const std::string id = field_text(MODEL_HEADER.PROBLEM_ID, NAME_FIELD);
    p.write("('  File name:  ',A128)", {name});
    p.line_feed();
    p.write("('  Problem ID: ',A128)", {id});
    p.line_feed();
}

void geometry(Printout& p) {
    p.heading("  Geometry of Materials: ");
    const ObjectModel& o = OBJECT_MODEL;
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS) {
        p.write("(I6,3I6)", {o.OBJECT_COUNT, o.MESH_ELEMENT_TARGET});
        for (int i = 1; i <= within(o.OBJECT_COUNT, OBJECT_CAPACITY); ++i) {
            p.write("(3I6,E14.6)", {o.OUTLINE_POINT_COUNT(i), o.OBJECT_FLAGS.SOLID(i),
                                    o.OBJECT_MATERIAL_INDEX(i), o.OBJECT_END_FACE(i, 1)});
            std::vector<FortranValue> points;
            for (int j = 1; j <= within(o.OUTLINE_POINT_COUNT(i), OUTLINE_POINT_CAPACITY); ++j) {
                const OutlinePoint& q = o.OBJECT_OUTLINES(j, i);
                points.insert(points.end(), {q.x, q.y, q.r});
            }
            p.write("(4E14.6)", points);
        }
        p.write("(I6,3I6)", {o.DENSITY_POINT_COUNT});
        for (int j = 1; j <= within(o.DENSITY_POINT_COUNT, DENSITY_POINT_CAPACITY); ++j)
            p.write("(4E14.6)", {o.DENSITY_POINTS(j, 1), o.DENSITY_POINTS(j, 2), o.DENSITY_POINTS(j, 3),
                                 o.DENSITY_POINTS(j, 4)});
        return;
    }
    const BlockModel& b = BLOCK_MODEL;
    p.write("(I6,3I6)", {1});
    p.write("(I6,3I6)", {b.BLOCK_COUNT});
    for (int k = 1; k <= within(b.BLOCK_COUNT, BLOCK_CAPACITY); ++k) {
        p.write("(4I6,E14.6)", {k, b.BLOCK_ATTRIBUTES.material(k), b.BLOCK_ATTRIBUTES.divisions_x(k),
                                b.BLOCK_ATTRIBUTES.divisions_y(k), b.BLOCK_ATTRIBUTES.thickness(k)});
        for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
            p.write("(I8,2E14.6)", {c, b.BLOCK_CORNERS(c, k).x, b.BLOCK_CORNERS(c, k).y});
    }
}

void machine(Printout& p) {
    p.heading("  Machine Specifications: ");
    const MachineModel& mm = MACHINE_MODEL;
    p.write("(I6,3I6)", {mm.TOOL_COUNT});
    for (int t = 1; t <= within(mm.TOOL_COUNT, TOOL_CAPACITY); ++t) {
        p.write("(I6,3I6)", {t});
        p.write("(I8,3I6)", {mm.TOOL_POINT_COUNT(t)});
        for (int j = 1; j <= within(mm.TOOL_POINT_COUNT(t), TOOL_POINT_CAPACITY); ++j)
            p.write("(I12,2E14.6)", {j, mm.TOOL_POINTS(j, t).x, mm.TOOL_POINTS(j, t).y});
        p.write("(I8,2E14.6)", {mm.TOOL_FRICTION.law(t), mm.TOOL_FRICTION.value(t)});
        p.write("(I8,3I6)", {mm.TOOL_LOADING.kind(t), mm.TOOL_LOADING.points(t)});
        for (int j = 1; j <= within(mm.TOOL_LOADING.points(t), TOOL_PROFILE_CAPACITY); ++j) {
            const ProfilePoint& q = mm.TOOL_PROFILES(j, t);
            p.write("(I12,3E14.6)", {j, q.t, q.a, q.b});
        }
        if (t != 1) continue;
        p.write("(I8,3E14.6)", {mm.MACHINE_SETTINGS(MS_CONTROL_MODE), mm.SUPPLY_VALUES(SV_THIRD),
                                mm.SUPPLY_VALUES(SV_FREQUENCY), mm.SUPPLY_VALUES(SV_SECOND)});
        p.write("(I8,3I6)", {mm.POWER_SUPPLY(PS_PULSE_COUNT)});
        for (int q = 1; q <= within(mm.POWER_SUPPLY(PS_PULSE_COUNT), PULSE_CAPACITY); ++q) {
            p.write("(I8,3I6)", {mm.PULSE_POINT_COUNT(q)});
            for (int j = 1; j <= within(mm.PULSE_POINT_COUNT(q), PULSE_POINT_CAPACITY); ++j)
                p.write("(I12,2E14.6)", {j, mm.PULSE_CURVES(q)(j).x, mm.PULSE_CURVES(q)(j).y});
        }
    }
}

void curve(Printout& p, int slot, CurveIndex k) {
    const ModelMaterials& m = MODEL_MATERIALS;
    const int n = m.MATERIAL_CURVE_COUNTS(slot, k);
    p.write("(I8,3I6)", {n});
    for (int j = 1; j <= within(n, CURVE_POINT_CAPACITY); ++j)
        p.write("(I12,2E14.6)",
                {j, m.MATERIAL_CURVES(slot).pairs(j, k).t, m.MATERIAL_CURVES(slot).pairs(j, k).value});
}

void simulation_control(Printout& p) {
    p.heading("  Simulation control parameters: ");
    const MachineModel& mm = MACHINE_MODEL;
    const SimControl& sc = SIM_CONTROL;
    p.write("(4E14.6)", {mm.PROCESS_TIMES(1), mm.PROCESS_TIMES(2), mm.PROCESS_TIMES(3)});
    // Save interval and time step of the squeeze, weld and hold phase, then of the sixth phase.
    p.write("(I6,E14.6)", {sc.SIM_SAVE_STEPS(1), sc.SIM_TIME_STEPS(2)});
    p.write("(I6,E14.6)", {sc.SIM_SAVE_STEPS(2), sc.SIM_TIME_STEPS(3)});
    p.write("(I6,E14.6)", {sc.SIM_SAVE_STEPS(3), sc.SIM_TIME_STEPS(4)});
    p.write("(I6,E14.6)", {sc.SIM_SAVE_STEPS(6), sc.SIM_TIME_STEPS(1)});
    p.write("(E14.6)", {sc.SIM_ACCURACY.thermal});
    p.write("(E14.6)", {sc.SIM_ACCURACY.electrical});
    p.write("(E14.6)", {sc.SIM_ACCURACY.mechanical});
    p.write("(2I6,E14.6)", {MODEL_HEADER.PROBLEM_TYPE, MODEL_HEADER.SYMMETRY_LINES, sc.PROBLEM_SPARE_VALUE});
    p.write("(2E14.6)", {sc.HEAT_LOSS(1), sc.HEAT_LOSS(2)});

    p.heading("  Contact properties: ");
    const int interfaces = sc.CONTACT_LIST(0);
    p.write("(I6,3I6)", {interfaces});
    for (int f = 1; f <= within(interfaces, INTERFACE_ID_CAPACITY); ++f) {
        p.write("(I6,3I6)", {sc.CONTACT_LIST(f + 1)});
        p.write("(I8,3I6)", {OBJECT_MODEL.INTERFACE_SIDES(1, f), OBJECT_MODEL.INTERFACE_SIDES(2, f)});
        // The contact resistivity curve of material slot f; positions beyond the slots have none.
        const int rc = f <= MATERIAL_CAPACITY ? MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(f, CURVE_RC) : 0;
        // The model keeps no contact kind, table or settings per interface: they print as empty.
        p.write("(I8,3I6)", {rc, 0});
        for (int j = 1; j <= within(rc, CURVE_POINT_CAPACITY); ++j) {
            const CurvePoint& q = MODEL_MATERIALS.MATERIAL_CURVES(f).pairs(j, CURVE_RC);
            p.write("(I12,2E14.6)", {j, q.t, q.value});
        }
        p.write("(I8,3I6)", {0});
        p.write("(I8,2E14.6)", {0, 0.0});
    }

    p.heading("  Material properties: ");
    const ModelMaterials& m = MODEL_MATERIALS;
    p.write("(I6,3I6)", {m.MATERIAL_COUNT});
    for (int slot = 1; slot <= within(m.MATERIAL_COUNT, MATERIAL_CAPACITY); ++slot) {
        p.write("(I6,3I6)", {m.MATERIAL_IDS(slot)});
        p.write("(4E14.6)", {OBJECT_MODEL.OBJECT_TEMPERATURE(slot), m.MATERIAL_CONSTANTS(slot, 1),
                             m.MATERIAL_CONSTANTS(slot, 2), m.MATERIAL_CONSTANTS(slot, 3),
                             m.MATERIAL_CONSTANTS(slot, 4)});
        for (const CurveIndex k : PRINTED_PAIR_CURVES)
            curve(p, slot, k);
        const int n = m.MATERIAL_CURVE_COUNTS(slot, CURVE_FS);
        p.write("(I8,3I6)", {n});
        for (int j = 1; j <= within(n, CURVE_POINT_CAPACITY); ++j) {
            const FlowStressPoint& q = m.MATERIAL_CURVES(slot).flow(j);
            p.write("(I12,5E14.6)", {j, q.t, q.c, q.b, q.n, q.m});
        }
    }
}

// The first port that opens takes the printout; true when it went out.
bool send_to_port(const std::string& text) {
    for (const char* name : PRINTER_PORTS) {
        std::unique_ptr<PrinterPort> port = PrinterPort::open(name);
        if (!port) continue;
        const bool written = port->write(text);
        return port->close() == 0 && written;
    }
    return false;
}

} // namespace

std::string compose_printout(int selector) {
    Printout p;
    header(p);
    const bool all = selector == PRINT_ALL;
    if (all || selector == PRINT_GEOMETRY) geometry(p);
    if (all || selector == PRINT_MACHINE) machine(p);
    if (all || selector == PRINT_SIMULATION) simulation_control(p);
    p.form_feed();
    return p.take();
}

std::string printout_fallback_file() {
    const std::filesystem::path folder =
        std::filesystem::path(native_path(trim_right(JOB_BASE_NAME))).parent_path();
    return (folder / "LPT1.prn").string();
}

} // namespace kv

void PRINT_DATA_FILE(int& selector) {
    try {
        const std::string text = kv::compose_printout(selector);
        if (kv::send_to_port(text)) return;
        kv::SafeOutputFile out(kv::printout_fallback_file());
        out.append(text);
        out.commit();
    } catch (const std::bad_alloc&) {
        // The printout is lost; printing reports nothing.
    } catch (...) {
        kv::show_internal_fault("PRINT_DATA_FILE");
    }
}
