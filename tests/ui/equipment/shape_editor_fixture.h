#pragma once
// The started program with the starter databases in its program folder, and helpers that open the
// electrode and workpiece editors through the Database menu with a script answering them, read pixels
// of the graphics window and convert between world coordinates and window pixels.
#include "tests/app/data_file_fixture.h"

#include "app/editor_hooks.h"
#include "equipment/equipment_db.h"
#include "equipment/shape_db_file.h"
#include "platform/frame/test_driver.h"
#include "ui/equipment/shape_editor.h"
#include "ui/equipment/shape_editor_shell.h"
#include "ui/equipment/shape_view.h"
#include "words/view_state.h"
#include "workspace/workspace_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace kv::test {

class ShapeEditors : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        LANGUAGE = LANGUAGE_ENGLISH;
        WINDOWS_VERSION = 6;
        saved_host_ = shape_editor_slot().installed();
    }
    void TearDown() override {
        shape_editor_slot().install(saved_host_);
        MOUSE_EDIT = {};
        SHAPE_PICK_WORDS = {};
        LANGUAGE = LANGUAGE_ENGLISH;
        DataFileCommands::TearDown();
    }
    // Opens the editor through its menu entry with `script` answering it.
    void electrode_editor(const std::function<void(dialogs::Dialog&)>& script) {
        dialog_user->answer(ELECTRODE_EDITOR_ENGLISH_NEW, script);
        ASSERT_TRUE(press_menu(*frame, "Database > Electrode Database..."));
        process_events();
    }
    void workpiece_editor(const std::function<void(dialogs::Dialog&)>& script) {
        dialog_user->answer(WORKPIECE_EDITOR_ENGLISH, script);
        ASSERT_TRUE(press_menu(*frame, "Database > Workpiece Database..."));
        process_events();
    }
    QRgb pixel(int x, int y) { return frame->graphics().image().pixel(x, y) | 0xFF000000u; }
    int colour_count(QRgb colour) {
        const QImage& img = frame->graphics().image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
        return n;
    }
    // The window pixel of world point (x, y), mm.
    static void pixel_of(double x, double y, int& px, int& py) {
        const double x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
        const double x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
        px = static_cast<int>(std::lround(x1 + (x - WORLD_WINDOW(RECT_X1)) * (x2 - x1) /
                                                   (WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1))));
        py = static_cast<int>(std::lround(y2 - (y - WORLD_WINDOW(RECT_Y1)) * (y2 - y1) /
                                                   (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1))));
    }
    QRgb pixel_at(double x, double y) {
        int px = 0, py = 0;
        pixel_of(x, y, px, py);
        return pixel(px, py);
    }
    // The store as the file of the program folder holds it now.
    static void reload_electrodes() { ASSERT_EQ(LOAD_ELECTRODE_DB(PROGRAM_FOLDER), DB_LOADED); }
    static ShapeEntry& current_electrode() { return ELECTRODE_DB.entry(CURRENT_ELECTRODE); }
    int boxes_captioned(const std::string& caption) {
        int n = 0;
        for (const MessageBoxRequest& b : user->boxes())
            n += b.caption == caption;
        return n;
    }

  private:
    ShapeEditorHost* saved_host_ = nullptr;
};

} // namespace kv::test
