#include "words/preferences_layouts.h"

#include "words/shell_state.h"

#include <exception>
#include <initializer_list>

namespace kv {
namespace {

using W = PrefWord;

// Items of one record put together from groups of fields.
PrefRecord rec(std::initializer_list<PrefRecord> groups) {
    PrefRecord r;
    for (const PrefRecord& p : groups)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// The first n phases of a list word.
PrefRecord phases(W word, int n) {
    PrefRecord r;
    for (int i = 1; i <= n; ++i)
        r.push_back({word, i});
    return r;
}

// Records shared by the layouts, named after the fields they carry: _M adds the melting switch, _MT
// also the thread count; MAT4 .. MAT6 the first 4 .. 6 words of the materials record; _A the conduction
// angle or its unit, _C the control mode; a trailing S the splash-limit modifier.
const PrefRecord VER = {{W::Version}};
const PrefRecord MESH = {{W::ElementsPerSheet}, {W::MaxInterfaceThickness}};
const PrefRecord MESH_M = rec({MESH, {{W::StopAtMelting}}});
const PrefRecord MESH_MT = rec({MESH_M, {{W::SolverThreads}}});
const PrefRecord MAT4 = {
    {W::WorkpieceMaterial}, {W::CoatingMaterial}, {W::ElectrodeMaterial}, {W::ElectrodeForm}};
const PrefRecord MAT5 = rec({MAT4, {{W::Machine}}});
const PrefRecord MAT6 = rec({MAT5, {{W::LimitToMachine}}});
const PrefRecord UNITS = {{W::TimeUnit}, {W::ForceUnit}};
const PrefRecord UNITS_A = rec({UNITS, {{W::AngleUnit}}});
const PrefRecord MAINS_A = {{W::MainsFrequency}, {W::ConductionAngle}};
const PrefRecord MAINS_C = {{W::MainsFrequency}, {W::ControlMode}};
const PrefRecord TIMES4 = phases(W::ProcessTime, 4);
const PrefRecord TIMES5 = phases(W::ProcessTime, 5);
const PrefRecord STEPS3 = phases(W::TimeStep, 3);
// The splash-limit modifier follows the first three steps; the off and idle steps were added after it.
const PrefRecord STEPS3S = rec({STEPS3, {{W::SplashModifier}}});
const PrefRecord STEPS4S = rec({STEPS3S, {{W::TimeStep, 4}}});
const PrefRecord STEPS5S = rec({STEPS4S, {{W::TimeStep, 5}}});
const PrefRecord SAVES3 = phases(W::SaveStep, 3);
const PrefRecord SAVES4 = phases(W::SaveStep, 4);
const PrefRecord SAVES5 = phases(W::SaveStep, 5);
const PrefRecord MODEL = {{W::ElasticLoading}, {W::ThermalStresses}, {W::Residuals}};
const PrefRecord NUGGET = {{W::NuggetAtInterface}, {W::NuggetCriterion}};
const PrefRecord FRAME = {{W::UsePreferredSize}, {W::PreferredWidth}, {W::PreferredHeight}};

// The layouts by the version that wrote them, records 1, 2, ... from left to right.
// clang-format off
const PrefLayout
    V7_02      = {VER, MESH,    MAINS_A, UNITS_A, STEPS3,  SAVES3},
    V7_3       = {VER, MESH,    MAT4,    UNITS_A, MAINS_A, TIMES4, STEPS3,  SAVES3},
    V7_MACHINE = {VER, MESH,    MAT5,    UNITS_A, MAINS_A, TIMES4, STEPS3,  SAVES3},
    V8_0       = {VER, MESH,    MAT6,    UNITS,   MAINS_C, TIMES4, STEPS3,  SAVES3, MODEL},
    V8_4       = {VER, MESH_M,  MAT6,    UNITS,   MAINS_C, TIMES4, STEPS3,  SAVES3, MODEL},
    V9_0       = {VER, MESH_M,  MAT6,    UNITS,   MAINS_C, TIMES4, STEPS3S, SAVES3, MODEL},
    V9_66      = {VER, MESH_M,  MAT6,    UNITS,   MAINS_C, TIMES4, STEPS4S, SAVES4, MODEL},
    V9_68      = {VER, MESH_M,  MAT6,    UNITS,   MAINS_C, TIMES5, STEPS5S, SAVES5, MODEL},
    V10_39     = {VER, MESH_M,  MAT6,    UNITS,   MAINS_C, TIMES5, STEPS5S, SAVES5, MODEL, NUGGET},
    V10_7      = {VER, MESH_MT, MAT6,    UNITS,   MAINS_C, TIMES5, STEPS5S, SAVES5, MODEL, NUGGET},
    CURRENT    = {VER, MESH_MT, MAT6,    UNITS,   MAINS_C, TIMES5, STEPS5S, SAVES5, MODEL, NUGGET, FRAME};
// clang-format on

// The storage of one item; the version item goes to `version`.
BinItem bind_pref_item(const PrefItem& item, double& version) {
    Preferences& p = PREFERENCES;
    switch (item.word) {
    case W::Version:
        return version;
    case W::ElementsPerSheet:
        return p.PREF_ELEMENTS_PER_SHEET;
    case W::MaxInterfaceThickness:
        return p.PREF_MAX_INTERFACE_THICKNESS;
    case W::StopAtMelting:
        return p.PREF_STOP_AT_MELTING;
    case W::SolverThreads:
        return SOLVER_THREADS;
    case W::WorkpieceMaterial:
        return p.PREF_WORKPIECE_MATERIAL;
    case W::CoatingMaterial:
        return p.PREF_COATING_MATERIAL;
    case W::ElectrodeMaterial:
        return p.PREF_ELECTRODE_MATERIAL;
    case W::ElectrodeForm:
        return p.PREF_ELECTRODE_FORM;
    case W::Machine:
        return p.PREF_MACHINE;
    case W::LimitToMachine:
        return p.PREF_LIMIT_TO_MACHINE;
    case W::TimeUnit:
        return p.PREF_TIME_UNIT;
    case W::ForceUnit:
        return p.PREF_FORCE_UNIT;
    case W::AngleUnit:
        return p.angle_unit;
    case W::MainsFrequency:
        return p.PREF_MAINS_FREQUENCY;
    case W::ConductionAngle:
        return p.conduction_angle;
    case W::ControlMode:
        return p.PREF_CONTROL_MODE;
    case W::ProcessTime:
        return p.PREF_PROCESS_TIMES(item.phase);
    case W::TimeStep:
        return p.PREF_TIME_STEPS(item.phase);
    case W::SplashModifier:
        return p.PREF_SPLASH_MODIFIER;
    case W::SaveStep:
        return p.PREF_SAVE_STEPS(item.phase);
    case W::ElasticLoading:
        return p.PREF_ELASTIC_LOADING;
    case W::ThermalStresses:
        return p.PREF_THERMAL_STRESSES;
    case W::Residuals:
        return p.PREF_RESIDUALS;
    case W::NuggetAtInterface:
        return p.PREF_NUGGET_AT_INTERFACE;
    case W::NuggetCriterion:
        return p.PREF_NUGGET_CRITERION;
    case W::UsePreferredSize:
        return FRAME_SIZE.use_preferred;
    case W::PreferredWidth:
        return FRAME_SIZE.width;
    case W::PreferredHeight:
        return FRAME_SIZE.height;
    }
    return version; // not reached: every word is handled above
}

int get_item(RecordReader& r, const BinItem& item) {
    switch (item.kind()) {
    case BinItem::Kind::I32:
        return r.get(*static_cast<int32_t*>(item.target()));
    case BinItem::Kind::F64:
        return r.get(*static_cast<double*>(item.target()));
    default:
        return IO_BAD; // the layouts hold 4-byte integers and 8-byte reals only
    }
}

} // namespace

const PrefLayout& current_prefs_layout() {
    return CURRENT;
}

const PrefLayout& prefs_layout(PrefsVersion v) {
    switch (v) {
    case PrefsVersion::V7_02:
        return V7_02;
    case PrefsVersion::V7_3:
        return V7_3;
    case PrefsVersion::V7_MACHINE:
        return V7_MACHINE;
    case PrefsVersion::V8_0:
        return V8_0;
    case PrefsVersion::V8_4:
        return V8_4;
    case PrefsVersion::V9_0:
        return V9_0;
    case PrefsVersion::V9_66:
        return V9_66;
    case PrefsVersion::V9_68:
        return V9_68;
    case PrefsVersion::V10_39:
        return V10_39;
    case PrefsVersion::V10_7:
        return V10_7;
    case PrefsVersion::Current:
        break;
    }
    return CURRENT;
}

int write_prefs_file(const std::string& path, const PrefLayout& layout) {
    RecordWriter w(path);
    double version = PREFERENCES_FILE_VERSION;
    for (const PrefRecord& record : layout) {
        for (const PrefItem& item : record) {
            const BinItem b = bind_pref_item(item, version);
            switch (b.kind()) {
            case BinItem::Kind::I32:
                w.put(*static_cast<const int32_t*>(b.target()));
                break;
            case BinItem::Kind::F64:
                w.put(*static_cast<const double*>(b.target()));
                break;
            default:
                w.discard();
                return IO_WRITE;
            }
        }
        w.end_record();
    }
    if (w.ok() && w.commit() == IO_OK) return IO_OK;
    w.discard();
    return IO_WRITE;
}

int read_prefs_file(const std::string& path, const PrefLayout& layout) {
    RecordReader r;
    if (const int s = r.open(path); s != IO_OK) return s;
    double version = 0.0;
    for (const PrefRecord& record : layout) {
        const int s = r.next();
        if (s == IO_END) return IO_OK; // a shorter file leaves the rest as it was
        if (s != IO_OK) return s;
        for (const PrefItem& item : record)
            if (const int g = get_item(r, bind_pref_item(item, version)); g != IO_OK) return g;
    }
    return IO_OK;
}

} // namespace kv
