#include "workspace/workspace_entry.h"

#include "words/status_messages.h"
#include "words/status_table.h"

int32_t REPEAT_REQUEST = 0;
int32_t WELD_PLANNING_REQUEST = 0;

namespace kv {

WorkspaceEntries& workspace_entries() {
    static WorkspaceEntries entries;
    return entries;
}

} // namespace kv

void OPEN_WORKSPACE(int& unused) {
    if (kv::workspace_entries().open_workspace) {
        kv::workspace_entries().open_workspace(unused);
        return;
    }
    SHOW_STATUS(kv::STATUS_NOT_AVAILABLE);
}

void CHOOSE_GEOMETRY_METHOD(int& result) {
    if (kv::workspace_entries().choose_geometry_method) {
        kv::workspace_entries().choose_geometry_method(result);
        return;
    }
    result = 1;
}
