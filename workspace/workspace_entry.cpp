#include "workspace/workspace_entry.h"

#include "words/status_messages.h"

int32_t REPEAT_REQUEST = 0;
int32_t WELD_PLANNING_REQUEST = 0;

namespace kv {

void HeadlessWorkspaceEntryHost::open_workspace() {
    show_not_available();
}
void HeadlessWorkspaceEntryHost::choose_geometry_method(int& result) {
    result = 1;
}

HostSlot<WorkspaceEntryHost>& workspace_entry_slot() {
    static HeadlessWorkspaceEntryHost headless;
    static HostSlot<WorkspaceEntryHost> slot(headless);
    return slot;
}

} // namespace kv

void OPEN_WORKSPACE(int&) {
    kv::workspace_entry_host().open_workspace();
}

void CHOOSE_GEOMETRY_METHOD(int& result) {
    kv::workspace_entry_host().choose_geometry_method(result);
}
