#include "dialog.h"

#include "dialog_host.h"
#include "responder.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <optional>
#include <type_traits>

namespace kv::dialogs {

namespace {

// One lock for the state of every dialog: pages and parents change together, and callbacks run
// without it.
std::recursive_mutex& state_mutex() {
    static std::recursive_mutex m;
    return m;
}
using Lock = std::lock_guard<std::recursive_mutex>;

// Runs f on the host thread and returns its result.
template <class F> auto on_host(F&& f) -> decltype(f()) {
    DialogHost& host = dialog_host();
    if (host.on_host_thread()) return f();
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        host.call(f);
    } else {
        std::optional<R> r;
        host.call([&] { r.emplace(f()); });
        return std::move(*r);
    }
}

bool is_item_kind(ControlKind k) {
    return k == ControlKind::ListBox || k == ControlKind::ComboBox || k == ControlKind::TabControl;
}

DialogEvent usual_event(ControlKind k) {
    switch (k) {
    case ControlKind::Edit:
        return DialogEvent::Change;
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::TabControl:
        return DialogEvent::SelectionChange;
    case ControlKind::ScrollBar:
    case ControlKind::Slider:
        return DialogEvent::Scroll;
    default:
        return DialogEvent::Click;
    }
}

} // namespace

struct Dialog::Control {
    ControlTemplate t;
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int min = 1, max = 100, page = kScrollPage, step = 1, pos = 1;
    std::vector<std::string> items;
    std::vector<char> selected;
    std::vector<Dialog*> pages; // tab control: the page of each tab
    int group = 0;              // radio buttons: the group they belong to

    bool is(std::initializer_list<ControlKind> kinds) const {
        return std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end();
    }
    int top() const { return t.kind == ControlKind::ScrollBar ? std::max(min, max - page + 1) : max; }
    int first_selected() const {
        for (size_t i = 0; i < selected.size(); ++i)
            if (selected[i]) return static_cast<int>(i) + 1;
        return 0;
    }
};

// What outlives the dialog for the code that runs it: a callback may destroy its own dialog.
struct Dialog::Life {
    bool alive = true;
    bool open = false;
    int return_code = 0;
};

Dialog::Dialog(DialogTemplate layout) : layout_(std::move(layout)), life_(std::make_shared<Life>()) {
    caption_ = layout_.caption;
    int group = 0;
    bool in_radio_run = false;
    for (const ControlTemplate& t : layout_.controls) {
        Control c;
        c.t = t;
        c.text = t.text;
        c.enabled = !(t.style & kDisabled);
        c.visible = !(t.style & kHidden);
        if (t.kind == ControlKind::RadioButton) {
            if (!in_radio_run || (t.style & kGroup)) ++group;
            c.group = group;
        }
        in_radio_run = t.kind == ControlKind::RadioButton;
        controls_.push_back(std::move(c));
    }
}

Dialog::~Dialog() {
    on_host([&] {
        bool open_top;
        int code;
        {
            Lock l(state_mutex());
            open_top = life_->open && !parent_;
            code = life_->return_code;
        }
        if (open_top) close(code);
        Lock l(state_mutex());
        life_->alive = false;
        life_->open = false;
        if (parent_) parent_->unbind_page(this);
        for (Control& c : controls_)
            for (Dialog* p : c.pages)
                if (p) p->parent_ = nullptr;
        if (view_) view_->detach();
        view_ = nullptr;
    });
}

// ---- lookup ----

namespace {
const std::initializer_list<ControlKind> kSliderKinds = {ControlKind::ScrollBar, ControlKind::Slider};
const std::initializer_list<ControlKind> kItemKinds = {ControlKind::ListBox, ControlKind::ComboBox,
                                                       ControlKind::TabControl};
const std::initializer_list<ControlKind> kCheckKinds = {ControlKind::CheckBox, ControlKind::RadioButton};
} // namespace

Dialog::Control* Dialog::find(int id) {
    if (id == kNoId) return nullptr;
    for (Control& c : controls_)
        if (c.t.id == id) return &c;
    return nullptr;
}

const Dialog::Control* Dialog::find(int id) const {
    return const_cast<Dialog*>(this)->find(id);
}

Dialog::Control* Dialog::find_kind(int id, Kinds kinds) {
    Control* c = find(id);
    return c && (kinds.size() == 0 || c->is(kinds)) ? c : nullptr;
}

const Dialog::Control* Dialog::find_kind(int id, Kinds kinds) const {
    return const_cast<Dialog*>(this)->find_kind(id, kinds);
}

// f(control) on the host thread under the lock; `none` when there is no such control.
template <class R, class F> R Dialog::read(int id, Kinds kinds, R none, F f) const {
    return on_host([&]() -> R {
        Lock l(state_mutex());
        const Control* c = find_kind(id, kinds);
        return c ? R(f(*c)) : none;
    });
}

// f(control) changes a control on the host thread under the lock; false when there is no such control
// or f refuses the change. f reports what it changed with changed().
template <class F> bool Dialog::change(int id, Kinds kinds, F f) {
    return on_host([&] {
        Lock l(state_mutex());
        Control* c = find_kind(id, kinds);
        return c && f(*c);
    });
}

bool Dialog::has_control(int id) const {
    return read(id, {}, false, [](const Control&) { return true; });
}

ControlKind Dialog::kind(int id) const {
    return read(id, {}, ControlKind::Text, [](const Control& c) { return c.t.kind; });
}

void Dialog::changed(int id) {
    if (view_) view_->control_changed(id);
}

// ---- caption, text, check, enable, visible ----

bool Dialog::set_caption(std::string_view caption) {
    return on_host([&] {
        Lock l(state_mutex());
        caption_ = caption;
        changed(kThisDialog);
        return true;
    });
}

std::string Dialog::caption() const {
    return on_host([&] {
        Lock l(state_mutex());
        return caption_;
    });
}

bool Dialog::set_text(int id, std::string_view text) {
    return change(id, {}, [&](Control& c) {
        if (is_item_kind(c.t.kind)) return false;
        if (c.text != text) {
            c.text = text;
            changed(id);
        }
        return true;
    });
}

std::string Dialog::text(int id) const {
    return read(id, {}, std::string(), [](const Control& c) -> std::string {
        if (!is_item_kind(c.t.kind)) return c.text;
        int s = c.first_selected();
        return s ? c.items[s - 1] : std::string();
    });
}

void Dialog::check_radio(Control& on) {
    for (Control& c : controls_) {
        if (c.t.kind != ControlKind::RadioButton || c.group != on.group) continue;
        bool want = &c == &on;
        if (c.checked != want) {
            c.checked = want;
            changed(c.t.id);
        }
    }
}

bool Dialog::set_checked(int id, bool on) {
    return change(id, kCheckKinds, [&](Control& c) {
        if (on && c.t.kind == ControlKind::RadioButton) {
            check_radio(c);
        } else if (c.checked != on) {
            c.checked = on;
            changed(id);
        }
        return true;
    });
}

bool Dialog::checked(int id) const {
    return read(id, kCheckKinds, false, [](const Control& c) { return c.checked; });
}

bool Dialog::set_flag(int id, bool Control::*flag, bool on) {
    return change(id, {}, [&](Control& c) {
        bool was = c.*flag;
        c.*flag = on;
        if (was != on) changed(id);
        return true;
    });
}

bool Dialog::set_enabled(int id, bool on) {
    return set_flag(id, &Control::enabled, on);
}

bool Dialog::enabled(int id) const {
    return read(id, {}, false, [](const Control& c) { return c.enabled; });
}

bool Dialog::set_visible(int id, bool on) {
    return set_flag(id, &Control::visible, on);
}

bool Dialog::visible(int id) const {
    return read(id, {}, false, [](const Control& c) { return c.visible; });
}

// ---- scroll bars and sliders ----

void Dialog::clamp_position(Control& c) {
    c.pos = std::clamp(c.pos, c.min, c.top());
}

bool Dialog::set_range(int id, int minimum, int maximum) {
    return change(id, kSliderKinds, [&](Control& c) {
        if (maximum < minimum) return false;
        c.min = minimum;
        c.max = maximum;
        clamp_position(c);
        changed(id);
        return true;
    });
}

int Dialog::range_min(int id) const {
    return read(id, kSliderKinds, 0, [](const Control& c) { return c.min; });
}

int Dialog::range_max(int id) const {
    return read(id, kSliderKinds, 0, [](const Control& c) { return c.max; });
}

bool Dialog::set_page(int id, int page) {
    return change(id, kSliderKinds, [&](Control& c) {
        if (page < 1) return false;
        c.page = page;
        clamp_position(c);
        changed(id);
        return true;
    });
}

int Dialog::page(int id) const {
    return read(id, kSliderKinds, 0, [](const Control& c) { return c.page; });
}

bool Dialog::set_step(int id, int step) {
    return change(id, kSliderKinds, [&](Control& c) {
        if (step < 1) return false;
        c.step = step;
        changed(id);
        return true;
    });
}

bool Dialog::set_position(int id, int position) {
    return change(id, kSliderKinds, [&](Control& c) {
        int before = c.pos;
        c.pos = position;
        clamp_position(c);
        if (c.pos != before) changed(id);
        return true;
    });
}

int Dialog::position(int id) const {
    return read(id, kSliderKinds, 0, [](const Control& c) { return c.pos; });
}

int Dialog::max_position(int id) const {
    return read(id, kSliderKinds, 0, [](const Control& c) { return c.top(); });
}

// ---- items and selection ----

namespace {
// Tabs keep one tab selected while they have any.
void keep_tab_selected(ControlKind k, std::vector<char>& selected) {
    if (k == ControlKind::TabControl && !selected.empty() &&
        std::find(selected.begin(), selected.end(), 1) == selected.end())
        selected[0] = 1;
}
} // namespace

// Resizes the items of a list, combo or tab to n, keeping what stays; pages that fall off are unbound.
void Dialog::resize_items(Control& c, size_t n) {
    for (size_t i = n; i < c.pages.size(); ++i)
        if (c.pages[i]) c.pages[i]->parent_ = nullptr;
    c.items.resize(n);
    c.selected.resize(n, 0);
    c.pages.resize(n, nullptr);
    keep_tab_selected(c.t.kind, c.selected);
    changed(c.t.id);
}

bool Dialog::set_items(int id, std::vector<std::string> items) {
    return change(id, kItemKinds, [&](Control& c) {
        std::fill(c.selected.begin(), c.selected.end(), 0);
        resize_items(c, items.size());
        c.items = std::move(items);
        keep_tab_selected(c.t.kind, c.selected);
        return true;
    });
}

bool Dialog::add_item(int id, std::string_view text) {
    return change(id, kItemKinds, [&](Control& c) {
        resize_items(c, c.items.size() + 1);
        c.items.back() = text;
        return true;
    });
}

bool Dialog::clear_items(int id) {
    return set_items(id, {});
}

bool Dialog::set_item_count(int id, int count) {
    return change(id, kItemKinds, [&](Control& c) {
        if (count < 0) return false;
        resize_items(c, static_cast<size_t>(count));
        return true;
    });
}

bool Dialog::set_item(int id, int index, std::string_view text) {
    return change(id, kItemKinds, [&](Control& c) {
        if (index < 1 || index > static_cast<int>(c.items.size())) return false;
        c.items[index - 1] = text;
        changed(id);
        return true;
    });
}

int Dialog::item_count(int id) const {
    return read(id, kItemKinds, 0, [](const Control& c) { return static_cast<int>(c.items.size()); });
}

std::string Dialog::item(int id, int index) const {
    return read(id, kItemKinds, std::string(), [&](const Control& c) {
        return index >= 1 && index <= static_cast<int>(c.items.size()) ? c.items[index - 1] : std::string();
    });
}

void Dialog::select_only(Control& c, int index) {
    std::vector<char> want(c.items.size(), 0);
    if (index >= 1) want[index - 1] = 1;
    if (want != c.selected) {
        c.selected = std::move(want);
        changed(c.t.id);
    }
}

bool Dialog::set_selection(int id, int index) {
    return change(id, kItemKinds, [&](Control& c) {
        if (index < 0 || index > static_cast<int>(c.items.size())) return false;
        if (index == 0 && c.t.kind == ControlKind::TabControl && !c.items.empty()) return false;
        select_only(c, index);
        return true;
    });
}

bool Dialog::set_selected(int id, int index, bool on) {
    return change(id, {ControlKind::ListBox}, [&](Control& c) {
        if (index < 1 || index > static_cast<int>(c.items.size())) return false;
        if (!(c.t.style & kMulti)) {
            if (on)
                select_only(c, index);
            else if (c.selected[index - 1])
                select_only(c, 0);
        } else if (static_cast<bool>(c.selected[index - 1]) != on) {
            c.selected[index - 1] = on;
            changed(id);
        }
        return true;
    });
}

int Dialog::selection(int id) const {
    return read(id, kItemKinds, 0, [](const Control& c) { return c.first_selected(); });
}

int Dialog::selected_item(int id, int n) const {
    std::vector<int> all = selected_items(id);
    return n >= 1 && n <= static_cast<int>(all.size()) ? all[n - 1] : 0;
}

std::vector<int> Dialog::selected_items(int id) const {
    return read(id, kItemKinds, std::vector<int>(), [](const Control& c) {
        std::vector<int> out;
        for (size_t i = 0; i < c.selected.size(); ++i)
            if (c.selected[i]) out.push_back(static_cast<int>(i) + 1);
        return out;
    });
}

// ---- tab pages ----

bool Dialog::set_page_dialog(int tab_id, int index, Dialog* page) {
    return on_host([&] {
        Lock l(state_mutex());
        Control* c = find_kind(tab_id, {ControlKind::TabControl});
        if (!c || index < 1 || index > static_cast<int>(c->pages.size()) || page == this) return false;
        Dialog*& slot = c->pages[index - 1];
        if (page && slot != page && (page->parent_ || page->life_->open)) return false;
        for (Dialog* up = parent_; up; up = up->parent_)
            if (up == page) return false;
        if (slot && slot != page) slot->parent_ = nullptr;
        slot = page;
        if (page) {
            page->parent_ = this;
            page->parent_tab_ = tab_id;
        }
        changed(tab_id);
        return true;
    });
}

Dialog* Dialog::page_dialog(int tab_id, int index) const {
    return on_host([&]() -> Dialog* {
        Lock l(state_mutex());
        const Control* c = find_kind(tab_id, {ControlKind::TabControl});
        if (!c || index < 1 || index > static_cast<int>(c->pages.size())) return nullptr;
        return c->pages[index - 1];
    });
}

Dialog* Dialog::parent() const {
    return on_host([&] {
        Lock l(state_mutex());
        return parent_;
    });
}

void Dialog::unbind_page(Dialog* page) {
    for (Control& c : controls_)
        for (Dialog*& p : c.pages)
            if (p == page) {
                p = nullptr;
                changed(c.t.id);
            }
}

bool Dialog::shown_locked() const {
    if (!parent_) return life_->open;
    if (!parent_->shown_locked()) return false;
    const Control* tab = parent_->find_kind(parent_tab_, {ControlKind::TabControl});
    if (!tab) return false;
    int s = tab->first_selected();
    return s && tab->pages[s - 1] == this;
}

bool Dialog::shown() const {
    return on_host([&] {
        Lock l(state_mutex());
        return shown_locked();
    });
}

// ---- callbacks ----

bool Dialog::set_callback(int id, DialogCallback callback) {
    DialogEvent event = DialogEvent::Click;
    if (id == kThisDialog) {
        event = DialogEvent::Init;
    } else {
        Lock l(state_mutex());
        if (const Control* c = find(id)) event = usual_event(c->t.kind);
    }
    return set_callback(id, event, std::move(callback));
}

bool Dialog::set_callback(int id, DialogEvent event, DialogCallback callback) {
    return on_host([&] {
        Lock l(state_mutex());
        bool self_event = event == DialogEvent::Init || event == DialogEvent::Destroy;
        bool ok = id == kThisDialog
                      ? self_event
                      : !self_event && (find(id) || ((id == kOkCommand || id == kCancelCommand) &&
                                                     event == DialogEvent::Click));
        if (!ok) return false;
        if (callback)
            handlers_[{id, event}] = std::move(callback);
        else
            handlers_.erase({id, event});
        return true;
    });
}

// Runs the callback of (id, event) without holding the state lock. False when the callback destroyed
// the dialog, which the caller must then leave alone.
bool Dialog::fire(int id, DialogEvent event) {
    DialogCallback cb;
    std::shared_ptr<Life> life;
    {
        Lock l(state_mutex());
        auto it = handlers_.find({id, event});
        if (it == handlers_.end()) return true;
        cb = it->second;
        life = life_;
    }
    cb(*this, id, event);
    Lock l(state_mutex());
    return life->alive;
}

// A push button or the Enter / Escape command: its callback, else 1 and 2 close the dialog.
bool Dialog::command(int id) {
    bool handled;
    {
        Lock l(state_mutex());
        handled = handlers_.count({id, DialogEvent::Click}) != 0;
    }
    if (handled) {
        fire(id, DialogEvent::Click);
    } else if (id == kOkCommand || id == kCancelCommand) {
        close(id);
    }
    return true;
}

// ---- user actions ----

Dialog::Control* Dialog::actionable(int id, Kinds kinds) {
    Control* c = find_kind(id, kinds);
    return c && c->enabled && c->visible && shown_locked() ? c : nullptr;
}

bool Dialog::click(int id) {
    return on_host([&] {
        ControlKind k;
        {
            Lock l(state_mutex());
            Control* c =
                actionable(id, {ControlKind::PushButton, ControlKind::CheckBox, ControlKind::RadioButton});
            if (!c) return false;
            k = c->t.kind;
            if (k == ControlKind::CheckBox) {
                c->checked = !c->checked;
                changed(id);
            } else if (k == ControlKind::RadioButton) {
                check_radio(*c);
            }
        }
        if (k == ControlKind::PushButton) return command(id);
        fire(id, DialogEvent::Click);
        return true;
    });
}

bool Dialog::type_text(int id, std::string_view text) {
    return on_host([&] {
        {
            Lock l(state_mutex());
            Control* c = actionable(id, {ControlKind::Edit});
            if (!c || (c->t.style & kReadOnly)) return false;
            if (c->text == text) return true;
            c->text = text;
            changed(id);
        }
        fire(id, DialogEvent::Change);
        return true;
    });
}

bool Dialog::choose_item(int id, int index) {
    return on_host([&] {
        {
            Lock l(state_mutex());
            Control* c =
                actionable(id, {ControlKind::ListBox, ControlKind::ComboBox, ControlKind::TabControl});
            if (!c || index < 1 || index > static_cast<int>(c->items.size())) return false;
            std::vector<char> before = c->selected;
            select_only(*c, index);
            if (c->selected == before) return true;
        }
        fire(id, DialogEvent::SelectionChange);
        return true;
    });
}

bool Dialog::choose_items(int id, const std::vector<int>& indexes) {
    return on_host([&] {
        {
            Lock l(state_mutex());
            Control* c = actionable(id, {ControlKind::ListBox});
            if (!c || (!(c->t.style & kMulti) && indexes.size() > 1)) return false;
            std::vector<char> want(c->items.size(), 0);
            for (int i : indexes) {
                if (i < 1 || i > static_cast<int>(want.size())) return false;
                want[i - 1] = 1;
            }
            if (want == c->selected) return true;
            c->selected = std::move(want);
            changed(id);
        }
        fire(id, DialogEvent::SelectionChange);
        return true;
    });
}

bool Dialog::double_click_item(int id, int index) {
    return on_host([&] {
        std::shared_ptr<Life> life;
        {
            Lock l(state_mutex());
            if (!actionable(id, {ControlKind::ListBox})) return false;
            life = life_;
        }
        if (!choose_item(id, index)) return false;
        {
            Lock l(state_mutex()); // the selection callback may have changed what the user sees
            if (!life->alive || !actionable(id, {ControlKind::ListBox})) return true;
        }
        fire(id, DialogEvent::DoubleClick);
        return true;
    });
}

bool Dialog::scroll_to(int id, int position) {
    return on_host([&] {
        {
            Lock l(state_mutex());
            Control* c = actionable(id, kSliderKinds);
            if (!c) return false;
            int before = c->pos;
            c->pos = position;
            clamp_position(*c);
            if (c->pos == before) return true;
            changed(id);
        }
        fire(id, DialogEvent::Scroll);
        return true;
    });
}

// `count` arrow presses (or page presses) in a row, each with its own event.
bool Dialog::scroll_steps(int id, int count, bool pages) {
    return on_host([&] {
        std::shared_ptr<Life> life = life_;
        for (int i = 0; i < std::abs(count); ++i) {
            int target;
            {
                Lock l(state_mutex());
                if (!life->alive) return true;
                const Control* c = find_kind(id, kSliderKinds);
                if (!c) return false;
                int step = pages ? c->page : c->step;
                target = c->pos + (count > 0 ? step : -step);
            }
            if (!scroll_to(id, target)) return false;
        }
        return true;
    });
}

bool Dialog::scroll_lines(int id, int lines) {
    return scroll_steps(id, lines, false);
}
bool Dialog::scroll_pages(int id, int pages) {
    return scroll_steps(id, pages, true);
}

bool Dialog::focus(int id) {
    return on_host([&] {
        int previous;
        {
            Lock l(state_mutex());
            Control* c = find(id);
            if (!c || !c->enabled || !c->visible || !shown_locked()) return false;
            previous = focus_;
            if (previous == id) return true;
            focus_ = id;
        }
        if (previous != kNoId && !fire(previous, DialogEvent::LoseFocus)) return true;
        fire(id, DialogEvent::GainFocus);
        return true;
    });
}

bool Dialog::press_enter() {
    return on_host([&] {
        int button = kNoId;
        {
            Lock l(state_mutex());
            if (!shown_locked()) return false;
            for (const Control& c : controls_)
                if (c.t.kind == ControlKind::PushButton && (c.t.style & kDefault) && c.enabled && c.visible)
                    button = c.t.id;
        }
        return button != kNoId ? click(button) : command(kOkCommand);
    });
}

bool Dialog::press_escape() {
    return on_host([&] {
        {
            Lock l(state_mutex());
            if (!shown_locked()) return false;
        }
        return command(kCancelCommand);
    });
}

// ---- running ----

void Dialog::open(bool modal) {
    {
        Lock l(state_mutex());
        life_->open = true;
        life_->return_code = 0;
        modal_ = modal;
        focus_ = kNoId;
    }
    if (!fire(kThisDialog, DialogEvent::Init)) return;
    bool still_open;
    {
        Lock l(state_mutex());
        still_open = life_->open;
    }
    if (still_open) dialog_host().show(*this);
}

int Dialog::run_blocking(bool modal) {
    {
        Lock l(state_mutex());
        if (life_->open || parent_) return kDialogNotRun;
    }
    std::shared_ptr<Life> life = life_;
    DialogHost& host = dialog_host();
    DialogResponder* responder = dialog_responder();
    const int id = resource_id();
    auto closed = [life] {
        Lock l(state_mutex());
        return !life->open;
    };
    open(modal);
    if (responder) {
        std::optional<DialogResponder::Script> script = responder->take(id);
        if (script) {
            host.post([this, closed, s = std::move(*script)] {
                if (!closed()) s(*this);
            });
            if (!host.serve_until(closed, responder->timeout()))
                responder->note("dialog " + std::to_string(id) + " was left open by its script");
        }
    } else if (host.interactive()) {
        host.serve_until(closed, std::chrono::milliseconds(0));
    }
    bool left_open;
    {
        Lock l(state_mutex());
        left_open = life->alive && life->open;
    }
    // A dialog still open when the program quits is closed as if it were cancelled.
    if (left_open) close(host.ending() ? kCancelCommand : kDialogUnanswered);
    Lock l(state_mutex());
    return life->return_code;
}

int Dialog::run_modal() {
    return on_host([&] { return run_blocking(true); });
}

int Dialog::run_modeless() {
    return on_host([&] { return run_blocking(false); });
}

bool Dialog::show_modeless() {
    return on_host([&] {
        {
            Lock l(state_mutex());
            if (life_->open || parent_) return false;
        }
        open(false);
        return true;
    });
}

void Dialog::close(int return_code) {
    on_host([&] {
        {
            Lock l(state_mutex());
            if (!life_->open || parent_) return;
            life_->open = false;
            life_->return_code = return_code;
        }
        DialogHost& host = dialog_host();
        host.hide(*this);
        fire(kThisDialog, DialogEvent::Destroy);
        host.wake();
    });
}

void Dialog::close() {
    close(return_code());
}

void Dialog::set_return_code(int code) {
    on_host([&] {
        Lock l(state_mutex());
        life_->return_code = code;
    });
}

int Dialog::return_code() const {
    return on_host([&] {
        Lock l(state_mutex());
        return life_->return_code;
    });
}

bool Dialog::is_open() const {
    return on_host([&] {
        Lock l(state_mutex());
        const Dialog* top = this;
        while (top->parent_)
            top = top->parent_;
        return top->life_->open;
    });
}

bool Dialog::is_modal() const {
    return on_host([&] {
        Lock l(state_mutex());
        return life_->open && modal_;
    });
}

void Dialog::attach_view(DialogView* view) {
    Lock l(state_mutex());
    view_ = view;
}

DialogView* Dialog::view() const {
    Lock l(state_mutex());
    return view_;
}

// ---- loading ----

std::unique_ptr<Dialog> load_dialog(int resource_id) {
    TemplateResult r = read_template(resource_id);
    if (!r.dialog) {
        std::cerr << r.error << '\n';
        std::cout << "ERROR: Dialog not found." << std::endl;
        return nullptr;
    }
    return std::make_unique<Dialog>(std::move(*r.dialog));
}

int run_modal_dialog(int resource_id, const std::function<void(Dialog&)>& setup) {
    std::unique_ptr<Dialog> d = load_dialog(resource_id);
    if (!d) return kDialogNotFound;
    if (setup) setup(*d);
    return d->run_modal();
}

} // namespace kv::dialogs
