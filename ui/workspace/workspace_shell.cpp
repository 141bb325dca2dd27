#include "ui/workspace/workspace_shell.h"

kv::dialogs::Dialog* WORKSPACE_DIALOG = nullptr;
kv::dialogs::Dialog* GEOMETRY_PAGE_DIALOG = nullptr;

namespace kv {

WorkspaceShell& workspace_shell() {
    static WorkspaceShell shell;
    return shell;
}

} // namespace kv
