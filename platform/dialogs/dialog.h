#pragma once
// The dialog run time: a dialog made from a template, the state of each of its controls, one callback
// per control and event, and running it modal or modeless until it is closed with a return code.
//
// The state lives here, free of Qt; a view (the Qt widgets) only shows it and passes user input back
// through the user actions below, which are also what the scripted responder calls in tests.
// Program calls (set_*) never fire callbacks; user actions fire the callback of the control and event.
// Any thread may call any member: the call is handed to the host thread (the GUI thread under Qt) and
// returns when it has run there, so a callback must not wait for a worker that calls into a dialog.
//
// Indexes of list items, combo items and tabs count from 1; 0 means none.
#include "platform/dialogs/dialog_template.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::dialogs {

enum class DialogEvent {
    Init,            // the dialog opens (control id kThisDialog)
    Destroy,         // the dialog closes (control id kThisDialog)
    Click,           // push button, check box, radio button; the Enter and Escape commands 1 and 2
    DoubleClick,     // list box item
    Change,          // edit text, on every change
    SelectionChange, // list box, combo box, tab control
    Scroll,          // scroll bar or slider position
    GainFocus,
    LoseFocus,
};

constexpr int kThisDialog = 0;        // the control id that stands for the dialog itself
constexpr int kOkCommand = 1;         // Enter without a default button; closes with 1 when nobody handles it
constexpr int kCancelCommand = 2;     // Escape and the close box; closes with 2 when nobody handles it
constexpr int kDialogNotFound = -1;   // returned by run_modal_dialog when the template is missing or damaged
constexpr int kDialogUnanswered = -2; // a scripted test left a blocking dialog without an answer
constexpr int kDialogNotRun = -3;     // the dialog is already open, or is a tab page
constexpr int kScrollPage = 10;       // the page of a scroll bar: its highest position is maximum - 9

class Dialog;
using DialogCallback = std::function<void(Dialog& dialog, int control_id, DialogEvent event)>;

// What a screen shows of one dialog. Called on the host thread only.
class DialogView {
  public:
    virtual ~DialogView() = default;
    // The state of a control changed (kThisDialog: the caption).
    virtual void control_changed(int control_id) = 0;
    // The dialog goes away; the view must not touch it any more.
    virtual void detach() = 0;
};

class Dialog {
  public:
    explicit Dialog(DialogTemplate layout);
    ~Dialog(); // closes the dialog first when it is open
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const DialogTemplate& layout() const { return layout_; }
    int resource_id() const { return layout_.id; }
    bool has_control(int id) const;
    ControlKind kind(int id) const; // Text for an unknown id

    // Program side. Each returns false when the id is unknown or the call does not apply to its kind.
    bool set_caption(std::string_view caption);
    std::string caption() const;
    bool set_text(int id, std::string_view text); // not for lists, combos and tabs
    std::string text(int id) const;               // lists and combos: the first selected item
    bool set_checked(int id, bool on);            // a radio button unchecks the others of its group
    bool checked(int id) const;
    bool set_enabled(int id, bool on);
    bool enabled(int id) const;
    bool set_visible(int id, bool on);
    bool visible(int id) const;

    // Scroll bars and sliders. A scroll bar shows a page (10 by default) of its range, so its highest
    // position is maximum - page + 1; a slider reaches its maximum. Positions are clamped.
    bool set_range(int id, int minimum, int maximum);
    int range_min(int id) const;
    int range_max(int id) const;
    bool set_page(int id, int page);
    int page(int id) const;
    bool set_step(int id, int step); // the step of one arrow press
    bool set_position(int id, int position);
    int position(int id) const;
    int max_position(int id) const;

    // Items of lists, combos and tabs (a tab's items are its labels).
    bool set_items(int id, std::vector<std::string> items);
    bool add_item(int id, std::string_view text);
    bool clear_items(int id);
    bool set_item_count(int id, int count); // new items are empty
    bool set_item(int id, int index, std::string_view text);
    int item_count(int id) const;
    std::string item(int id, int index) const;
    // Selection. set_selection selects only that item (0: none); set_selected adds or removes one item
    // of a multiple-selection list. selected_item reads the n-th selected item in list order, 0 past the
    // last; selection is the first one.
    bool set_selection(int id, int index);
    bool set_selected(int id, int index, bool on);
    int selection(int id) const;
    int selected_item(int id, int n) const;
    std::vector<int> selected_items(int id) const;

    // Tab pages: the dialog shown under tab `index` of tab control `tab_id` (not owned; nullptr unbinds).
    // The page shown is the one of the selected tab; a page belongs to one tab at a time and must be
    // destroyed or unbound before its parent goes.
    bool set_page_dialog(int tab_id, int index, Dialog* page);
    Dialog* page_dialog(int tab_id, int index) const;
    Dialog* parent() const;
    bool shown() const; // open and, for a page, its tab selected in an open parent

    // One callback per control and event. Without an event the control's usual one: Click for buttons,
    // Change for edits, SelectionChange for lists, combos and tabs, Scroll for scroll bars and sliders,
    // Init for kThisDialog. kOkCommand and kCancelCommand take a callback also without a control.
    // An empty callback removes the registration.
    bool set_callback(int id, DialogCallback callback);
    bool set_callback(int id, DialogEvent event, DialogCallback callback);

    // Running. run_modal shows the dialog modal and returns its return code when it closes;
    // run_modeless shows it modeless and serves events in a local loop until it closes (for openers
    // that wait for their modeless dialog); show_modeless returns at once.
    int run_modal();
    int run_modeless();
    bool show_modeless();
    void close(int return_code);
    void close(); // with the code of set_return_code
    void set_return_code(int code);
    int return_code() const;
    bool is_open() const;
    bool is_modal() const;

    // User side: what a user does on the screen. Refused (false) when the control is disabled,
    // hidden, of another kind, or the dialog is not shown.
    bool click(int id); // check boxes toggle, radio buttons check; push buttons run their command
    bool type_text(int id, std::string_view text);
    bool choose_item(int id, int index);                        // list, combo or tab
    bool choose_items(int id, const std::vector<int>& indexes); // multiple-selection list
    bool double_click_item(int id, int index);
    bool scroll_to(int id, int position);
    bool scroll_lines(int id, int lines); // one event per arrow press
    bool scroll_pages(int id, int pages);
    bool focus(int id);
    bool press_enter();  // the default button, else command 1
    bool press_escape(); // command 2

    // The view that shows this dialog (host thread; the Qt half sets it).
    void attach_view(DialogView* view);
    DialogView* view() const;

  private:
    struct Control;
    struct Life;
    using Kinds = std::initializer_list<ControlKind>; // empty: any kind
    Control* find(int id);
    const Control* find(int id) const;
    Control* find_kind(int id, Kinds kinds);
    const Control* find_kind(int id, Kinds kinds) const;
    template <class R, class F> R read(int id, Kinds kinds, R none, F f) const;
    template <class F> bool change(int id, Kinds kinds, F f);
    Control* actionable(int id, Kinds kinds);
    void changed(int id);
    bool fire(int id, DialogEvent event);
    bool command(int id);
    bool shown_locked() const;
    void check_radio(Control& c);
    void clamp_position(Control& c);
    void select_only(Control& c, int index);
    void resize_items(Control& c, size_t n);
    bool scroll_steps(int id, int count, bool pages);
    bool set_flag(int id, bool Control::*flag, bool on);
    void open(bool modal);
    int run_blocking(bool modal);
    void close_locked(int return_code);
    void unbind_page(Dialog* page);

    DialogTemplate layout_;
    std::vector<Control> controls_;
    std::string caption_;
    std::shared_ptr<Life> life_;
    bool modal_ = false;
    int focus_ = kNoId;
    Dialog* parent_ = nullptr;
    int parent_tab_ = kNoId;
    DialogView* view_ = nullptr;
    std::map<std::pair<int, DialogEvent>, DialogCallback> handlers_;
};

// Reads template `resource_id` and makes a dialog of it. A missing or damaged template writes
// "ERROR: Dialog not found." to standard output (and the reason to standard error) and gives nullptr.
std::unique_ptr<Dialog> load_dialog(int resource_id);

// The usual round of an opener: load, let `setup` fill the controls and set the callbacks, run modal.
// Returns the return code, or kDialogNotFound after the message when the template cannot be loaded.
int run_modal_dialog(int resource_id, const std::function<void(Dialog&)>& setup);

} // namespace kv::dialogs
