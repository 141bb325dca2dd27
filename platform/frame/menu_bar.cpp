/*
 * Keeps the menus as plain data, addressed by a 1-based menu number and a position in which 0
 * means the title and entries start at 1. An edit checks its numbers and changes the list under
 * m_, then calls changed() once the lock is released, so that the listener can take a snapshot().
 * A press likewise copies what it needs under the lock and runs the routine or command outside it.
 * Ids stay with their entries while positions shift, which is how press_id() finds an entry again.
 */
#include "menu_bar.h"

namespace kv {

// Turns "&Save && E&xit" into "Save & Exit". A single '&' is dropped, also at the end of the text.
std::string strip_mnemonic(std::string_view text) {
    std::string r;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            r += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            r += '&';
            ++i;
        }
    }
    return r;
}

// Callers hold m_, which also guards the id counter. The counter moves on with each entry, so an
// entry put in place of a removed one gets a different id.
MenuEntry MenuBar::make(std::string text, unsigned flags, MenuRoutine routine) {
    MenuEntry e;
    e.id = next_id_++;
    e.text = std::move(text);
    e.enabled = !(flags & kMenuGreyed);
    e.checked = (flags & kMenuChecked) != 0;
    e.separator = (flags & kMenuSeparator) != 0;
    e.routine = std::move(routine);
    return e;
}

bool MenuBar::append(int menu, std::string text, unsigned flags, MenuRoutine routine) {
    {
        std::lock_guard lock(m_);
        int count = static_cast<int>(menus_.size());
        // One past the last menu is allowed and starts a new menu with the text as its title: with
        // two menus, 3 adds a third and 4 is refused.
        if (menu < 1 || menu > count + 1) return false;
        MenuEntry e = make(std::move(text), flags, std::move(routine));
        if (menu == count + 1)
            menus_.push_back(Menu{std::move(e), {}});
        else
            menus_[menu - 1].entries.push_back(std::move(e));
    }
    changed();
    return true;
}

bool MenuBar::append_command(int menu, std::string text, FrameCommand command, unsigned flags) {
    {
        std::lock_guard lock(m_);
        // Unlike append(), this needs an existing menu, so a frame command cannot become a title
        // here.
        if (menu < 1 || menu > static_cast<int>(menus_.size())) return false;
        MenuEntry e = make(std::move(text), flags, {});
        e.command = command;
        menus_[menu - 1].entries.push_back(std::move(e));
    }
    changed();
    return true;
}

bool MenuBar::insert(int menu, int position, std::string text, unsigned flags, MenuRoutine routine) {
    {
        std::lock_guard lock(m_);
        if (menu < 1 || menu > static_cast<int>(menus_.size())) return false;
        auto& entries = menus_[menu - 1].entries;
        // One past the last entry is valid and appends: with three entries, positions 1 to 4 are
        // accepted.
        if (position < 1 || position > static_cast<int>(entries.size()) + 1) return false;
        entries.insert(entries.begin() + (position - 1), make(std::move(text), flags, std::move(routine)));
    }
    changed();
    return true;
}

bool MenuBar::remove(int menu, int position) {
    {
        std::lock_guard lock(m_);
        // entry() accepts position 0 as the title, so that case is ruled out first; a title cannot
        // be removed.
        if (position < 1 || !entry(menu, position)) return false;
        auto& entries = menus_[menu - 1].entries;
        entries.erase(entries.begin() + (position - 1));
    }
    changed();
    return true;
}

// Call it with m_ held. The pointer leads into the vectors and is good only until the list
// changes.
MenuEntry* MenuBar::entry(int menu, int position) {
    if (menu < 1 || menu > static_cast<int>(menus_.size())) return nullptr;
    Menu& m = menus_[menu - 1];
    if (position == 0) return &m.title;
    if (position < 1 || position > static_cast<int>(m.entries.size())) return nullptr;
    return &m.entries[position - 1];
}

bool MenuBar::change(int menu, int position, const std::function<void(MenuEntry&)>& f) {
    {
        std::lock_guard lock(m_);
        MenuEntry* e = entry(menu, position);
        if (!e) return false;
        // Runs with m_ held, so the function should do no more than alter the entry.
        f(*e);
    }
    changed();
    return true;
}

bool MenuBar::set_text(int menu, int position, std::string text) {
    return change(menu, position, [&](MenuEntry& e) { e.text = std::move(text); });
}

bool MenuBar::set_enabled(int menu, int position, bool enabled) {
    return change(menu, position, [&](MenuEntry& e) { e.enabled = enabled; });
}

bool MenuBar::set_checked(int menu, int position, bool checked) {
    return change(menu, position, [&](MenuEntry& e) { e.checked = checked; });
}

int MenuBar::menu_count() const {
    std::lock_guard lock(m_);
    return static_cast<int>(menus_.size());
}

int MenuBar::item_count(int menu) const {
    std::lock_guard lock(m_);
    if (menu < 1 || menu > static_cast<int>(menus_.size())) return 0;
    return static_cast<int>(menus_[menu - 1].entries.size());
}

std::optional<MenuEntry> MenuBar::item(int menu, int position) const {
    std::lock_guard lock(m_);
    const MenuEntry* e = const_cast<MenuBar*>(this)->entry(menu, position);
    if (!e) return std::nullopt;
    return *e;
}

// Splits "File > Open" into a title and an entry name; a path without " > " names the title and
// gives position 0. Separators never match, and when a menu with the right title lacks the entry,
// the search goes on to later menus with the same title.
std::optional<std::pair<int, int>> MenuBar::find(std::string_view path) const {
    auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return s;
    };
    auto same = [](std::string_view want, const std::string& text) {
        // Either the exact text or the text without mnemonics will do, so "Open" finds "&Open".
        return want == text || strip_mnemonic(want) == strip_mnemonic(text);
    };
    std::size_t cut = path.find(" > ");
    std::string_view title = trim(path.substr(0, cut));
    std::string_view name = cut == std::string_view::npos ? std::string_view() : trim(path.substr(cut + 3));
    std::lock_guard lock(m_);
    for (std::size_t m = 0; m < menus_.size(); ++m) {
        if (!same(title, menus_[m].title.text)) continue;
        if (cut == std::string_view::npos) return std::pair{int(m) + 1, 0};
        for (std::size_t i = 0; i < menus_[m].entries.size(); ++i)
            if (!menus_[m].entries[i].separator && same(name, menus_[m].entries[i].text))
                return std::pair{int(m) + 1, int(i) + 1};
    }
    return std::nullopt;
}

bool MenuBar::press(int menu, int position) {
    MenuRoutine routine;
    FrameCommand command = FrameCommand::None;
    bool checked = false;
    std::function<void(FrameCommand)> handler;
    {
        std::lock_guard lock(m_);
        MenuEntry* e = entry(menu, position);
        if (!e || e->separator || !e->enabled) return false;
        const Menu& m = menus_[menu - 1];
        // A title can be pressed only when it has no entries, and an entry only while its menu's
        // title is enabled.
        if (position == 0 ? !m.entries.empty() : !m.title.enabled) return false;
        routine = e->routine;
        command = e->command;
        checked = e->checked;
        handler = command_handler_;
    }
    // A frame command takes precedence over a routine. The routine gets the mark as it was before
    // the press; changing it is left to the routine. An enabled entry with nothing to run still
    // counts as pressed.
    if (command != FrameCommand::None) {
        if (handler) handler(command);
    } else if (routine) {
        routine(checked);
    }
    return true;
}

bool MenuBar::press_id(std::uint64_t id) {
    // Position -1 stands for "not found", since 0 is a title. The menu number is set after each
    // menu has been searched, so it names the one where the loop stopped.
    int menu = 0, position = -1;
    {
        std::lock_guard lock(m_);
        for (std::size_t m = 0; m < menus_.size() && position < 0; ++m) {
            if (menus_[m].title.id == id) position = 0;
            for (std::size_t i = 0; i < menus_[m].entries.size() && position < 0; ++i)
                if (menus_[m].entries[i].id == id) position = int(i) + 1;
            menu = int(m) + 1;
        }
    }
    return position >= 0 && press(menu, position);
}

std::vector<Menu> MenuBar::snapshot() const {
    std::lock_guard lock(m_);
    return menus_;
}

void MenuBar::set_change_listener(std::function<void()> listener) {
    std::lock_guard lock(m_);
    listener_ = std::move(listener);
}

void MenuBar::set_command_handler(std::function<void(FrameCommand)> handler) {
    std::lock_guard lock(m_);
    command_handler_ = std::move(handler);
}

void MenuBar::changed() {
    std::function<void()> listener;
    {
        std::lock_guard lock(m_);
        // Copied so that the listener runs without m_ and can read the menus.
        listener = listener_;
    }
    if (listener) listener();
}

} // namespace kv
