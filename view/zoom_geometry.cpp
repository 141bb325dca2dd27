// The arithmetic of the zoom control.
#include "view/zoom_geometry.h"

#include "words/view_state.h"

#include <algorithm>
#include <cmath>

namespace kv {

HomeWindow home_window() {
    return {SAVED_WORLD_WINDOWS(FIT_XMIN, SAVED_FITTED), SAVED_WORLD_WINDOWS(FIT_XMAX, SAVED_FITTED),
            SAVED_WORLD_WINDOWS(FIT_YMIN, SAVED_FITTED), SAVED_WORLD_WINDOWS(FIT_YMAX, SAVED_FITTED)};
}

int zoom_step_count(ZoomMove move, double step, int zoom) {
    int n = step > 0.05 ? 10 : 1;
    const bool negative = move == ZoomMove::Out || move == ZoomMove::Down || move == ZoomMove::Left;
    if (negative) n = -n;
    constexpr int kHigh = 3236; // trunc(0.809 * 4000)
    constexpr int kLow = 1272;  // trunc(0.318 * 4000)
    switch (move) {
    case ZoomMove::In:
    case ZoomMove::Up:
    case ZoomMove::Right:
        if (zoom >= kHigh) n = std::min(n, 5);
        break;
    case ZoomMove::Down:
    case ZoomMove::Left:
        if (zoom <= kLow) n = std::max(n, -5);
        break;
    case ZoomMove::Out:
        if (zoom < kLow) n = std::max(n, -5);
        break;
    }
    return n;
}

ZoomRect ordered(double x1, double y1, double x2, double y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool fit_to_home(const HomeWindow& home, ZoomRect& r, ZoomRect& previous) {
    const double W = home.width(), Hh = home.height();
    if (!(W >= 1e-9) || !(Hh >= 1e-9)) return false;
    const double ratio = W / Hh;
    const double w = r.x2 - r.x1, h = r.y2 - r.y1;
    const bool wide = w >= 1e-6, high = h >= 1e-6;
    if (!wide && !high) {
        r = previous;
        return true;
    }
    if ((!wide && high) || (wide && high && ratio > w / h)) {
        const double c = r.x1 + r.x2;
        r.x1 = 0.5 * (c - ratio * h);
        r.x2 = 0.5 * (c + ratio * h);
    } else {
        const double c = r.y1 + r.y2;
        r.y1 = 0.5 * (c - w / ratio);
        r.y2 = 0.5 * (c + w / ratio);
    }
    previous = r;
    return true;
}

ZoomPositions zoom_positions(const HomeWindow& home, const ZoomRect& f) {
    const double W = home.width(), Hh = home.height();
    return {2000.0 + std::trunc(0.5 * (W - (f.x2 - f.x1)) / W * 4040.0),
            200.0 + std::trunc(0.5 * ((f.x1 + f.x2) - (home.xmin + home.xmax)) / W * 410.0),
            200.0 - std::trunc(0.5 * ((f.y1 + f.y2) - (home.ymin + home.ymax)) / Hh * 410.0)};
}

PixelRect drawing_rect(int mode, int workspace_page) {
    PixelRect r{VIEWPORT.pixels(RECT_X1), VIEWPORT.pixels(RECT_Y1), VIEWPORT.pixels(RECT_X2),
                VIEWPORT.pixels(RECT_Y2)};
    if (mode == 0 && workspace_page == 2) {
        r.y2 = static_cast<int>(0.618 * r.y2) - 16;
    } else if (mode == 20) {
        r.y2 -= 54;
    } else if (mode > 9) {
        r.x2 -= 154;
        r.y2 -= 54;
    }
    return r;
}

void pixel_to_world(const PixelRect& d, int px, int py, double& wx, double& wy) {
    const double wx1 = WORLD_WINDOW(RECT_X1), wy1 = WORLD_WINDOW(RECT_Y1);
    const double wx2 = WORLD_WINDOW(RECT_X2), wy2 = WORLD_WINDOW(RECT_Y2);
    const int dx = std::max(d.x2 - d.x1, 1), dy = std::max(d.y2 - d.y1, 1);
    wx = wx1 + (px - d.x1) * (wx2 - wx1) / dx;
    wy = wy1 + (d.y2 - py) * (wy2 - wy1) / dy;
}

} // namespace kv
