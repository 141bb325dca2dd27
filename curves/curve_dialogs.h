#pragma once
// The dialogs of the result curves: the six node-pair dialogs with their shared callback, the
// parameter-curve dialog with the step count and the shared callback of the curve dialogs, and the
// scale dialog of a curve. Each runs modally in the window thread; the German template is chosen when
// LANGUAGE is 2.
#include "curves/curve_plan.h"
#include "platform/dialogs/dialog.h"
#include "platform/system/host_slot.h"

namespace kv {

// Template ids, English and German.
inline constexpr int DLG_COORDINATE_NODES = 117, DLG_COORDINATE_NODES_DE = 336;
inline constexpr int DLG_TEMPERATURE_NODES = 151, DLG_TEMPERATURE_NODES_DE = 331;
inline constexpr int DLG_DISPLACEMENT_NODES = 152, DLG_DISPLACEMENT_NODES_DE = 335;
inline constexpr int DLG_VOLTAGE_NODES = 172, DLG_VOLTAGE_NODES_DE = 333;
inline constexpr int DLG_CURRENT_NODES = 173, DLG_CURRENT_NODES_DE = 332;
inline constexpr int DLG_RESISTANCE_NODES = 174, DLG_RESISTANCE_NODES_DE = 334;
inline constexpr int DLG_PARAMETER_CURVES = 110, DLG_PARAMETER_CURVES_DE = 328;
inline constexpr int DLG_CURVE_SCALE = 176, DLG_CURVE_SCALE_DE = 338;

// Controls of the node-pair dialogs.
inline constexpr int ID_NODE1 = 1496, ID_NODE2 = 1497, ID_SAVE_NODAL = 1596;
// Controls of the parameter-curve dialog.
inline constexpr int ID_CURVES_OK = 2, ID_PREVIOUS = 1202, ID_NEXT = 1203, ID_QUANTITY = 1481,
                     ID_STEP_BAR = 1543, ID_SCALE = 1601, ID_SPLASH_MARK = 1779;
// Controls of the scale dialog.
inline constexpr int ID_Y_LOWER = 1240, ID_Y_UPPER = 1241, ID_X_LOWER = 1242, ID_X_UPPER = 1243,
                     ID_SCALE_RESET = 1270;

// One row of the shared callback of the curve dialogs: the action of a control. It returns false
// where the row has no common ending. The growth and lobe dialogs add their rows (and their actions in
// display modes 96 and 97 for the shared controls) here.
using CurveControlAction = bool (*)(dialogs::Dialog& dialog, const CurvePlan& plan);
// Adds or replaces the row of a control id; false for an id of the parameter-curve rows.
bool add_curve_control(int id, CurveControlAction action);
// What the growth and lobe dialogs add to the shared callback: the actions of the shared controls
// 1481, 1543 and 1601 in display modes 96 and 97, and the common ending run after every row that has
// one.
class CurveDialogHost {
  public:
    virtual ~CurveDialogHost() = default;
    virtual bool growth_control(dialogs::Dialog& dialog, int id, const CurvePlan& plan) = 0;
    virtual void common_ending(dialogs::Dialog& dialog) = 0;
};

// The shared callback without the growth and lobe dialogs: the shared controls end as any row, and
// there is no common ending.
class HeadlessCurveDialogHost : public CurveDialogHost {
  public:
    bool growth_control(dialogs::Dialog&, int, const CurvePlan&) override { return true; }
    void common_ending(dialogs::Dialog&) override {}
};

HostSlot<CurveDialogHost>& curve_dialog_slot();
inline CurveDialogHost& curve_dialog_host() {
    return curve_dialog_slot().get();
}

// Reads a node box: blank 0, else one integer in free format. False for text that is not one.
bool read_node_box(std::string_view text, int& value);

} // namespace kv

void ASK_COORDINATE_NODES();
void ASK_TEMPERATURE_NODES();
void ASK_DISPLACEMENT_NODES();
void ASK_VOLTAGE_NODES();
void ASK_CURRENT_NODES();
void ASK_RESISTANCE_NODES();
void NODE_PAIR_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

void OPEN_PARAMETER_CURVES();
void COUNT_CURVE_STEPS(int& count);
void CURVES_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
void SET_CURVE_SCALE();
void SET_CURVE_SCALE_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
