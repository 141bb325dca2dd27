#pragma once
// The strength of the simulated spot weld in the three standard tests of a spot-welded joint: cross
// tension, tensile shear and peel, in kN, with the expected failure mode (1 interfacial fracture through
// the nugget, 2 plug failure). A closed formula per sheet from the nugget of the result state on screen
// (results/weld_nugget.h), the sheet thickness, the material's flow-stress law, ductility and strength
// factors, and the hardness of the weld zone. Not re-entrant: the routines remember values between
// calls, and every caller holds the result view's lock (or runs while no view worker draws).
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {

// Loadings of the strength routines; any other value is peel.
enum StrengthKind : int { STRENGTH_CTS = 1, STRENGTH_TSS = 2, STRENGTH_PS = 3 };
// Failure modes.
enum FailureMode : int { FAILURE_NONE = 0, FAILURE_INTERFACIAL = 1, FAILURE_PLUG = 2 };

// The quality range of the growth and lobe dialogs: the values being edited and the applied copies,
// the values last confirmed (nugget diameters in mm, or strengths). Not stored in the data file.
struct QualityRange {
    double lower = 0.0;
    double second = 0.0; // minimum nugget height in % of the thinnest sheet, or the nominal strength
    double upper = 0.0;
    double splash = 0.0; // splash limit, -5 .. 5
    struct {
        double lower = 0.0;
        double upper = 0.0;
        double second = 0.0;
        double splash = 0.0;
    } applied;
};

// The failure mode of a joint whose interfacial and plug loads are `interfacial` and `plug`: interfacial
// fracture when it needs the smaller load (and for a load of nothing), plug failure on equal loads.
int failure_of_loads(double interfacial, double plug);

// Fills OBJECT_MAX_HARDNESS from the job's hardness file (.hdv, one value per node): per object the
// largest mean of an element's four node values. Without a readable file, or with one that holds fewer
// values than the mesh has nodes, every hardness is 0. No message is shown.
void read_object_max_hardness();

// Forgets the remembered values of the three routines (the state of a program start).
void clear_strength_memory();

} // namespace kv

// (object 1 .. 100): hardness of each object's weld zone, HV: the largest over its elements of the mean
// of the four node values of the job's hardness file. The callers fill it before they ask for strengths.
extern kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MAX_HARDNESS;
extern kv::QualityRange QUALITY_RANGE;

// The strength (kN) of sheet `sheet` at its faying surface below (side -1) or above (side +1), kind by
// StrengthKind, with its failure mode; 0 and failure 0 for a sheet or material that does not exist.
// Another side value reuses the nugget width and height of the previous call.
void EVALUATE_SIDE_STRENGTH(int32_t& side, int32_t& sheet, int32_t& kind, double& strength, int32_t& failure);
// The strength of the joint, every interface being as strong as the weaker of its two sides.
// where > 0: the weakest interface that adjoins sheet `where` (1e10, failure 0 when none); where 0: by
// `choice` 0 the top sheet, 1 the weakest interface, 2 the strongest, q >= 3 the sheet of WORKPIECE_LIST
// entry q - 2 (strength 0 when there is no such entry); the searches return the signed sheet of the
// weaker side in `where` (negative: the sheet above the interface). A negative where re-runs the last
// search and returns the last weakest (-1) or strongest (-3) result; other codes give 0.
void EVALUATE_JOINT_STRENGTH(int32_t& choice, int32_t& where, int32_t& kind, double& strength,
                             int32_t& failure);
// The simpler sheet formula of the quality ranges: the strength of the target sheet (where > 0, or the
// remembered target for 0), or for where -1, -2, -3 the strength at half the applied lower, second and
// upper value of QUALITY_RANGE for the target of `choice`; `where` returns the signed sheet.
void EVALUATE_SHEET_STRENGTH(int32_t& choice, int32_t& where, int32_t& kind, double& strength,
                             int32_t& failure);
