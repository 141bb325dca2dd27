#pragma once
// The record layouts of Prefers.dbs as data: each layout is a list of records, each record a list of
// the fields it carries in file order. The readers and the writer work from these tables.
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"

#include <string>
#include <vector>

namespace kv {

enum class PrefWord {
    Version, // record 1 of every layout
    ElementsPerSheet,
    MaxInterfaceThickness,
    StopAtMelting,
    SolverThreads,
    WorkpieceMaterial,
    CoatingMaterial,
    ElectrodeMaterial,
    ElectrodeForm,
    Machine,
    LimitToMachine,
    TimeUnit,
    ForceUnit,
    AngleUnit,
    MainsFrequency,
    ConductionAngle,
    ControlMode,
    ProcessTime,
    TimeStep,
    SplashModifier,
    SaveStep, // ProcessTime, TimeStep, SaveStep take a phase
    ElasticLoading,
    ThermalStresses,
    Residuals,
    NuggetAtInterface,
    NuggetCriterion,
    UsePreferredSize,
    PreferredWidth,
    PreferredHeight,
};

struct PrefItem {
    PrefWord word;
    int phase = 0; // 1 .. PHASE_COUNT for the list words
};
using PrefRecord = std::vector<PrefItem>;
using PrefLayout = std::vector<PrefRecord>;

// The version that the current layout carries in record 1.
inline constexpr double PREFERENCES_FILE_VERSION = f32(11.6);

const PrefLayout& current_prefs_layout();

// The stored layouts, named by the version they read.
enum class PrefsVersion { V7_02, V7_3, V7_MACHINE, V8_0, V8_4, V9_0, V9_66, V9_68, V10_39, V10_7, Current };
const PrefLayout& prefs_layout(PrefsVersion v);

// Writes the fields in `layout` by replace-and-rename, record 1 with PREFERENCES_FILE_VERSION: IO_OK,
// or IO_WRITE with the previous file left as it was.
int write_prefs_file(const std::string& path, const PrefLayout& layout);

// Reads the file in `layout`: IO_OK when every record of the layout was read or the file ended
// before one of them, else the kit's failure status (the fields read before it keep their values).
int read_prefs_file(const std::string& path, const PrefLayout& layout);

} // namespace kv
