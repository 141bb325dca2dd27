#include "graphics_units.h"

#include <atomic>
#include <map>
#include <mutex>

namespace kv {

namespace {

struct Units {
    std::mutex m;
    std::map<int, std::shared_ptr<GraphicsUnit>> open;
    int active = 0;
};

Units& units() {
    static Units u;
    return u;
}

} // namespace

std::shared_ptr<GraphicsUnit> open_graphics_unit(int unit, int width, int height) {
    if (unit < 1) return nullptr;
    Units& u = units();
    std::lock_guard lock(u.m);
    auto& slot = u.open[unit];
    if (!slot) slot = std::make_shared<GraphicsUnit>(unit, width, height);
    if (u.active == 0) u.active = unit;
    return slot;
}

void close_graphics_unit(int unit) {
    std::shared_ptr<GraphicsUnit> closed;
    {
        Units& u = units();
        std::lock_guard lock(u.m);
        auto it = u.open.find(unit);
        if (it == u.open.end()) return;
        closed = std::move(it->second);
        u.open.erase(it);
        if (u.active == unit) u.active = 0;
    }
    closed->mouse().cancel_waits();
}

std::shared_ptr<GraphicsUnit> graphics_unit(int unit) {
    Units& u = units();
    std::lock_guard lock(u.m);
    auto it = u.open.find(unit);
    return it == u.open.end() ? nullptr : it->second;
}

int active_graphics_unit() {
    Units& u = units();
    std::lock_guard lock(u.m);
    return u.active;
}

bool set_active_graphics_unit(int unit) {
    Units& u = units();
    std::lock_guard lock(u.m);
    if (!u.open.count(unit)) return false;
    u.active = unit;
    return true;
}

std::shared_ptr<GraphicsUnit> active_graphics() {
    Units& u = units();
    std::lock_guard lock(u.m);
    auto it = u.open.find(u.active);
    return it == u.open.end() ? nullptr : it->second;
}

int register_mouse_event(int unit, int mask, MouseCallback callback) {
    auto g = graphics_unit(unit);
    return g ? g->mouse().register_callback(mask, std::move(callback)) : kMouseNoUnit;
}

int unregister_mouse_event(int unit, int mask) {
    auto g = graphics_unit(unit);
    if (!g) return kMouseNoUnit;
    g->mouse().unregister(mask);
    return kMouseOk;
}

int wait_mouse_event(int mask, int& key_state, int& x, int& y, int timeout_ms) {
    auto g = active_graphics();
    return g ? g->mouse().wait(mask, key_state, x, y, timeout_ms) : kMouseNoUnit;
}

void cancel_all_mouse_waits() {
    std::vector<std::shared_ptr<GraphicsUnit>> all;
    {
        Units& u = units();
        std::lock_guard lock(u.m);
        for (auto& [n, g] : u.open)
            all.push_back(g);
    }
    for (auto& g : all)
        g->mouse().cancel_waits();
}

} // namespace kv
