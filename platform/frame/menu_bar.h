#pragma once
// The menu bar of the frame, built entry by entry.
//
// A menu is addressed by its number (1 to menu_count(), left to right) and an entry by its position in
// the menu: 0 is the menu's title, 1 its first entry; separators count as entries. Each entry has a
// text ("&" before the mnemonic letter; a text without one gets its first character as mnemonic), a
// state (enabled or greyed, checked or not) and a routine, or one of the frame's own commands. A
// greyed title makes its whole menu unreachable.
//
// The bar is a model that any thread may change; the frame shows it in Qt menus on the GUI thread.
// The routines run on the thread that presses the entry (the GUI thread for clicks), without any lock
// held, so a routine may change the bar.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

// Entry flags.
constexpr unsigned kMenuEnabled = 0;
constexpr unsigned kMenuGreyed = 1;
constexpr unsigned kMenuChecked = 2;
constexpr unsigned kMenuSeparator = 4;

enum class FrameCommand { None, Print, Exit };

// The routine of an entry; it receives the entry's check state.
using MenuRoutine = std::function<void(bool& checked)>;

struct MenuEntry {
    std::uint64_t id = 0; // unique for the life of the bar
    std::string text;     // as given (UTF-8, or single-byte Latin-1)
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    FrameCommand command = FrameCommand::None;
    MenuRoutine routine;
};

struct Menu {
    MenuEntry title; // its routine runs only while the menu has no entries
    std::vector<MenuEntry> entries;
};

class MenuBar {
  public:
    // Appends an entry to menu `menu`. Appending to menu menu_count() + 1 creates that menu, with the
    // text, flags and routine as its title. False for any other menu number.
    bool append(int menu, std::string text, unsigned flags = kMenuEnabled, MenuRoutine routine = {});
    bool append_command(int menu, std::string text, FrameCommand command, unsigned flags = kMenuEnabled);
    // Inserts an entry before `position` (1 .. item_count + 1).
    bool insert(int menu, int position, std::string text, unsigned flags = kMenuEnabled,
                MenuRoutine routine = {});
    // The changes below are false, and change nothing, for a position that does not exist.
    bool remove(int menu, int position); // an entry (not a title)
    bool set_text(int menu, int position, std::string text);
    bool set_enabled(int menu, int position, bool enabled);
    bool set_checked(int menu, int position, bool checked);

    int menu_count() const;
    int item_count(int menu) const; // entries without the title; 0 for a menu that does not exist
    std::optional<MenuEntry> item(int menu, int position) const;

    // Finds an entry by the texts of its title and entry ("File > Open Data File..." or
    // "&File > &Open Data File..."; "&" may be left out). A path of one text names a title.
    std::optional<std::pair<int, int>> find(std::string_view path) const;

    // Runs the entry as a click would: its routine or its frame command. False (nothing runs) for an
    // entry that does not exist, a separator, a greyed entry or title, or a title with entries.
    bool press(int menu, int position);
    bool press_id(std::uint64_t id);

    std::vector<Menu> snapshot() const;

    // Called after every change (from the changing thread, without the lock held).
    void set_change_listener(std::function<void()> listener);
    // Runs the frame commands.
    void set_command_handler(std::function<void(FrameCommand)> handler);

  private:
    MenuEntry* entry(int menu, int position); // with m_ held
    bool change(int menu, int position, const std::function<void(MenuEntry&)>& f);
    MenuEntry make(std::string text, unsigned flags, MenuRoutine routine);
    void changed();

    mutable std::mutex m_;
    std::vector<Menu> menus_;
    std::uint64_t next_id_ = 1;
    std::function<void()> listener_;
    std::function<void(FrameCommand)> command_handler_;
};

// The text without its mnemonic marks ("&&" stays one "&").
std::string strip_mnemonic(std::string_view text);

} // namespace kv
