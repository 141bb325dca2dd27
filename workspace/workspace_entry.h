#pragma once
// The entry into the workspace editor from the shell: the two words the workspace leaves for the Edit
// command, and the workspace dialog and the geometry-method dialog as the host that the workspace
// installs once it is built. Until then OPEN_WORKSPACE says that this build has no workspace.
#include "platform/system/host_slot.h"

#include <cstdint>

namespace kv {

inline constexpr int WELD_PLANNING_CHOSEN = 4; // WELD_PLANNING_REQUEST after "Go to Weld Planning"

// The workspace dialog and the geometry-method dialog, as OPEN_WORKSPACE and CHOOSE_GEOMETRY_METHOD
// below describe them.
class WorkspaceEntryHost {
  public:
    virtual ~WorkspaceEntryHost() = default;
    virtual void open_workspace() = 0;
    virtual void choose_geometry_method(int& result) = 0;
};

// The shell without the workspace: the not-available notice, and the blocks kept.
class HeadlessWorkspaceEntryHost : public WorkspaceEntryHost {
  public:
    void open_workspace() override;
    void choose_geometry_method(int& result) override;
};

HostSlot<WorkspaceEntryHost>& workspace_entry_slot();
inline WorkspaceEntryHost& workspace_entry_host() {
    return workspace_entry_slot().get();
}

} // namespace kv

// 1 when the workspace closed after Save As had given the data file a new name that the editor goes on
// with (JOB_BASE_NAME is then the new name), else 0.
extern int32_t REPEAT_REQUEST;
// kv::WELD_PLANNING_CHOSEN when the workspace was closed by its "Go to Weld Planning" button (the data
// file saved), else 0.
extern int32_t WELD_PLANNING_REQUEST;

// Runs the workspace dialog until it closes. Without an installed workspace: the not-available notice
// (SHOW_STATUS with STATUS_NOT_AVAILABLE), and it returns as a workspace closed without a change.
void OPEN_WORKSPACE(int& unused);

// The dialog in which the user chooses between contour lines and four-sided blocks: GEOMETRY_METHOD is
// set to the choice; result 1 after OK, 0 when the dialog was closed otherwise. Without an installed
// dialog the blocks are kept: result 1, GEOMETRY_METHOD unchanged.
void CHOOSE_GEOMETRY_METHOD(int& result);
