// The dialog run time on the Qt host (offscreen): the widgets mirror the run time's state, widget input
// reaches the callbacks, tab pages, local loops of modeless dialogs, worker threads and PNG rendering.
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/qt/gui_thread.h"
#include "tests/support/application_quit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kv::dialogs {
namespace {

struct Language {
    const char* name;
    int main, options, extras;
    const char* cancel;
    const char* measure;
    const char* tab1;
    const char* pounds;
};
const Language kEnglish{"English", 9001, 9003, 9005, "Cancel", "Measure", "Options", "pounds"};
const Language kGerman{"German", 9002, 9004, 9006, "Abbrechen", "Messen", "Optionen", "Pfund"};
void PrintTo(const Language& lang, std::ostream* os) {
    *os << lang.name;
}

template <class W> W* widget(const Dialog& d, int id) {
    QWidget* root = dialog_widget(d);
    return root ? root->findChild<W*>(QStringLiteral("control_%1").arg(id)) : nullptr;
}

std::vector<QString> selected_texts(QListWidget* l) {
    std::vector<QString> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) out.push_back(l->item(i)->text());
    return out;
}

// The demo dialog filled as an opener would fill it, with its two tab pages bound.
struct Demo {
    std::unique_ptr<Dialog> main, options, extras;
    explicit Demo(const Language& lang)
        : main(load_dialog(lang.main)), options(load_dialog(lang.options)), extras(load_dialog(lang.extras)) {
        main->set_items(1107, {"Weld1", "Weld2", "Weld3"});
        main->set_items(1108, {"A", "B", "C", "D"});
        main->set_items(1109, {"Copper", "Steel"});
        main->set_selection(1109, 1);
        main->set_items(1113, {lang.tab1, "Extras"});
        main->set_page_dialog(1113, 1, options.get());
        main->set_page_dialog(1113, 2, extras.get());
        main->set_range(1110, 1, 4009);
        main->set_position(1110, 2000);
        main->set_range(1111, 1, 409);
        main->set_range(1112, 0, 2);
        main->set_position(1112, 1);
        main->set_checked(1102, true);
        extras->set_checked(1301, true);
    }
    ~Demo() { main.reset(); } // the parent goes before its pages
};

class QtDialogs : public testing::Test {
  protected:
    static void SetUpTestSuite() { install_qt_dialog_host(); }
    void SetUp() override { set_template_folder(std::filesystem::path(KV_FIXTURES) / "dialogs"); }
};

class QtDialogLanguages : public QtDialogs, public testing::WithParamInterface<Language> {};

TEST_P(QtDialogLanguages, ModalDialogSetsAndReadsEveryControlKind) {
    const Language& lang = GetParam();
    Demo demo(lang);
    using Event = std::pair<int, DialogEvent>;
    std::vector<Event> events;
    DialogCallback record = [&](Dialog&, int id, DialogEvent ev) { events.push_back({id, ev}); };
    for (int id : {1101, 1103, 1105, 1107, 1108, 1109, 1110, 1111, 1112, 1113})
        demo.main->set_callback(id, record);
    demo.extras->set_callback(1302, record);

    ScopedDialogResponder responder;
    responder->answer(lang.main, [&](Dialog& d) {
        // The widgets show what the opener set.
        ASSERT_NE(widget<QPushButton>(d, 2), nullptr);
        EXPECT_EQ(widget<QPushButton>(d, 2)->text(), lang.cancel);
        EXPECT_EQ(widget<QCheckBox>(d, 1101)->text(), lang.measure);
        EXPECT_TRUE(widget<QRadioButton>(d, 1102)->isChecked());
        EXPECT_EQ(widget<QScrollBar>(d, 1110)->maximum(), 4000);
        EXPECT_EQ(widget<QScrollBar>(d, 1110)->value(), 2000);
        EXPECT_EQ(widget<QListWidget>(d, 1107)->count(), 3);
        EXPECT_EQ(widget<QComboBox>(d, 1109)->currentText(), "Copper");
        EXPECT_EQ(widget<QTabWidget>(d, 1113)->tabText(0), lang.tab1);
        EXPECT_TRUE(dialog_widget(*demo.options)->isVisible());
        EXPECT_FALSE(dialog_widget(*demo.extras)->isVisible());
        EXPECT_EQ(dialog_widget(d)->windowModality(), Qt::ApplicationModal);

        // A user sets every kind of control ...
        d.click(1101);
        d.click(1103);
        d.type_text(1105, "60");
        d.choose_item(1107, 2);
        d.choose_items(1108, {2, 4});
        d.choose_item(1109, 2);
        d.scroll_to(1110, 3999);
        d.scroll_lines(1111, 2);
        d.scroll_to(1112, 2);
        d.choose_item(1113, 2);
        demo.extras->click(1302);

        // ... and the widgets follow.
        EXPECT_TRUE(widget<QCheckBox>(d, 1101)->isChecked());
        EXPECT_TRUE(widget<QRadioButton>(d, 1103)->isChecked());
        EXPECT_FALSE(widget<QRadioButton>(d, 1102)->isChecked());
        EXPECT_EQ(widget<QLineEdit>(d, 1105)->text(), "60");
        EXPECT_EQ(selected_texts(widget<QListWidget>(d, 1107)), std::vector<QString>{"Weld2"});
        EXPECT_EQ(selected_texts(widget<QListWidget>(d, 1108)), (std::vector<QString>{"B", "D"}));
        EXPECT_EQ(widget<QComboBox>(d, 1109)->currentText(), "Steel");
        EXPECT_EQ(widget<QScrollBar>(d, 1110)->value(), 3999);
        EXPECT_EQ(widget<QScrollBar>(d, 1111)->value(), 3);
        EXPECT_EQ(widget<QSlider>(d, 1112)->value(), 2);
        EXPECT_EQ(widget<QTabWidget>(d, 1113)->currentIndex(), 1);
        EXPECT_FALSE(dialog_widget(*demo.options)->isVisible());
        EXPECT_TRUE(dialog_widget(*demo.extras)->isVisible());
        EXPECT_EQ(widget<QRadioButton>(*demo.extras, 1302)->text(), lang.pounds);
        EXPECT_TRUE(widget<QRadioButton>(*demo.extras, 1302)->isChecked());
        EXPECT_FALSE(widget<QRadioButton>(*demo.extras, 1301)->isChecked());
        d.click(1);
    });
    EXPECT_EQ(demo.main->run_modal(), 1);
    EXPECT_TRUE(responder->problems().empty());
    EXPECT_EQ(dialog_widget(*demo.main), nullptr);

    const Dialog& m = *demo.main;
    EXPECT_TRUE(m.checked(1101));
    EXPECT_TRUE(m.checked(1103));
    EXPECT_EQ(m.text(1105), "60");
    EXPECT_EQ(m.selection(1107), 2);
    EXPECT_EQ(m.selected_items(1108), (std::vector<int>{2, 4}));
    EXPECT_EQ(m.text(1109), "Steel");
    EXPECT_EQ(m.position(1110), 3999);
    EXPECT_EQ(m.position(1111), 3);
    EXPECT_EQ(m.position(1112), 2);
    EXPECT_EQ(m.selection(1113), 2);
    EXPECT_TRUE(demo.extras->checked(1302));
    std::vector<Event> want = {
        {1101, DialogEvent::Click},           {1103, DialogEvent::Click},
        {1105, DialogEvent::Change},          {1107, DialogEvent::SelectionChange},
        {1108, DialogEvent::SelectionChange}, {1109, DialogEvent::SelectionChange},
        {1110, DialogEvent::Scroll},          {1111, DialogEvent::Scroll},
        {1111, DialogEvent::Scroll},          {1112, DialogEvent::Scroll},
        {1113, DialogEvent::SelectionChange}, {1302, DialogEvent::Click},
    };
    EXPECT_EQ(events, want);
}

TEST_P(QtDialogLanguages, RendersTheDemoToPng) {
    const Language& lang = GetParam();
    Demo demo(lang);
    demo.main->set_selection(1107, 1);
    demo.main->set_selected(1108, 2, true);
    demo.main->set_selected(1108, 3, true);
    const std::string dir = std::string(KV_BINARY_DIR) + "/screenshots/";
    const std::string path = dir + "dialog_" + std::to_string(lang.main) + ".png";
    ASSERT_TRUE(render_dialog_png(*demo.main, path));
    QImage image(QString::fromStdString(path));
    Rect client = to_pixels({0, 0, 260, 212}, font_cell("MS Sans Serif", 8));
    EXPECT_EQ(image.width(), client.w + 2);        // a frame of one pixel
    EXPECT_GT(image.height(), client.h + 10);      // and a title bar
    EXPECT_EQ(dialog_widget(*demo.main), nullptr); // the render left nothing on the screen

    demo.main->choose_item(1113, 2); // not shown: refused
    EXPECT_EQ(demo.main->selection(1113), 1);
    demo.main->set_selection(1113, 2);
    ASSERT_TRUE(render_dialog_png(*demo.main, dir + "dialog_" + std::to_string(lang.main) + "_tab2.png"));
    const std::string page = dir + "dialog_" + std::to_string(lang.options) + ".png";
    ASSERT_TRUE(render_template_png(lang.options, page));
    EXPECT_EQ(QImage(QString::fromStdString(page)).size(),
              QSize(to_pixels({0, 0, 194, 40}, font_cell("MS Sans Serif", 8)).w,
                    to_pixels({0, 0, 194, 40}, font_cell("MS Sans Serif", 8)).h)); // no title bar
}

INSTANTIATE_TEST_SUITE_P(Demo, QtDialogLanguages, testing::Values(kEnglish, kGerman),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDialogs, WidgetInputReachesTheCallbacks) {
    Demo demo(kEnglish);
    std::vector<std::pair<int, DialogEvent>> events;
    demo.main->set_callback(1105, [&](Dialog& d, int id, DialogEvent ev) {
        events.push_back({id, ev});
        if (std::atoi(d.text(id).c_str()) > 5000) d.set_text(id, "5000"); // clamps while the user types
    });
    DialogCallback record = [&](Dialog&, int id, DialogEvent ev) { events.push_back({id, ev}); };
    for (int id : {1101, 1103, 1108, 1109, 1110, 1113})
        demo.main->set_callback(id, record);
    demo.main->set_callback(1107, DialogEvent::DoubleClick, record);

    ScopedDialogResponder responder;
    responder->answer([&](Dialog& d) {
        auto* edit = widget<QLineEdit>(d, 1105);
        edit->selectAll();
        QTest::keyClicks(edit, "6000");
        EXPECT_EQ(widget<QLineEdit>(d, 1105)->text(), "5000");
        EXPECT_EQ(d.text(1105), "5000");

        widget<QCheckBox>(d, 1101)->click();
        EXPECT_TRUE(d.checked(1101));
        widget<QRadioButton>(d, 1103)->click();
        widget<QRadioButton>(d, 1103)->click(); // a second click does not uncheck a radio button
        EXPECT_TRUE(widget<QRadioButton>(d, 1103)->isChecked());
        EXPECT_FALSE(widget<QRadioButton>(d, 1102)->isChecked());

        auto* multi = widget<QListWidget>(d, 1108);
        multi->item(0)->setSelected(true);
        multi->item(2)->setSelected(true);
        EXPECT_EQ(d.selected_items(1108), (std::vector<int>{1, 3}));
        auto* list = widget<QListWidget>(d, 1107);
        list->itemDoubleClicked(list->item(2));
        EXPECT_EQ(d.selection(1107), 3);
        widget<QComboBox>(d, 1109)->activated(1);
        EXPECT_EQ(d.text(1109), "Steel");
        widget<QScrollBar>(d, 1110)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(d.position(1110), 2001);
        widget<QTabWidget>(d, 1113)->setCurrentIndex(1);
        EXPECT_EQ(d.selection(1113), 2);

        widget<QPushButton>(d, 1116)->setFocus();
        QTest::keyClick(dialog_widget(d), Qt::Key_Escape);
    });
    EXPECT_EQ(demo.main->run_modal(), 2);
    size_t typed = 0;
    for (auto& e : events)
        typed += e.first == 1105;
    EXPECT_EQ(typed, 4u); // one change per keystroke
    std::vector<std::pair<int, DialogEvent>> rest(events.begin() + 4, events.end());
    std::vector<std::pair<int, DialogEvent>> want = {
        {1101, DialogEvent::Click},           {1103, DialogEvent::Click},
        {1103, DialogEvent::Click},           {1108, DialogEvent::SelectionChange},
        {1108, DialogEvent::SelectionChange}, {1107, DialogEvent::DoubleClick},
        {1109, DialogEvent::SelectionChange}, {1110, DialogEvent::Scroll},
        {1113, DialogEvent::SelectionChange},
    };
    EXPECT_EQ(rest, want);
}

TEST_F(QtDialogs, TabCallbackMayKeepTheFirstPage) {
    Demo demo(kEnglish);
    demo.main->set_callback(1113, [](Dialog& d, int id, DialogEvent) { d.set_selection(id, 1); });
    ScopedDialogResponder responder;
    responder->answer([&](Dialog& d) {
        widget<QTabWidget>(d, 1113)->setCurrentIndex(1);
        EXPECT_EQ(widget<QTabWidget>(d, 1113)->currentIndex(), 0);
        EXPECT_TRUE(dialog_widget(*demo.options)->isVisible());
        EXPECT_FALSE(dialog_widget(*demo.extras)->isVisible());
        // Binding another page while the dialog is open shows it under its tab.
        demo.main->set_page_dialog(1113, 2, nullptr);
        demo.extras->set_text(1303, "Again");
        demo.main->set_page_dialog(1113, 2, demo.extras.get());
        d.set_selection(1113, 2);
        EXPECT_TRUE(dialog_widget(*demo.extras)->isVisible());
        EXPECT_EQ(widget<QPushButton>(*demo.extras, 1303)->text(), "Again");
        d.click(1);
    });
    EXPECT_EQ(demo.main->run_modal(), 1);
}

TEST_F(QtDialogs, ModelessDialogsCloseThemselvesFromTheirCallbacks) {
    std::unique_ptr<Dialog> d = load_dialog(9001);
    d->set_callback(1116, [](Dialog& dlg, int, DialogEvent) { dlg.close(42); });
    bool modeless = false;
    QTimer::singleShot(0, [&] {
        modeless = dialog_widget(*d)->windowModality() == Qt::NonModal && !d->is_modal();
        widget<QPushButton>(*d, 1116)->click();
    });
    QTimer::singleShot(5000, [&] { d->close(-99); }); // a guard, should the loop not end
    EXPECT_EQ(d->run_modeless(), 42);
    EXPECT_TRUE(modeless);
    EXPECT_FALSE(d->is_open());

    // Shown without a loop of its own (the welcome dialog), it stays until its OK button closes it;
    // "place ... screen" puts it at that point of the screen.
    TemplateResult placed = parse_template("dialog 5 100 50 \"Welcome\"\nplace 100 40 screen\n"
                                           "button 1 \"OK\" 30 20 40 14\n",
                                           "welcome");
    Dialog welcome(*placed.dialog);
    ASSERT_TRUE(welcome.show_modeless());
    Rect at = to_pixels({100, 40, 0, 0}, font_cell("MS Sans Serif", 8));
    EXPECT_EQ(dialog_widget(welcome)->pos(), QPoint(at.x, at.y));
    EXPECT_TRUE(dialog_widget(welcome)->isVisible());
    widget<QPushButton>(welcome, 1)->click();
    EXPECT_FALSE(welcome.is_open());
    EXPECT_EQ(welcome.return_code(), 1);
    EXPECT_EQ(dialog_widget(welcome), nullptr);
}

TEST_F(QtDialogs, ModalDialogInsideTheLoopOfAModelessOne) {
    std::unique_ptr<Dialog> editor = load_dialog(9001);
    editor->set_callback(1116, [](Dialog& dlg, int, DialogEvent) {
        int sub = run_modal_dialog(9002, [](Dialog& d) { d.set_text(1105, "7"); });
        dlg.close(40 + sub);
    });
    ScopedDialogResponder responder;
    responder->answer(9001, [](Dialog& d) { widget<QPushButton>(d, 1116)->click(); });
    responder->answer(9002, [](Dialog& d) {
        EXPECT_EQ(widget<QLineEdit>(d, 1105)->text(), "7");
        QTest::keyClick(dialog_widget(d), Qt::Key_Escape);
    });
    EXPECT_EQ(editor->run_modeless(), 42);
    EXPECT_EQ(responder->opened(), (std::vector<int>{9001, 9002}));
    EXPECT_TRUE(responder->problems().empty());
}

// "place x y owner" counts from the owner's client area, below its menu bar.
TEST_F(QtDialogs, OwnerPlacementCountsFromTheClientArea) {
    QMainWindow owner;
    owner.menuBar()->addMenu("File");
    owner.setCentralWidget(new QWidget);
    owner.resize(600, 400);
    owner.show();
    set_dialog_owner(&owner);
    TemplateResult placed =
        parse_template("dialog 5 100 50 \"Zoom\"\nplace 134 0 owner\nbutton 1 \"OK\" 30 20 40 14\n", "zoom");
    Dialog zoom(*placed.dialog);
    ASSERT_TRUE(zoom.show_modeless());
    const Rect at = to_pixels({134, 0, 0, 0}, font_cell("MS Sans Serif", 8));
    EXPECT_GT(owner.centralWidget()->y(), 0); // the menu bar takes the top of the window
    EXPECT_EQ(dialog_widget(zoom)->pos(), owner.centralWidget()->mapToGlobal(QPoint(at.x, at.y)));
    zoom.close(0);
    set_dialog_owner(nullptr);
}

// Controls show texts read from files in Latin-1 as menus and message boxes do; UTF-8 stays UTF-8.
TEST_F(QtDialogs, ControlsShowLatin1AndUtf8Texts) {
    std::unique_ptr<Dialog> d = load_dialog(9002);
    ASSERT_TRUE(d->show_modeless());
    d->set_text(1105, "1 \xC2\xB5m");
    EXPECT_EQ(widget<QLineEdit>(*d, 1105)->text(), QString::fromUtf8("1 \xC2\xB5m"));
    d->set_text(1105, "700 \xB0"
                      "C");
    EXPECT_EQ(widget<QLineEdit>(*d, 1105)->text(), QString::fromUtf8("700 \xC2\xB0"
                                                                     "C"));
    d->close(0);
}

// An edit narrower than its text shows the text from its start, as a note set by the program reads.
TEST_F(QtDialogs, AnEditNarrowerThanItsTextShowsItsStart) {
    TemplateResult t = parse_template("dialog 6 100 40 \"Note\"\nedit 1105 \"\" 4 4 40 12\n", "note");
    Dialog d(*t.dialog);
    ASSERT_TRUE(d.show_modeless());
    const std::string note = "8.5 kA, 200 ms, 2.5 kN; squeeze 200 ms, hold 200 ms";
    d.set_text(1105, note);
    auto* e = widget<QLineEdit>(d, 1105);
    ASSERT_NE(e, nullptr);
    ASSERT_GT(e->fontMetrics().horizontalAdvance(QString::fromStdString(note)), e->width());
    EXPECT_EQ(e->text().toStdString(), note);
    EXPECT_EQ(e->cursorPosition(), 0);
    d.close(0);
}

// The frame's Exit ends the application loop; every dialog loop then ends as if cancelled, and one
// that opens later returns at once instead of spinning.
TEST_F(QtDialogs, QuittingEndsEveryDialogLoop) {
    const kv::test::RunMainLoopAfterQuit restart;
    std::atomic<bool> finished{false};
    std::thread watchdog([&] { // a spinning loop never serves a timer: end the process instead
        for (int i = 0; i < 200 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!finished) {
            std::fputs("a dialog loop kept running after the application quit\n", stderr);
            std::_Exit(1);
        }
    });
    std::unique_ptr<Dialog> editor = load_dialog(9001);
    int inner = 0;
    editor->set_callback(1116, [&](Dialog&, int, DialogEvent) {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        inner = run_modal_dialog(9002, nullptr);
    });
    QTimer::singleShot(0, [&] { widget<QPushButton>(*editor, 1116)->click(); });
    const int outer = editor->run_modeless();
    const int later = run_modal_dialog(9002, nullptr);
    finished = true;
    watchdog.join();
    EXPECT_EQ(inner, kCancelCommand);
    EXPECT_EQ(outer, kCancelCommand);
    EXPECT_EQ(later, kCancelCommand);
    EXPECT_FALSE(editor->is_open());
}

TEST_F(QtDialogs, WorkerThreadCallsAreHandedToTheGuiThread) {
    std::unique_ptr<Dialog> d = load_dialog(9001);
    d->set_range(1110, 1, 109);
    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id callback_thread;
    bool worker_off_gui = false;
    d->set_callback(1110, [&](Dialog&, int, DialogEvent) { callback_thread = std::this_thread::get_id(); });
    std::thread worker;
    d->set_callback(1116, [&](Dialog& dlg, int, DialogEvent) {
        dlg.set_enabled(1, false);
        worker = std::thread([&dlg, &worker_off_gui] {
            worker_off_gui = !kv::on_gui_thread();
            for (int i = 1; i <= 100; ++i) {
                dlg.set_position(1110, i);
                dlg.set_text(1106, std::to_string(i));
            }
            dlg.scroll_to(1110, 50); // as a user would: its callback runs on the GUI thread
            dlg.set_enabled(1, true);
            dlg.close(7);
        });
    });
    ScopedDialogResponder responder;
    responder->answer([](Dialog& dlg) { dlg.click(1116); });
    EXPECT_EQ(d->run_modal(), 7);
    worker.join();
    EXPECT_TRUE(worker_off_gui);
    EXPECT_EQ(d->text(1106), "100");
    EXPECT_EQ(d->position(1110), 50);
    EXPECT_EQ(callback_thread, gui);
    EXPECT_TRUE(responder->problems().empty());

    // A worker that opens a modal dialog waits while the GUI thread runs it.
    responder->answer(9002, [](Dialog& dlg) { dlg.click(2); });
    std::atomic<int> code{0};
    std::thread opener([&] { code = run_modal_dialog(9002, nullptr); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return code != 0; }, 5000));
    opener.join();
    EXPECT_EQ(code, 2);
}

} // namespace
} // namespace kv::dialogs
