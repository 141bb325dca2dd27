// The copy of the open job around a series evaluation.
#include "curves/job_snapshot.h"

#include "curves/curve_state.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "results/joint_strength.h"
#include "results/result_areas.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"
#include "workspace/sheet_stack.h"

#include <memory>

namespace kv {

template <class T> void JobSnapshot::keep(T& area) {
    auto copy = std::make_shared<const T>(area);
    restore_.push_back([&area, copy] { area = *copy; });
}

JobSnapshot::JobSnapshot() {
    keep(WELD_TASK_MODEL);
    // Job words.
    keep(JOB_BASE_NAME);
    keep(VERSION_TABLE);
    keep(MODEL_EDITABLE);
    keep(WIZARD_STEP);
    keep(NEW_INPUT_FLAG);
    keep(DATABASE_RELOAD_STATUS);
    keep(VIEW_OPTIONS);
    keep(PREFERENCES);
    keep(RESULT_VIEW_STATE);
    keep(DEFORMED_NODE_BUFFER);
    // Mesh areas.
    keep(MESH_COUNTS);
    keep(MESH_NODES);
    keep(MESH_ELEMENTS);
    keep(MESH_BOUNDARY);
    keep(MESH_ELEMENT_WIDTH);
    keep(NODE_ELEMENT_MAP);
    keep(NODE_OBJECT_MAP);
    keep(NODE_CONTACT_CODES);
    keep(NODE_CONTACT_VALUES);
    keep(GEO_OUTLINE_Y);
    keep(GEO_TOOL_Y);
    // Object relations of the loaded geometry.
    keep(OBJECT_HEIGHT);
    keep(OBJECT_WIDTH);
    keep(TOP_SHEET);
    keep(BOTTOM_SHEET);
    keep(INTERFACE_SHEETS);
    keep(INTERFACE_ORDER);
    keep(INTERFACE_LETTERS);
    keep(SHEET_ORDER);
    keep(SHEET_LETTERS);
    keep(INTERFACE_LABELS);
    keep(THINNER_OUTER_SHEET);
    keep(THINNER_OUTER_THICKNESS);
    keep(ELECTRODE_PART_FLAG);
    keep(ELECTRODE_CONTACT_FLAG);
    keep(WORKPIECE_PART_FLAG);
    keep(INTERFACE_THICKNESS);
    keep(OBJECT_GAP_BELOW);
    keep(COOLING_CHANNEL_COUNTS);
    // Result areas and the evaluations' outcomes.
    keep(RESULT_NODE_VALUES);
    keep(RESULT_ELEMENT_VALUES);
    keep(ELEMENT_SIDE_VALUES);
    keep(ELEMENT_SIDE_CODES);
    keep(OBJECT_NUGGET_SIZES);
    keep(NUGGET_SIZE);
    keep(NUGGET_CHOICE);
    keep(NUGGET_MIN_X);
    keep(NUGGET_MIN_Y);
    keep(OBJECT_MOLTEN_XMIN);
    keep(OBJECT_MOLTEN_XMAX);
    keep(OBJECT_MOLTEN_MEAN);
    keep(PEAK_TEMPERATURES);
    keep(COLOUR_SCALE);
    keep(STEP_TIME);
    keep(FINAL_PROCESS_TIME);
    keep(LIST_INTERFACE_VALUE);
    keep(SPLASH_RESULT);
    keep(NODE_CONTACT_PARTNERS);
    keep(RESULT_TOOL_COUNT);
    keep(RESULT_TOOL_NUMBER);
    keep(RESULT_TOOL_POINT_COUNT);
    keep(RESULT_TOOL_POINTS);
    keep(RESULT_CURVE_TOOLS);
    keep(OBJECT_MAX_HARDNESS);
    keep(SPLASH_EVALUATION);
    keep(INTERFACE_MOLTEN_WIDTHS);
    // The curve words that the model reset puts back to their defaults.
    keep(CURVE_QUANTITY);
    keep(CURVE_SELECTION);
    keep(SPLASH_MARK_OPTION);
    keep(SAVE_NODAL_DATA);
    keep(CURVE_USER_SCALES);
}

void JobSnapshot::restore() const {
    for (const auto& r : restore_)
        r();
    // The splash evaluation's kept peak temperatures were those of the last entry.
    forget_splash_peaks();
}

} // namespace kv
