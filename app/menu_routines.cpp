#include "app/menu_routines.h"

#include "words/status_messages.h"

#include <map>
#include <mutex>

namespace kv {
namespace {

std::mutex g_m;
std::map<std::string, MenuCommand, std::less<>>& routines() {
    static std::map<std::string, MenuCommand, std::less<>> r;
    return r;
}

} // namespace

bool bind_menu_routine(std::string_view name, MenuCommand routine) {
    if (name.empty()) return false;
    std::lock_guard lock(g_m);
    if (routine)
        routines()[std::string(name)] = routine;
    else if (auto it = routines().find(name); it != routines().end())
        routines().erase(it);
    return true;
}

MenuCommand menu_routine(std::string_view name) {
    std::lock_guard lock(g_m);
    auto it = routines().find(name);
    return it == routines().end() ? nullptr : it->second;
}

void run_menu_routine(std::string_view name, bool& done) {
    if (MenuCommand routine = menu_routine(name)) {
        routine(done);
        return;
    }
    SHOW_STATUS(STATUS_NOT_AVAILABLE);
}

} // namespace kv
