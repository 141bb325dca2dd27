// The limits and the texts of the colour scale of the field views.
#include "results/colour_scale.h"

#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/format.h"
#include "results/node_fields.h"
#include "results/result_areas.h"
#include "results/step_files.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

kv::Array1<kv::UserScale, kv::USER_SCALE_LAST_MODE + 1, 0> USER_SCALES{"USER_SCALES"};
kv::Array1<double, 8> PROFILE_SCALES{"PROFILE_SCALES"};

namespace kv {

namespace {

constexpr double CRACK_ONE_VALUE_VERSION = f32(8.501);

int mesh_nodes() {
    return std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
}

int mesh_elements() {
    return std::clamp<int>(MESH_COUNTS(MESH_ELEMENT_COUNT), 0, MESH_ELEMENT_CAPACITY);
}

// An element of a contact layer: before 4.8 the fifth word is the material index itself (negative for
// interfaces), later the object, whose material index is negative for an interface.
bool interface_element(int e, double version) {
    const int word = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
    if (version < RESULTS_V4_8) return word < 0;
    return word >= 1 && word <= OBJECT_CAPACITY && OBJECT_MODEL.OBJECT_MATERIAL_INDEX(word) < 0;
}

// The highest and lowest solidus of the materials of the model's objects, and the initial
// temperatures, into the range (the temperature views).
struct ModelTemperatures {
    double lowest_initial = 0.0;
    double highest_initial = 0.0;
    double highest_solidus = -1e10;
    double lowest_solidus = 1e10;
};

ModelTemperatures model_temperatures() {
    ModelTemperatures t;
    t.lowest_initial = SIM_CONTROL.HEAT_LOSS(2);
    t.highest_initial = OBJECT_MODEL.OBJECT_TEMPERATURE(1);
    const int objects = std::clamp<int>(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    for (int o = 1; o <= objects; ++o) {
        const int m = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o);
        if (m <= 0 || m > MATERIAL_CAPACITY) continue;
        const double initial = OBJECT_MODEL.OBJECT_TEMPERATURE(o);
        t.lowest_initial = std::min(t.lowest_initial, initial);
        t.highest_initial = std::max(t.highest_initial, initial);
        const double solidus = MODEL_MATERIALS.MATERIAL_CONSTANTS(m, CONST_SOLIDUS);
        t.highest_solidus = std::max(t.highest_solidus, solidus);
        t.lowest_solidus = std::min(t.lowest_solidus, solidus);
    }
    return t;
}

// Every saved step of the mode's step file, the values of the nodes of non-interface elements.
RangeOutcome step_file_range(StepQuantity q, double version, ColourRange& r) {
    ResultFile file;
    if (open_step_file(file, q, version) != IO_OK) return RangeOutcome::Damaged;
    const int nodes = mesh_nodes();
    const int elements = mesh_elements();
    std::vector<double> values(static_cast<std::size_t>(nodes), 0.0);
    StepTime time;
    int steps = 0;
    for (;;) {
        const int rc = read_step(file, q, version, nodes, FIELD_COMPONENT, time, values);
        if (rc == READ_END) break;
        if (rc == READ_DAMAGED) return RangeOutcome::Damaged;
        ++steps;
        for (int e = 1; e <= elements; ++e) {
            if (interface_element(e, version)) continue;
            for (int k = 1; k <= 4; ++k) {
                const int n = MESH_ELEMENTS(k, e);
                if (n < 1 || n > nodes) continue;
                const double v = values[static_cast<std::size_t>(n - 1)];
                r.lower = std::min(r.lower, v);
                r.upper = std::max(r.upper, v);
            }
        }
    }
    // A file without one complete step is not a run of this job.
    return steps > 0 ? RangeOutcome::Found : RangeOutcome::Damaged;
}

// The node field of a single-state view, `per_node` numbers per node of which `pick` is kept.
RangeOutcome node_field_range(const char* ext, int per_node, int pick, ColourRange& r) {
    std::string path;
    ResultFile file;
    if (!existing_job_file(ext, path) || file.open(path, false) != IO_OK) return RangeOutcome::Damaged;
    const auto n = static_cast<std::size_t>(mesh_nodes());
    std::vector<double> numbers(n * static_cast<std::size_t>(per_node), 0.0);
    if (read_node_numbers(file.text(), numbers) != READ_DONE) return RangeOutcome::Damaged;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = numbers[i * static_cast<std::size_t>(per_node) + static_cast<std::size_t>(pick)];
        r.lower = std::min(r.lower, v);
        r.upper = std::max(r.upper, v);
    }
    return RangeOutcome::Found;
}

// The residual files hold effective, X, Y, ring per node; any other component word shows the first.
int residual_pick() {
    return FIELD_COMPONENT >= 1 && FIELD_COMPONENT <= 3 ? FIELD_COMPONENT : 0;
}

const char* single_state_extension(int mode) {
    switch (mode) {
    case 31:
        return "tpk";
    case 32:
        return "cr7";
    case 33:
        return "t85";
    case 34:
        return "aus";
    case 35:
        return "mar";
    case 36:
        return "hdv";
    case 41:
        return "bai";
    case 42:
        return "pel";
    case 37:
        return "rss";
    case 38:
        return "rsn";
    case 39:
        return "crk";
    default:
        return nullptr;
    }
}

bool scans_step_file(int mode) {
    return mode == 12 || mode == 13 || mode == 14 || mode == 21 || mode == 22 || mode == 23;
}

} // namespace

RangeOutcome find_colour_range(int mode, ColourRange& r) {
    r = ColourRange{};
    const ModelTemperatures model = model_temperatures();
    r.highest_solidus = model.highest_solidus;
    r.lowest_solidus = model.lowest_solidus;
    const int user_mode = mode == USER_SCALE_LAST_MODE ? 10 : mode;
    if ((mode < 50 || mode == USER_SCALE_LAST_MODE) && user_mode >= 0 && USER_SCALES(user_mode).flag == 1) {
        r.lower = USER_SCALES(user_mode).lower;
        r.upper = USER_SCALES(user_mode).upper;
        r.user = true;
        return RangeOutcome::Found;
    }
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    r.lower = 1e10;
    r.upper = -1e10;
    RangeOutcome outcome = RangeOutcome::Found;
    StepQuantity q;
    if (scans_step_file(mode) && step_quantity_of_mode(mode, q)) {
        outcome = step_file_range(q, version, r);
    } else if (const char* ext = single_state_extension(mode)) {
        const bool four = mode == 37 || mode == 38 || (mode == 39 && version <= CRACK_ONE_VALUE_VERSION);
        outcome = node_field_range(ext, four ? 4 : 1, four ? residual_pick() : 0, r);
    } else {
        // The temperature views: from the air and initial temperatures up to the melting limit.
        r.lower = model.lowest_initial;
        const double ceiling = RESULT_NODE_VALUES(0);
        r.upper = model.highest_initial > ceiling ? model.highest_initial
                                                  : std::min(ceiling, model.highest_solidus);
    }
    if (outcome == RangeOutcome::Damaged) return outcome;
    if (r.upper - r.lower < 1e-6) r.upper = r.lower + 1e-6;
    return outcome;
}

void store_colour_range(int mode, const ColourRange& r) {
    COLOUR_SCALE(SCALE_UPPER) = r.upper;
    COLOUR_SCALE(SCALE_LOWER) = r.lower;
    COLOUR_SCALE(SCALE_STEP) = (r.upper - r.lower) / 40.0;
    if (r.user) return;
    COLOUR_SCALE(SCALE_AUTO_UPPER) = r.upper;
    COLOUR_SCALE(SCALE_AUTO_LOWER) = r.lower;
    if (!scans_step_file(mode) && !single_state_extension(mode))
        COLOUR_SCALE(SCALE_LOWEST_SOLIDUS) = r.lowest_solidus;
}

bool shows_molten_marker(int mode, const ColourRange& r) {
    return (mode == 10 || mode == 11 || mode > 100) && r.upper > r.highest_solidus - 1e-6;
}

std::string band_value_text(double value, double lower, double upper) {
    if (std::fabs(upper) < 99.999999 && std::fabs(lower) < 99.999999) return edit_f(value, 10, 3);
    return edit_es(std::fabs(value) < 1e-6 ? 0.0 : value, 10, 3);
}

LegendTitle legend_title(int mode, int k, int language, int editable, double version) {
    const bool de = language == LANGUAGE_GERMAN;
    const auto pick = [de](const char* en, const char* ge) { return std::string(de ? ge : en); };
    // The four texts of a tensor quantity by component 1, 2, 3 and the effective value.
    const auto by_component = [k](const char* x, const char* y, const char* xy, const char* eff) {
        return std::string(k == 1 ? x : k == 2 ? y : k == 3 ? xy : eff);
    };
    LegendTitle t;
    switch (mode) {
    case 12:
        t.text = pick("Cur.dens. (A/mm²)", "Stromdichte (A/mm²)");
        break;
    case 13:
        t.text = pick("Voltage     (V)", "Spannung  (V)");
        break;
    case 14:
        t.text = editable == 1 ? "Temp.rate  (°C/s)" : "Temp.rate  (°C/ms)";
        break;
    case 21:
        t.text = de ? by_component("Dehnung.X", "Dehnung.Y", "Dehnung.XY", "Eff. Dehnung")
                    : by_component("Strain in X", "Strain in Y", "Strain in XY", "Effective strain");
        break;
    case 22:
        t.text = de ? by_component("Dehnrate.X", "Dehnrate.Y", "Dehnrate.XY", "Eff. Dehnrate")
                    : by_component("Strain rate in X", "Strain rate in Y", "Strain rate in XY",
                                   "Effect. strain rate");
        break;
    case 23:
        t.text = de ? by_component("Spannungen.X (MPa)", "Spannungen.Y (MPa)", "Spannungen.XY (MPa)",
                                   "Eff.Spannungen (MPa)")
                    : by_component("Stress.X   (MPa)", "Stress.Y   (MPa)", "Stress.XY  (MPa)",
                                   "Eff.stress  (MPa)");
        break;
    case 31:
        t.text = pick("Peak temp.  (°C)", "Maximaltemperatur (°C)");
        break;
    case 32:
        t.text = pick("Cool.rate  log(Cr7)", "Abkühlgeschwindigkeit");
        t.second = pick("@ 700°C", "auf 700°C, log(Cr7)");
        break;
    case 33:
        t.text = pick("Cool.time t8/5 (s)", "Abkühlzeit t8/5 (s)");
        t.second = pick("From 800°C to 500°C", "von 800°C auf 500°C");
        break;
    case 34:
        t.text = pick("Austenite.fraction", "Austenit-Bereich");
        break;
    case 35:
        t.text = pick("Martensite.fraction", "Martensit-Bereich");
        break;
    case 36:
        t.text = pick("Hardness   (HV)", "Härte   (HV)");
        break;
    case 37:
        t.font = k == 3 ? "t'Helv'h14w6" : "t'Helv'h14w7";
        t.text = de ? by_component("Eigenspannungen.X (MPa)", "Eigenspannungen.Y (MPa)",
                                   "Eigenspannungen.Ring (MPa)", "Eff. Eigenspannungen (MPa)")
                    : by_component("Res. stress.X (MPa)", "Res. stress.Y (MPa)", "Res. stress.Ring (MPa)",
                                   "Eff. res. stress (MPa)");
        break;
    case 38:
        t.font = k == 3 ? "t'Helv'h16w7" : "t'Helv'h16w8";
        t.text = de ? by_component("Restdehnung.X", "Restdehnung.Y", "Restdehnung.Ring", "Eff. Restdehnung")
                    : by_component("Residual strain.X", "Residual strain.Y", "Residual strain.Ring",
                                   "Eff. residual strain");
        break;
    case 39:
        t.font = "t'Helv'h14w7";
        if (version > CRACK_ONE_VALUE_VERSION)
            t.text = pick("Cracking risk factor", "Bruchgefahr-Faktor");
        else
            t.text = by_component("Cracking risk factor 1", "Cracking risk factor 2",
                                  "Cracking risk factor 3", "Cracking risk factor 4");
        break;
    case 41:
        t.text = pick("Bainite.fraction", "Bainit-Anteil");
        break;
    case 42:
        t.text = pick("Pearlite.fraction", "Perlit-Anteil");
        break;
    default:
        if (mode < 100)
            t.text = pick("Temperature (°C)", "Temperatur (°C)");
        else {
            t.text = "     (°C)";
            t.font.clear(); // the report chooses it by the window height
        }
        break;
    }
    return t;
}

const char* molten_label(int language) {
    return language == LANGUAGE_GERMAN ? "(Schmelzen)" : "(Molten)";
}

void clear_user_scales() {
    for (int m = 0; m <= USER_SCALE_LAST_MODE; ++m)
        USER_SCALES(m).flag = 0;
}

namespace {
void clear_field_scales(unsigned parts) {
    if (parts & VIEW_RESET_FIELD_SCALES) clear_user_scales();
}
} // namespace

bool register_user_scale_reset() {
    const bool model = register_reset_hook(ResetStage::EditingState, clear_user_scales);
    return register_view_reset(clear_field_scales) && model;
}

} // namespace kv
