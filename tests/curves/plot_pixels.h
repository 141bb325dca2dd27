#pragma once
// Reading the pixels of a plot in the world coordinates it was drawn in.
#include "curves/curve_state.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <QImage>

#include <memory>

namespace kv_test {

class PlotPixels {
  protected:
    // Graphics unit 1 of w × h pixels as the active unit and the frame's graphics child, the curve
    // words of a program start and English texts.
    void open_plot(int w, int h) {
        kv::ensure_gui_application();
        unit_ = kv::open_graphics_unit(1, w, h);
        kv::set_active_graphics_unit(1);
        unit_->set_viewport(0, 0, w - 1, h - 1);
        FRAME_SIZE.child_width = w;
        FRAME_SIZE.child_height = h;
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        kv::reset_curve_words();
        kv::clear_curve_user_scales();
        CURVE_SELECTION.fill(0);
        CURVE_X_VALUES.clear();
        CURVE_Y_VALUES.clear();
        CURVE_POINT_COUNT = 0;
    }
    void close_plot() {
        kv::close_graphics_unit(1);
        unit_.reset();
    }

    // The colour word at a world point of the last plot.
    long pixel_at(double x, double y) const {
        const kv::PixelPoint p = unit_->world_to_viewport(x, y);
        return unit_->get_pixel(p.x, p.y);
    }
    // True when a pixel of `colour` lies within `reach` pixels of the world point.
    bool colour_near(double x, double y, kv::RgbWord colour, int reach = 1) const {
        const kv::PixelPoint p = unit_->world_to_viewport(x, y);
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (unit_->get_pixel(p.x + dx, p.y + dy) == static_cast<long>(colour)) return true;
        return false;
    }
    int count_colour(kv::RgbWord colour) const {
        const QImage img = unit_->image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (kv::rgb_word(img.pixel(x, y)) == colour) ++n;
        return n;
    }

    std::shared_ptr<kv::GraphicsUnit> unit_;
};

} // namespace kv_test
