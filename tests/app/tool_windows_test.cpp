// The tool windows that open beside the drawing (animation control, the scale dialogs, the component
// and image-type choices, the zoom control) stand inside the frame, below its menu bar, so that none
// hides the menu titles.
#include "app/menu_bar_table.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace kv::test {
namespace {

// Shows each template on the screen's dialog host and hands its window to `look` on the GUI thread.
void on_each_shown(std::initializer_list<int> ids, const std::function<void(int, QWidget*)>& look) {
    for (const int id : ids) {
        SCOPED_TRACE(id);
        auto d = dialogs::load_dialog(id);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->show_modeless());
        process_events();
        call_on_gui_thread([&] {
            QWidget* w = dialogs::dialog_widget(*d);
            ASSERT_NE(w, nullptr);
            look(id, w);
        });
        d->close(0);
        process_events();
    }
}

TEST(ToolWindows, OpenInsideTheFrameBelowItsMenuBar) {
    ensure_gui_application();
    Frame::set_screen_size_for_tests(QSize(1280, 1024));
    auto frame = std::make_unique<Frame>(1280, 1000);
    frame->set_exit_question(false);
    ASSERT_TRUE(BUILD_MENU_BAR());
    frame->show();
    process_events();
    dialogs::install_qt_dialog_host();
    dialogs::set_template_folder(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
    dialogs::set_dialog_owner(frame->window());
    // Animation control, the colour and the current-and-force scales, the component and the image-type
    // choices and the zoom control, English and German.
    on_each_shown({111, 273, 120, 275, 175, 337, 129, 282, 142, 276, 219, 280}, [&](int id, QWidget* w) {
        QMainWindow* main = frame->window();
        const QRect client(main->centralWidget()->mapToGlobal(QPoint(0, 0)), main->centralWidget()->size());
        const int menu_bottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
        EXPECT_GE(w->pos().y(), menu_bottom);
        EXPECT_TRUE(client.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
        if (id != 111) return;
        // The frame as the user sees it, the control over it.
        QPixmap picture = main->grab();
        QPainter p(&picture);
        p.drawPixmap(main->mapFromGlobal(w->pos()), w->grab());
        p.end();
        picture.save(QString::fromStdString(screenshots_folder() + "/animation_control_in_frame.png"));
    });
    // The curve panel stands at the bottom left of the drawing area, below the labels of the curve's
    // horizontal axis (whose line lies at 1.03 / 1.23 of the height) and left of its title (which starts
    // at 0.57 / 1.33 of the width).
    on_each_shown({110, 328}, [&](int, QWidget* w) {
        QMainWindow* main = frame->window();
        const QRect client(main->centralWidget()->mapToGlobal(QPoint(0, 0)), main->centralWidget()->size());
        EXPECT_LE(w->geometry().bottom(), client.bottom());
        EXPECT_GE(w->geometry().top(), client.top() + 0.88 * client.height());
        EXPECT_LE(w->geometry().right(), client.left() + 0.42 * client.width());
    });
    dialogs::set_dialog_owner(nullptr);
    frame.reset();
    process_events();
    Frame::set_screen_size_for_tests(QSize());
}

// The "Air/" switch of the cooling shows its whole text wherever it stands, and a material name too long
// for its combo box ends with "…" in the closed box while the opened list is wide enough for it.
TEST(ToolWindows, SmallTextsFitOrEndWithAnEllipsis) {
    ensure_gui_application();
    dialogs::install_qt_dialog_host();
    dialogs::set_template_folder(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
    on_each_shown({133, 244, 184, 161, 260, 229}, [](int, QWidget* root) {
        int boxes = 0;
        for (const QCheckBox* c : root->findChildren<QCheckBox*>())
            if (c->text() == QStringLiteral("Air/")) {
                ++boxes;
                EXPECT_LE(c->sizeHint().width(), c->width()) << "the text is cut";
            }
        EXPECT_GE(boxes, 1);
    });
    // The coating combo box of the weld task description with a name longer than the box.
    auto d = dialogs::load_dialog(229);
    ASSERT_NE(d, nullptr);
    const std::string name = "Zinc, hot-dip galvanised coating of 10 um on both sides";
    d->set_items(1541, {name});
    d->set_selection(1541, 1);
    ASSERT_TRUE(d->show_modeless());
    process_events();
    call_on_gui_thread([&] {
        QWidget* root = dialogs::dialog_widget(*d);
        auto* box = root->findChild<QComboBox*>(QStringLiteral("control_1541"));
        ASSERT_NE(box, nullptr);
        ASSERT_GT(box->fontMetrics().horizontalAdvance(QString::fromStdString(name)), box->width());
        const QImage shown = box->grab().toImage();
        // The same box showing the name already ended with "…" at the width of its text field.
        QStyleOptionComboBox o;
        o.initFrom(box);
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, box);
        const QString elided =
            box->fontMetrics().elidedText(QString::fromStdString(name), Qt::ElideRight, field.width());
        ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
        box->setItemText(0, elided);
        EXPECT_TRUE(shown == box->grab().toImage())
            << "the closed box does not end the name with an ellipsis";
        box->setItemText(0, QString::fromStdString(name));
        box->showPopup();
        EXPECT_GE(box->view()->width(), box->fontMetrics().horizontalAdvance(QString::fromStdString(name)));
        box->hidePopup();
        root->grab().save(QString::fromStdString(screenshots_folder() + "/weld_task_long_coating.png"));
    });
    d->close(0);
    process_events();
}

// The one-line labels of the Simulation Control pages, English and German, are as wide as their text:
// a label wraps a longer text onto lines its height does not show, as the one in front of the
// electrical model's accuracy did with "Converging accuracy: 1.0E", which showed "Converging" alone.
TEST(ToolWindows, SimulationControlLabelsShowTheirWholeText) {
    ensure_gui_application();
    dialogs::install_qt_dialog_host();
    dialogs::set_template_folder(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
    on_each_shown({125, 314}, [](int id, QWidget* root) {
        int labels = 0;
        for (const QLabel* l : root->findChildren<QLabel*>()) {
            // The labels of one line; a taller one wraps as it is laid out to.
            if (l->text().isEmpty() || !l->wordWrap() || l->height() >= 2 * l->fontMetrics().lineSpacing())
                continue;
            ++labels;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << "cut: " << l->text().toStdString();
        }
        EXPECT_GE(labels, 10);
        if (id == 125)
            root->grab().save(QString::fromStdString(screenshots_folder() + "/simulation_control_page.png"));
    });
}

} // namespace
} // namespace kv::test
