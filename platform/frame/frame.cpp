/*
 * Builds one main window around the image of a graphics unit and keeps its widgets in step with
 * state that other threads may change. Setters store their value under m_ and then hand the widget
 * work to the GUI thread, where layout() reads the values back. Menu edits take another path: the
 * menu bar's listener posts sync_menus(), which compares a snapshot with what is shown, and a
 * triggered action goes back to the menu bar by its id. The close box and the Exit command both
 * end in exit(), which must mark the frame as exited before the window agrees to close.
 */
#include "frame.h"

#include "platform/ask/ask.h"
#include "platform/frame/frame_responder.h"
#include "platform/frame/graphics_window.h"
#include "platform/graphics/display_text.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>

#include <set>

namespace kv {

namespace {

// Set as the last step of the constructor and cleared as the first step of the destructor, so
// instance() does not hand out a half-built frame.
std::atomic<Frame*> g_frame{nullptr};
std::mutex g_screen_m;
QSize g_screen_for_tests;

// A size set for the tests wins over the real screen. The real size is the available area, without
// task bars and the like; with no screen at all it falls back to 1024 x 768.
QSize screen_size() {
    {
        std::lock_guard lock(g_screen_m);
        if (!g_screen_for_tests.isEmpty()) return g_screen_for_tests;
    }
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}

// A menu text for Qt: a text without a mnemonic gets its first character as one.
QString menu_text(const std::string& text) {
    // "&&" is a literal ampersand and is stepped over as a pair, so "Save && Quit" has no mnemonic
    // and becomes "&Save && Quit", while "E&xit" stays as it is. A single '&' at the very end does
    // not count as a mnemonic.
    bool mnemonic = false;
    for (std::size_t i = 0; i + 1 < text.size() && !mnemonic; ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&')
            ++i;
        else
            mnemonic = true;
    }
    QString t = display_qstring(text);
    if (!mnemonic) t.prepend('&');
    return t;
}

void show_entry(QAction* a, const MenuEntry& e) {
    a->setSeparator(e.separator);
    if (!e.separator) a->setText(menu_text(e.text));
    a->setEnabled(e.enabled);
    // An entry is checkable only while it is checked, so unmarked entries look like plain
    // commands. This call comes before setChecked() because an action that is not checkable shows
    // no mark.
    a->setCheckable(e.checked);
    a->setChecked(e.checked);
}

// Deletes the Qt objects of entries and menus that the bar no longer has.
template <class T> void drop_unused(std::map<std::uint64_t, T*>& shown, const std::set<std::uint64_t>& live) {
    for (auto it = shown.begin(); it != shown.end();) {
        if (live.count(it->first)) {
            ++it;
        } else {
            delete it->second;
            it = shown.erase(it);
        }
    }
}

// Fits the image to the page without distorting it, starting at the top left corner. The
// orientation is set before painting begins because the viewport depends on it. A 1000 x 500 image
// on a landscape viewport of 6000 x 4000 is scaled by 6 to 6000 x 3000; the window is the image's
// own rectangle, so drawing at (0, 0) in image pixels fills exactly that part.
bool print_image(const QImage& image, QPrinter& printer) {
    printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(&printer)) return false;
    QRect page = p.viewport();
    QSize fit = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.setViewport(page.x(), page.y(), fit.width(), fit.height());
    p.setWindow(image.rect());
    p.drawImage(0, 0, image);
    return p.end();
}

} // namespace

class Frame::Window : public QMainWindow {
  public:
    explicit Window(Frame* frame) : frame_(frame) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // exit() sets the flag and then closes the window, which leads back here; only that second
        // pass is accepted.
        if (frame_->exited()) {
            event->accept();
            return;
        }
        // The close box is the Exit command; it may ask first.
        event->ignore();
        // Queued, so that exit() with its guard and question runs after this event handler has
        // returned.
        QMetaObject::invokeMethod(
            this, [f = frame_] { f->exit(); }, Qt::QueuedConnection);
    }

  private:
    Frame* frame_;
};

Frame::Frame(int graphics_width, int graphics_height) {
    // Has to come first: both the screen query and the widgets below need the application object.
    ensure_gui_application();
    QSize screen = screen_size();
    unit_ = open_graphics_unit(kFrameGraphicsUnit, graphics_width > 0 ? graphics_width : screen.width(),
                               graphics_height > 0 ? graphics_height : screen.height());
    set_active_graphics_unit(kFrameGraphicsUnit);
    QSize largest = largest_size();
    // largest_size() leaves out the 26 pixels that are added back here. On a 1024 x 768 screen it
    // gives 1024 x 742, the frame becomes 1024 x 768 and its drawing surface 1020 x 720.
    rect_ = QRect(0, 0, largest.width(), largest.height() + 26);
    graphics_rect_ = QRect(QPoint(0, 0), unit_->size());

    window_ = std::make_unique<Window>(this);
    window_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    client_ = new QWidget(window_.get());
    client_->setAutoFillBackground(true);
    QPalette pal = client_->palette();
    // The same grey that the graphics window paints beyond its image, so the two areas look like
    // one background.
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    client_->setPalette(pal);
    window_->setCentralWidget(client_);
    graphics_window_ = new GraphicsWindow(unit_, client_);
    graphics_window_.load()->setGeometry(graphics_rect_);
    window_->statusBar();
    layout();

    menus_.set_change_listener([this] {
        // Several menu changes in a row share one posted update. The flag is cleared before
        // sync_menus() takes its snapshot, so a change made during the update posts another one
        // and is not lost.
        if (menus_pending_.exchange(true)) return;
        post_to_gui_thread(window_.get(), [this] {
            menus_pending_ = false;
            sync_menus();
        });
    });
    menus_.set_command_handler([this](FrameCommand c) { command(c); });
    g_frame = this;
}

// The order matters: the frame is withdrawn and the menu callbacks, which hold `this`, are removed
// before anything they use goes away. Mouse waits are cancelled before the widgets are destroyed
// on the GUI thread, and the unit is closed last.
Frame::~Frame() {
    g_frame = nullptr;
    menus_.set_change_listener(nullptr);
    menus_.set_command_handler(nullptr);
    unit_->mouse().cancel_waits();
    call_on_gui_thread([this] {
        // Cleared before the window deletes its child widgets, so that a later repaint() finds
        // null.
        graphics_window_ = nullptr;
        window_.reset();
    });
    close_graphics_unit(kFrameGraphicsUnit);
}

Frame* Frame::instance() {
    return g_frame.load();
}

QMainWindow* Frame::window() const {
    return window_.get();
}
GraphicsWindow* Frame::graphics_window() const {
    return graphics_window_;
}

void Frame::show() {
    call_on_gui_thread([this] {
        sync_menus();
        window_->show();
    });
}

void Frame::set_title(const std::string& title) {
    {
        std::lock_guard lock(m_);
        title_ = title;
    }
    call_on_gui_thread([this, t = display_qstring(title)] { window_->setWindowTitle(t); });
}

std::string Frame::title() const {
    std::lock_guard lock(m_);
    return title_;
}

void Frame::set_screen_size_for_tests(QSize size) {
    std::lock_guard lock(g_screen_m);
    g_screen_for_tests = size;
}

QSize Frame::largest_size() const {
    QSize s = screen_size();
    return QSize(s.width(), std::max(s.height() - 26, 1));
}

// Works from the drawing surface outwards: the menu and status bars are added to its height, so a
// menu bar that wraps to a second row makes the window taller and does not shrink the graphics. A
// 1020 x 720 surface with a 24 pixel menu bar and a 20 pixel status bar gives a 1020 x 764 window.
// The values are copied under m_ first, so no Qt call runs with the lock held.
void Frame::layout() {
    QRect r;
    bool status = false;
    {
        std::lock_guard lock(m_);
        r = rect_;
        status = status_bar_;
    }
    QSize surface(std::max(r.width() - 4, 1), std::max(r.height() - 48, 1));
    client_->setFixedSize(surface);
    window_->statusBar()->setVisible(status);
    // The menu bar takes the rows its menus need at this width.
    int menu_height = window_->menuBar()->heightForWidth(surface.width());
    // A negative height means that the bar's height does not depend on its width; its size hint is
    // used then.
    if (menu_height < 0) menu_height = window_->menuBar()->sizeHint().height();
    int status_height = status ? window_->statusBar()->sizeHint().height() : 0;
    window_->setFixedSize(surface.width(), surface.height() + menu_height + status_height);
    window_->move(r.topLeft());
}

void Frame::set_rect(int x, int y, int width, int height) {
    {
        // The lock must end before the call below: layout() takes m_ on the GUI thread while this
        // thread waits for it.
        std::lock_guard lock(m_);
        rect_ = QRect(x, y, width, height);
    }
    call_on_gui_thread([this] { layout(); });
}

QRect Frame::rect() const {
    std::lock_guard lock(m_);
    return rect_;
}

QPoint Frame::position() const {
    QPoint p;
    // Asked of the widget itself, because the user can drag the window and rect_ does not follow.
    call_on_gui_thread([&] { p = window_->pos(); });
    return p;
}

QSize Frame::drawing_surface() const {
    QRect r = rect();
    // Must stay the same sum as in layout(), or callers would reckon with a surface that the
    // window does not have.
    return QSize(std::max(r.width() - 4, 1), std::max(r.height() - 48, 1));
}

void Frame::move_graphics_window(int x, int y, int width, int height) {
    {
        std::lock_guard lock(m_);
        graphics_rect_ = QRect(x, y, width, height);
    }
    call_on_gui_thread(
        [this, x, y, width, height] { graphics_window_.load()->setGeometry(x, y, width, height); });
}

QRect Frame::graphics_window_rect() const {
    std::lock_guard lock(m_);
    return graphics_rect_;
}

void Frame::set_status_bar(bool shown) {
    {
        std::lock_guard lock(m_);
        status_bar_ = shown;
    }
    call_on_gui_thread([this] { layout(); });
}

bool Frame::status_bar_shown() const {
    std::lock_guard lock(m_);
    return status_bar_;
}

void Frame::repaint() {
    if (GraphicsWindow* w = graphics_window_) w->request_repaint();
}

void Frame::sync_menus() {
    std::vector<Menu> menus = menus_.snapshot();
    // One list of ids per menu, the title's first. A menu with id 1 and entries 2 and 3, followed
    // by a bare title 4, gives {{1, 2, 3}, {4}}.
    std::vector<std::vector<std::uint64_t>> shape;
    for (const Menu& m : menus) {
        std::vector<std::uint64_t> ids{m.title.id};
        for (const MenuEntry& e : m.entries)
            ids.push_back(e.id);
        shape.push_back(std::move(ids));
    }
    // Only a change of the entries rebuilds the Qt menus; states and texts change in place, so an open
    // menu stays open while the program changes them.
    const bool rebuild = shape != shown_layout_;
    QMenuBar* bar = window_->menuBar();
    // Clearing only takes the actions off the bar. They belong to the window, so they survive and
    // are added again below.
    if (rebuild) bar->clear();
    std::set<std::uint64_t> live_actions, live_menus;
    auto action_for = [&](const MenuEntry& e) {
        QAction*& a = actions_[e.id];
        if (!a) {
            a = new QAction(window_.get());
            // The id is captured and not the position, so the action still finds its entry after
            // others were inserted or removed before it.
            QObject::connect(a, &QAction::triggered, window_.get(), [this, id = e.id] {
                menus_.press_id(id);
                sync_menus(); // a checkable action has flipped its own mark; the bar decides it
            });
        }
        show_entry(a, e);
        live_actions.insert(e.id);
        return a;
    };
    for (const Menu& m : menus) {
        // A title without entries is itself a command in the bar. When it gains its first entry,
        // the shape changes, a QMenu takes its place and the old action is dropped below.
        if (m.entries.empty()) {
            QAction* a = action_for(m.title);
            if (rebuild) bar->addAction(a);
            continue;
        }
        QMenu*& q = qmenus_[m.title.id];
        if (!q) q = new QMenu(window_.get());
        live_menus.insert(m.title.id);
        q->setTitle(menu_text(m.title.text));
        q->menuAction()->setEnabled(m.title.enabled);
        if (rebuild) q->clear();
        for (const MenuEntry& e : m.entries) {
            QAction* a = action_for(e);
            if (rebuild) q->addAction(a);
        }
        if (rebuild) bar->addMenu(q);
    }
    // Only now are both live sets complete; an object whose id is missing from them has no entry
    // left to show.
    drop_unused(actions_, live_actions);
    drop_unused(qmenus_, live_menus);
    shown_layout_ = std::move(shape);
    if (rebuild) layout(); // the bar may have grown or shrunk
}

void Frame::command(FrameCommand c) {
    if (c == FrameCommand::Print) print();
    if (c == FrameCommand::Exit) exit();
}

// An installed responder replaces the dialog and always prints to PDF. The result is false when
// the user cancels as well as when painting fails.
bool Frame::print() {
    if (FrameResponder* r = frame_responder()) {
        PrintAnswer a = r->on_print(PrintRequest{title()});
        return a.print && print_to_pdf(a.pdf_path);
    }
    bool printed = false;
    call_on_gui_thread([&] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, window_.get());
        // The image is fetched after the dialog is accepted, so the print shows the drawing as it
        // is at that moment.
        if (dialog.exec() == QDialog::Accepted) printed = print_image(unit_->image(), printer);
    });
    return printed;
}

bool Frame::print_to_pdf(const std::string& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    return print_image(unit_->image(), printer);
}

void Frame::set_exit_question(bool ask) {
    std::lock_guard lock(m_);
    exit_question_ = ask;
}

void Frame::set_exit_handler(std::function<void()> handler) {
    std::lock_guard lock(m_);
    exit_handler_ = std::move(handler);
}

void Frame::set_exit_guard(std::function<bool()> guard) {
    std::lock_guard lock(m_);
    exit_guard_ = std::move(guard);
}

void Frame::exit() {
    bool ask;
    std::function<void()> handler;
    std::function<bool()> guard;
    {
        // The settings are copied so that the guard, the question and the handler run without m_
        // and may call the frame's setters.
        std::lock_guard lock(m_);
        ask = exit_question_;
        handler = exit_handler_;
        guard = exit_guard_;
    }
    // The guard can veto before the user is asked anything. Either refusal leaves exited_ false,
    // so a later Exit starts afresh.
    if (guard && !guard()) return;
    if (ask && message_box(title(), "Do you want to end the program?", BoxButtons::YesNo,
                           BoxIcon::Question) != BoxAnswer::Yes)
        return;
    // Two requests may both get past the questions; the exchange lets only the first one close the
    // frame and run the handler.
    if (exited_.exchange(true)) return;
    cancel_all_mouse_waits();
    call_on_gui_thread([this] { window_->close(); });
    // A handler replaces the default ending and runs on the thread that called exit(); ending the
    // message loop is then up to it.
    if (handler)
        handler();
    else
        call_on_gui_thread([] { QCoreApplication::exit(0); });
}

void Frame::copy_to_clipboard() {
    QImage image = unit_->image();
    // Capturing the local image by reference works because this call waits until the GUI thread
    // has used it.
    call_on_gui_thread([&] { QGuiApplication::clipboard()->setImage(image); });
}

int Frame::run_message_loop() {
    return QCoreApplication::exec();
}

} // namespace kv
