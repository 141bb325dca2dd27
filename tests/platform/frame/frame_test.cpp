#include "frame_fixture.h"

#include "platform/frame/graphics_window.h"
#include "platform/graphics/graphics_units.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::test {
namespace {

class FrameMenus : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        MenuBar& m = frame->menus();
        m.append(1, "&File");
        m.append(1, "&Open...", kMenuEnabled, [this](bool&) { log += "open "; });
        m.append(1, "", kMenuSeparator);
        m.append(1, "Save &As...", kMenuGreyed, [this](bool&) { log += "save "; });
        m.append_command(1, "&Print...", FrameCommand::Print);
        m.append_command(1, "E&xit", FrameCommand::Exit);
        m.append(2, "&View");
        m.append(2, "Show &Grid", kMenuChecked, [this](bool& checked) { log += checked ? "on " : "off "; });
        m.append(2,
                 "Cooling at 700 \xB0"
                 "C",
                 kMenuEnabled);
        m.append(2, "WTD - Weld Task Description...", kMenuEnabled);
    }
    std::string log;
};

TEST_F(FrameMenus, TheQtMenusShowTheBar) {
    QAction* save = menu_action(*frame, "File > Save As...");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(menu_action(*frame, "View > Show Grid")->isChecked());
    EXPECT_EQ(menu_action(*frame, "View > Cooling at 700 °C")->text(),
              QString::fromUtf8("&Cooling at 700 °C"));
    EXPECT_EQ(menu_action(*frame, "View > WTD - Weld Task Description...")->text().toStdString(),
              "&WTD - Weld Task Description..."); // a text without a mnemonic gets its first letter
    QMenu* file = menu_action(*frame, "File")->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 5);
    EXPECT_TRUE(file->actions()[1]->isSeparator());

    // Changes from a worker show once the GUI thread has served its events.
    std::thread worker([&] {
        frame->menus().set_enabled(1, 3, true);
        frame->menus().set_checked(2, 1, false);
        frame->menus().set_enabled(2, 0, false);
    });
    worker.join();
    EXPECT_TRUE(menu_action(*frame, "File > Save As...")->isEnabled());
    EXPECT_FALSE(menu_action(*frame, "View > Show Grid")->isChecked());
    EXPECT_FALSE(menu_action(*frame, "View")->isEnabled());

    frame->menus().remove(1, 2);
    frame->menus().set_text(1, 1, "&Open Data File...");
    EXPECT_EQ(menu_action(*frame, "File > Open..."), nullptr);
    EXPECT_NE(menu_action(*frame, "File > Open Data File..."), nullptr);
    EXPECT_EQ(menu_action(*frame, "File")->menu()->actions().size(), 4);
}

TEST_F(FrameMenus, PressingAnEntryRunsItsRoutineOnlyWhenItCanBeReached) {
    EXPECT_TRUE(press_menu(*frame, "&File > &Open..."));
    EXPECT_FALSE(press_menu(*frame, "File > Save As..."));
    EXPECT_FALSE(press_menu(*frame, "File > Close"));
    EXPECT_FALSE(press_menu(*frame, "File"));
    EXPECT_TRUE(press_menu(*frame, "View > Show Grid"));
    // The mark stays as the program has it, not as the click would flip it.
    EXPECT_TRUE(menu_action(*frame, "View > Show Grid")->isChecked());
    frame->menus().set_enabled(2, 0, false);
    EXPECT_FALSE(press_menu(*frame, "View > Show Grid"));
    EXPECT_EQ(log, "open on ");
}

TEST_F(FrameMenus, ExitAsksWhenToldAndThenClosesAndEndsTheMouseWaits) {
    frame->show();
    frame->set_exit_question(true);
    user->answer_box(BoxAnswer::No);
    EXPECT_TRUE(press_menu(*frame, "File > Exit"));
    EXPECT_FALSE(frame->exited());
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].buttons, BoxButtons::YesNo);

    std::atomic<int> wait_result{0};
    ThreadId waiter = start_thread([&] {
        int k, x, y;
        wait_result = wait_mouse_event(kMouseLeftDown, k, x, y);
    });
    ASSERT_TRUE(wait_for_mouse_waiters(*frame));
    user->answer_box(BoxAnswer::Yes);
    frame->window()->close(); // the close box is Exit too
    process_events();
    EXPECT_TRUE(frame->exited());
    EXPECT_EQ(exit_calls, 1);
    EXPECT_FALSE(frame->window()->isVisible());
    ASSERT_TRUE(join_serving(waiter));
    EXPECT_EQ(wait_result, kMouseWaitCancelled);
    frame->exit(); // a second Exit does nothing more
    EXPECT_EQ(exit_calls, 1);
}

TEST_F(FrameMenus, PrintWritesTheGraphicsImageAsPdfWhereTheUserChooses) {
    std::string pdf = (std::filesystem::temp_directory_path() / "kv_frame_print.pdf").string();
    std::filesystem::remove(pdf);
    user->cancel_print();
    EXPECT_TRUE(press_menu(*frame, "File > Print..."));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    user->print_to_pdf(pdf);
    frame->set_title("Kavron - Weld1.dat");
    EXPECT_TRUE(press_menu(*frame, "File > Print..."));
    ASSERT_EQ(user->prints().size(), 2u);
    EXPECT_EQ(user->prints()[1].title, "Kavron - Weld1.dat");
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_GT(f.size(), 500);
    std::filesystem::remove(pdf);
    EXPECT_FALSE(frame->print_to_pdf("/nonexistent/folder/x.pdf"));
}

TEST_F(FrameTest, TitleSizeAndStatusBarFollowTheProgram) {
    frame->set_title("Kavron - Untitled");
    EXPECT_EQ(frame->window()->windowTitle(), "Kavron - Untitled");
    EXPECT_EQ(frame->title(), "Kavron - Untitled");

    frame->set_rect(0, 0, 600, 500);
    EXPECT_EQ(frame->drawing_surface(), QSize(596, 452));
    EXPECT_EQ(frame->window()->centralWidget()->size(), QSize(596, 452));
    EXPECT_EQ(frame->window()->minimumSize(), frame->window()->maximumSize()); // fixed size
    int with_status = frame->window()->height();
    frame->set_status_bar(false);
    EXPECT_FALSE(frame->window()->statusBar()->isVisibleTo(frame->window()));
    EXPECT_LT(frame->window()->height(), with_status);
    EXPECT_EQ(frame->window()->centralWidget()->geometry().bottom() + 1, frame->window()->height());

    frame->set_rect(30, 40, 600, 500);
    EXPECT_EQ(frame->position(), QPoint(30, 40));
    frame->move_graphics_window(0, 0, 420, 320);
    EXPECT_EQ(frame->graphics_window()->geometry(), QRect(0, 0, 420, 320));

    Frame::set_screen_size_for_tests(QSize(1024, 768));
    EXPECT_EQ(frame->largest_size(), QSize(1024, 742));
    Frame::set_screen_size_for_tests(QSize());
}

TEST_F(FrameTest, TheGraphicsWindowShowsWhatAWorkerDrewAndReportsTheMouse) {
    std::thread worker([&] {
        GraphicsUnit& g = frame->graphics();
        g.set_color_rgb(0x0000FF);
        g.rectangle(Paint::Filled, 10, 10, 49, 29);
    });
    worker.join();
    process_events();
    QImage shown = frame->graphics_window()->grab().toImage();
    EXPECT_EQ(shown.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(active_graphics_unit(), kFrameGraphicsUnit);

    struct Seen {
        int event, keys, x, y;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    register_mouse_event(kFrameGraphicsUnit, kMouseAllEvents, [&](int, int e, int k, int x, int y) {
        seen.push_back({e, k, x, y});
    });
    send_mouse(*frame, MouseGesture::Press, 5, 6, Qt::LeftButton, Qt::ShiftModifier);
    send_mouse(*frame, MouseGesture::Move, 7, 8, Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
    send_mouse(*frame, MouseGesture::Release, 7, 8);
    send_mouse(*frame, MouseGesture::DoubleClick, 7, 8);
    send_mouse(*frame, MouseGesture::Press, 1, 2, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(seen, (std::vector<Seen>{{kMouseLeftDown, kKeyLeftButton | kKeyShift, 5, 6},
                                       {kMouseMove, kKeyLeftButton, 7, 8},
                                       {kMouseLeftUp, 0, 7, 8},
                                       {kMouseLeftDown | kMouseLeftDoubleClick, kKeyLeftButton, 7, 8},
                                       {kMouseRightDown, kKeyRightButton | kKeyControl, 1, 2}}));
}

TEST_F(FrameTest, WorkersDrawWhileTheGraphicsWindowPaints) {
    // Four workers fill their own bands, colour and rectangle kept together as the drawing callers
    // do, while the GUI thread keeps painting and grabbing the window. Every paint sees whole calls;
    // at the end each band holds its worker's colour.
    constexpr int kWorkers = 4, kRounds = 40, kBand = 300 / kWorkers;
    std::mutex drawing;
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            GraphicsUnit& g = frame->graphics();
            for (int round = 0; round < kRounds; ++round) {
                std::lock_guard lock(drawing);
                const RgbWord last = rgb_word(0x10 * (w + 1), 0, 0);
                g.set_color_rgb(round + 1 == kRounds ? last : 0x808080u);
                g.rectangle(Paint::Filled, 0, w * kBand, 399, (w + 1) * kBand - 1);
            }
            ++finished;
        });
    int paints = 0;
    while (finished.load() < kWorkers || paints < 3) {
        frame->graphics_window()->repaint();
        (void)frame->graphics_window()->grab();
        process_events();
        ++paints;
    }
    for (std::thread& t : workers)
        t.join();
    process_events();
    const QImage shown = frame->graphics_window()->grab().toImage();
    for (int w = 0; w < kWorkers; ++w) {
        SCOPED_TRACE(w);
        const int y = w * kBand + kBand / 2;
        EXPECT_EQ(frame->graphics().get_pixel(200, y), static_cast<long>(rgb_word(0x10 * (w + 1), 0, 0)));
        EXPECT_EQ(shown.pixel(200, y) & 0xFFFFFF, qRgb(0x10 * (w + 1), 0, 0) & 0xFFFFFF);
    }
}

TEST_F(FrameTest, CopyPutsTheGraphicsImageOnTheClipboard) {
    frame->graphics().set_color_rgb(0x00FF00);
    frame->graphics().set_pixel(3, 3);
    frame->copy_to_clipboard();
    QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(400, 300));
    EXPECT_EQ(copied.pixel(3, 3) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
}

} // namespace
} // namespace kv::test
