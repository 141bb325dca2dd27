// The derived relations of the contour-line model and their start state.
#include "workspace/derived_relations.h"

kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_HEIGHT{"OBJECT_HEIGHT"};
kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_WIDTH{"OBJECT_WIDTH"};
int32_t TOP_SHEET = 1;
int32_t BOTTOM_SHEET = 1;
kv::Array2<int32_t, 2, kv::OBJECT_CAPACITY> INTERFACE_SHEETS{"INTERFACE_SHEETS"};
kv::Array1<int32_t, kv::OBJECT_CAPACITY + 1, 0> INTERFACE_ORDER{"INTERFACE_ORDER"};
kv::Array1<std::string, kv::OBJECT_CAPACITY> INTERFACE_LETTERS{"INTERFACE_LETTERS"};
kv::Array1<int32_t, kv::OBJECT_CAPACITY + 1, 0> SHEET_ORDER{"SHEET_ORDER"};
kv::Array1<std::string, kv::OBJECT_CAPACITY> SHEET_LETTERS{"SHEET_LETTERS"};
kv::Array1<std::string, kv::INTERFACE_ID_CAPACITY> INTERFACE_LABELS{"INTERFACE_LABELS"};
int32_t THINNER_OUTER_SHEET = 0;
double THINNER_OUTER_THICKNESS = 0.0;
kv::Array1<int32_t, kv::OBJECT_CAPACITY> ELECTRODE_PART_FLAG{"ELECTRODE_PART_FLAG"};
kv::Array1<int32_t, kv::OBJECT_CAPACITY> ELECTRODE_CONTACT_FLAG{"ELECTRODE_CONTACT_FLAG"};
kv::Array1<int32_t, kv::OBJECT_CAPACITY> WORKPIECE_PART_FLAG{"WORKPIECE_PART_FLAG"};

namespace kv {

void clear_object_relations() {
    OBJECT_HEIGHT.fill(0.0);
    OBJECT_WIDTH.fill(0.0);
    TOP_SHEET = 1;
    BOTTOM_SHEET = 1;
    INTERFACE_SHEETS.fill(0);
    INTERFACE_ORDER.fill(0);
    INTERFACE_LETTERS.fill(std::string());
    SHEET_ORDER.fill(0);
    SHEET_LETTERS.fill(std::string());
    INTERFACE_LABELS.fill(std::string());
    THINNER_OUTER_SHEET = 0;
    THINNER_OUTER_THICKNESS = 0.0;
    ELECTRODE_PART_FLAG.fill(0);
    ELECTRODE_CONTACT_FLAG.fill(0);
    WORKPIECE_PART_FLAG.fill(0);
}

} // namespace kv
