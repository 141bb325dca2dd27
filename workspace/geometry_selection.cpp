#include "workspace/geometry_selection.h"

kv::Array1<int32_t, kv::SELECTION_CAPACITY> SELECTED_ITEMS{"SELECTED_ITEMS"};
int32_t SELECTED_COUNT = 0;
int32_t SELECTED_TOOL_POINT = 0;

void kv::mark_loaded_electrodes(int loading_word) {
    SELECTED_COUNT = loading_word == 3 ? 2 : 1;
    SELECTED_ITEMS(1) = loading_word == 2 ? 2 : 1;
    if (loading_word == 3) SELECTED_ITEMS(2) = 2;
}
