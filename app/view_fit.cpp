#include "app/view_fit.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

static_assert(kv::DEFORMED_NODE_CAPACITY == kv::MESH_NODE_CAPACITY);

namespace kv {
namespace {

// The wizard page from which tools belong to the view (99: no wizard page open).
constexpr int kToolsFromWizardStep = 5;
constexpr double kMargin = f32(0.05);

int bounded(int count, int capacity) {
    return std::clamp(count, 0, capacity);
}

void widen_by_model(FitBox& box) {
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS) {
        for (int k = 1; k <= bounded(BLOCK_MODEL.BLOCK_COUNT, BLOCK_CAPACITY); ++k)
            for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
                box.widen(BLOCK_MODEL.BLOCK_CORNERS(c, k).x, BLOCK_MODEL.BLOCK_CORNERS(c, k).y);
    } else {
        for (int i = 1; i <= bounded(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY); ++i)
            for (int j = 1; j <= bounded(OBJECT_MODEL.OUTLINE_POINT_COUNT(i), OUTLINE_POINT_CAPACITY); ++j)
                box.widen(OBJECT_MODEL.OBJECT_OUTLINES(j, i).x, OBJECT_MODEL.OBJECT_OUTLINES(j, i).y);
    }
    if (WIZARD_STEP < kToolsFromWizardStep) return;
    for (int t = 1; t <= bounded(MACHINE_MODEL.TOOL_COUNT, TOOL_CAPACITY); ++t)
        for (int j = 1; j <= bounded(MACHINE_MODEL.TOOL_POINT_COUNT(t), TOOL_POINT_CAPACITY); ++j)
            box.widen(MACHINE_MODEL.TOOL_POINTS(j, t).x, MACHINE_MODEL.TOOL_POINTS(j, t).y);
    if (DISPLAY_MODE == 0 && MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS && WORKSPACE_PAGE == 1)
        for (int j = 1; j <= bounded(OBJECT_MODEL.DENSITY_POINT_COUNT, DENSITY_POINT_CAPACITY); ++j)
            box.widen(OBJECT_MODEL.DENSITY_POINTS(j, 1), OBJECT_MODEL.DENSITY_POINTS(j, 2));
}

} // namespace

void FitBox::widen(double x, double y) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
}

FittedWindow fit_window(FitBox b, double a) {
    if (!(b.xmax - b.xmin > 1e-11)) b.xmax = b.xmin + 1.0;
    if (!(b.ymax - b.ymin > 1e-11)) b.ymax = b.ymin + 1.0;
    const double w = b.xmax - b.xmin, h = b.ymax - b.ymin;
    FittedWindow r;
    if (w / h > a) {
        const double hh = w / a, m = kMargin * hh, e = (hh - h) / 2;
        r.x1 = b.xmin - m;
        r.x2 = b.xmax + m;
        r.y1 = b.ymin - m - e;
        r.y2 = b.ymin + hh + m - e;
    } else {
        const double m = kMargin * h, e = (a * h - w) / 2;
        r.x1 = b.xmin - m - e;
        r.x2 = b.xmin - e + (a + kMargin) * h;
        r.y1 = b.ymin - m;
        r.y2 = b.ymax + m;
    }
    return r;
}

bool read_deformed_nodes(const std::string& path, int node_count) {
    std::vector<double> xy(static_cast<std::size_t>(2 * std::max(node_count, 0)));
    RecordReader in;
    bool ok = node_count >= 0 && node_count <= DEFORMED_NODE_CAPACITY && in.open(path) == IO_OK &&
              in.next() == IO_OK && (xy.empty() || in.get(std::span<double>(xy)) == IO_OK);
    DEFORMED_NODE_BUFFER.fill(0.0);
    if (!ok) return false;
    for (int n = 1; n <= node_count; ++n) {
        DEFORMED_NODE_BUFFER(1, n) = xy[static_cast<std::size_t>(2 * (n - 1))];
        DEFORMED_NODE_BUFFER(2, n) = xy[static_cast<std::size_t>(2 * (n - 1) + 1)];
    }
    return true;
}

} // namespace kv

void FIT_VIEW(double aspect, int apply) {
    using namespace kv;
    FitBox box;
    widen_by_model(box);
    if (DISPLAY_MODE >= 10) {
        std::string lsg;
        if (!existing_job_file("lsg", lsg) || !file_exists(lsg)) {
            message_box("Display Results", "Result files do not exist. Cannot display results!        ",
                        BoxButtons::Ok, BoxIcon::Warning);
            return;
        }
        const int nodes = bounded(MESH_COUNTS(MESH_NODE_COUNT), MESH_NODE_CAPACITY);
        if (read_deformed_nodes(lsg, nodes)) {
            for (int n = 1; n <= nodes; ++n) {
                const double x = DEFORMED_NODE_BUFFER(1, n), y = DEFORMED_NODE_BUFFER(2, n);
                if (std::isnan(x) || std::isnan(y)) break;
                box.widen(x, y);
            }
        }
    }
    if (RESULT_VIEW_STATE.full_symmetry == 1 && DISPLAY_MODE != 0) {
        switch (MODEL_HEADER.SYMMETRY_LINES) {
        case 1:
            box.xmin = -box.xmax;
            break;
        case 2:
            box.ymin = -box.ymax;
            break;
        case 0:
        case 3:
            RESULT_VIEW_STATE.full_symmetry = 0;
            break;
        default:
            break;
        }
    }
    const FittedWindow r = fit_window(box, aspect);
    SAVED_WORLD_WINDOWS(FIT_XMIN, SAVED_FITTED) = r.x1;
    SAVED_WORLD_WINDOWS(FIT_XMAX, SAVED_FITTED) = r.x2;
    SAVED_WORLD_WINDOWS(FIT_YMIN, SAVED_FITTED) = r.y1;
    SAVED_WORLD_WINDOWS(FIT_YMAX, SAVED_FITTED) = r.y2;
    if (apply == 0) return;
    WORLD_WINDOW(RECT_X1) = r.x1;
    WORLD_WINDOW(RECT_Y1) = r.y1;
    WORLD_WINDOW(RECT_X2) = r.x2;
    WORLD_WINDOW(RECT_Y2) = r.y2;
    gfx::set_window(true, r.x1, r.y1, r.x2, r.y2);
    ZOOM_SLIDERS(1) = ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = ZOOM_RESET_3;
    const bool keep = KEEP_ZOOM == 1 && ZOOM_SLIDERS(ZOOM_LAST_FILE) != ZOOM_RESET_1;
    if (keep || DISPLAY_MODE < 10 || DISPLAY_MODE > 49) return;
    for (SavedWindow s : {SAVED_LAST_FILE, SAVED_RESULT_RESET}) {
        SAVED_WORLD_WINDOWS(RECT_X1, s) = r.x1;
        SAVED_WORLD_WINDOWS(RECT_Y1, s) = r.y1;
        SAVED_WORLD_WINDOWS(RECT_X2, s) = r.x2;
        SAVED_WORLD_WINDOWS(RECT_Y2, s) = r.y2;
    }
    ZOOM_SLIDERS(6) = ZOOM_RESET_1;
    ZOOM_SLIDERS(7) = ZOOM_RESET_2;
    ZOOM_SLIDERS(8) = ZOOM_RESET_3;
}
