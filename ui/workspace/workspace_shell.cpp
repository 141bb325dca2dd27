#include "ui/workspace/workspace_shell.h"

#include "loader/datafile_loader.h"
#include "model/reset_model.h"
#include "platform/graphics/drawing.h"
#include "ui/workspace/object_drawing.h"

kv::dialogs::Dialog* WORKSPACE_DIALOG = nullptr;
kv::dialogs::Dialog* GEOMETRY_PAGE_DIALOG = nullptr;

namespace kv {

void HeadlessWorkspaceHost::reload_job(int& status) {
    RESET_MODEL();
    LOAD_DATA_FILE(status);
}

void HeadlessWorkspaceHost::clear_screen() {
    gfx::clear_screen();
}

// The tool drawing, which lays the outlines over its tools, is not here.
void HeadlessWorkspaceHost::draw_filled_objects(int page) {
    if (page == 2) DRAW_OBJECT_OUTLINES(page);
}

HostSlot<WorkspaceHost>& workspace_slot() {
    static HeadlessWorkspaceHost headless;
    static HostSlot<WorkspaceHost> slot(headless);
    return slot;
}

HostSlot<WorkspacePageHost>& workspace_page_slot() {
    static HeadlessWorkspacePageHost headless;
    static HostSlot<WorkspacePageHost> slot(headless);
    return slot;
}

} // namespace kv
