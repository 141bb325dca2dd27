#pragma once
// The widgets of one dialog (or of one tab page inside its parent's tab control). They are built from
// the template, show the state of Dialog, and turn user input into Dialog's user actions. Changes are
// collected and shown together on the next pass of the event loop (or at once by flush).
#include "platform/dialogs/dialog.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <set>

class QTabWidget;

namespace kv::dialogs {

QFont template_qfont(const std::string& font_name, int points);
FontCell cell_of(const QFont& font);

class QtDialogView : public QObject, public DialogView {
  public:
    // A top-level view gets a window of its own (owned by `owner`, may be null); a page view is a plain
    // widget placed in `owner`.
    QtDialogView(Dialog& dialog, QWidget* owner, bool page);
    ~QtDialogView() override;

    QWidget* root() const { return root_; }
    FontCell cell() const { return cell_; }
    void control_changed(int control_id) override;
    void detach() override;
    void flush();

    // Input from the window itself (keys, close box).
    void enter_pressed();
    void escape_pressed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    QWidget* make_widget(const ControlTemplate& t, const Rect& px);
    void sync(int id);
    void sync_tab(int id, QTabWidget* tabs);
    void user_did(int id, const std::function<void(Dialog&)>& action);
    void drop_page_views();

    Dialog* dialog_;
    bool page_;
    FontCell cell_;
    QPointer<QWidget> root_;
    std::map<int, QWidget*> widgets_;
    std::set<int> dirty_;
    bool flush_posted_ = false;
    // The views of the pages bound to each tab control, by (tab control id, tab index).
    std::map<std::pair<int, int>, std::unique_ptr<QtDialogView>> pages_;
};

} // namespace kv::dialogs
