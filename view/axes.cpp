// The axis symbol and the length-scale bar at the lower left of the world window.
#include "view/mesh_view.h"

#include "model/program_state.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "words/view_state.h"

#include <array>

namespace {
using kv::f32;
constexpr kv::RgbWord kAxisColour = 0x404040;
constexpr kv::RgbWord kLabelColour = 0x202020;

// The text padded with blanks to a field of 10 characters.
std::string field10(std::string text) {
    text.resize(10, ' ');
    return text;
}
} // namespace

bool kv::scale_bar(double w, double h, double& length, std::string& label) {
    struct Step {
        double above;
        double length;
        const char* label;
    };
    // Latin-1 text: 0xB5 is the micro sign.
    static const std::array<Step, 4> steps = {{
        {4.0, 1.0, "1 mm"},
        {f32(0.4), f32(0.1), "0.1 mm"},
        {f32(0.04), f32(0.01), "0.01 mm"},
        {f32(0.004), f32(0.001), "1 \xB5m"},
    }};
    if (w > 60.0 && h > 60.0) {
        length = 10.0;
        label = "10 mm";
        return true;
    }
    for (const Step& s : steps) {
        if (w > s.above) {
            length = s.length;
            label = s.label;
            return true;
        }
    }
    return false;
}

void DRAW_AXES() {
    if (DISPLAY_MODE > 100) return;
    namespace g = kv::gfx;
    const double xmin = WORLD_WINDOW(kv::RECT_X1);
    const double ymin = WORLD_WINDOW(kv::RECT_Y1);
    const double w = WORLD_WINDOW(kv::RECT_X2) - xmin;
    const double h = WORLD_WINDOW(kv::RECT_Y2) - ymin;
    const double d = f32(0.01) * w;

    g::set_color_rgb(kAxisColour);
    const double ox = xmin + d;
    const double oy = ymin + d;
    const double head = f32(3.25) * d;
    const double side = f32(0.2) * d;
    g::move_to_w(ox, oy);
    g::line_to_w(ox, ymin + 4.0 * d);
    const kv::WorldPoint y_head[3] = {
        {ox + side, ymin + head}, {ox - side, ymin + head}, {ox, ymin + 4.0 * d}};
    g::polygon_w(kv::Paint::Filled, y_head, 3);
    g::move_to_w(ox, oy);
    g::line_to_w(xmin + 4.0 * d, oy);
    const kv::WorldPoint x_head[3] = {
        {xmin + head, oy + side}, {xmin + head, oy - side}, {xmin + 4.0 * d, oy}};
    g::polygon_w(kv::Paint::Filled, x_head, 3);

    g::set_font("t'HELV'h12w6");
    const bool model_modes = DISPLAY_MODE == 0 || DISPLAY_MODE == 5 || DISPLAY_MODE == 6 ||
                             (DISPLAY_MODE == 4 && WORKSPACE_PAGE == 1);
    g::move_to_w(xmin + (model_modes ? f32(1.7) : f32(1.6)) * d, ymin + f32(4.6) * d);
    g::out_text(field10("y"));
    g::move_to_w(xmin + f32(3.8) * d, ymin + (model_modes ? f32(2.6) : f32(2.4)) * d);
    g::out_text(field10("x"));

    double length = 0.0;
    std::string label;
    if (!kv::scale_bar(w, h, length, label)) return;
    g::set_font("t'HELV'h10w5");
    const double x0 = xmin + f32(0.09) * w;
    const double lower = ymin + f32(0.013) * h;
    const double upper = ymin + f32(0.018) * h;
    g::set_color_rgb(kAxisColour);
    g::rectangle_w(kv::Paint::Filled, x0, upper, x0 + length, lower);
    g::set_color_rgb(kLabelColour);
    g::move_to_w(x0, lower);
    g::out_text(field10(label));
}
