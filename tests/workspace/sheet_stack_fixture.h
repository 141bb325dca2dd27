#pragma once
// A fresh model in a program folder of its own with the starter databases, a sheet table to fill,
// and the geometry checks of a built stack: objects that touch share their points and never overlap.
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "tests/model/model_fixture.h"
#include "words/shell_state.h"
#include "workspace/sheet_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace stack_test {

namespace fs = std::filesystem;

struct SheetRow {
    double thickness = 1.0;
    int material = 25;
    double coating = 0.0; // per side, in the model's coating unit
    double gap = 0.0;     // to the next sheet
    double width = 12.0;
};

using model_test::read_file;

// The model after RESET_MODEL with the starter databases of the build (ModelTest copies them into
// the test's own program folder).
class StackTest : public model_test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(fs::exists(dir_ / "Electrode.dbs")) << "the build writes the starter databases";
        RESET_MODEL();
        ASSERT_EQ(DATABASE_RELOAD_STATUS, 1);
    }

    // Sheets from the bottom up, coatings of zinc.
    static void set_sheets(const std::vector<SheetRow>& rows) {
        kv::WeldTaskInput& w = WELD_TASK_INPUT;
        w.SHEET_COUNT = static_cast<int>(rows.size());
        for (int u = 1; u <= w.SHEET_COUNT; ++u) {
            const SheetRow& r = rows[static_cast<std::size_t>(u - 1)];
            w.SHEET_DIMENSIONS(1, u) = r.thickness;
            w.SHEET_DIMENSIONS(2, u) = r.width;
            w.SHEET_DIMENSIONS(3, u) = r.coating;
            w.SHEET_MATERIALS(u, 1) = r.material;
            w.SHEET_MATERIALS(u, 2) = 24;
            w.SHEET_GAPS(u) = r.gap;
        }
    }

    // The objects of one kind, bottom up.
    static std::vector<int> objects_of_kind(int kind) {
        std::vector<int> out;
        for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
            if (OBJECT_MODEL.OBJECT_KIND(k) == kind) out.push_back(k);
        return out;
    }

    static double ymin(int k) { return extent(k, false, true); }
    static double ymax(int k) { return extent(k, false, false); }
    static double xmin(int k) { return extent(k, true, true); }
    static double xmax(int k) { return extent(k, true, false); }

    static double extent(int k, bool x, bool low) {
        double v = low ? 1e10 : -1e10;
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j) {
            const kv::OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
            const double c = x ? p.x : p.y;
            v = low ? std::min(v, c) : std::max(v, c);
        }
        return v;
    }

  public:
    struct Box {
        double x0, x1, y0, y1;
    };

  protected:
    static Box tool_box(int t) {
        Box b{1e10, -1e10, 1e10, -1e10};
        for (int j = 1; j <= MACHINE_MODEL.TOOL_POINT_COUNT(t); ++j) {
            const kv::PlanePoint& p = MACHINE_MODEL.TOOL_POINTS(j, t);
            b = {std::min(b.x0, p.x), std::max(b.x1, p.x), std::min(b.y0, p.y), std::max(b.y1, p.y)};
        }
        return b;
    }
};

// --- Geometry of outlines ---------------------------------------------------------------------------

struct P2 {
    double x, y;
};

// The outline of object k as a polygon: arcs replaced by 16 chords each.
inline std::vector<P2> polygon_of(int k) {
    std::vector<P2> out;
    const int n = OBJECT_MODEL.OUTLINE_POINT_COUNT(k);
    for (int j = 1; j <= n; ++j) {
        const kv::OutlinePoint& a = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
        const kv::OutlinePoint& b = OBJECT_MODEL.OBJECT_OUTLINES(j % n + 1, k);
        out.push_back({a.x, a.y});
        if (std::fabs(a.r) < 1e-6) continue;
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        const double half = len / 2, r = std::fabs(a.r);
        const double d = std::sqrt(std::max(0.0, r * r - half * half));
        const double s = a.r > 0 ? 1.0 : -1.0; // centre left of the chord for r > 0
        const double cx = (a.x + b.x) / 2 - s * d * dy / len, cy = (a.y + b.y) / 2 + s * d * dx / len;
        const double t0 = std::atan2(a.y - cy, a.x - cx);
        double sweep = std::atan2(b.y - cy, b.x - cx) - t0;
        while (s > 0 && sweep < 0)
            sweep += 2 * std::numbers::pi;
        while (s < 0 && sweep > 0)
            sweep -= 2 * std::numbers::pi;
        for (int i = 1; i < 16; ++i)
            out.push_back({cx + r * std::cos(t0 + sweep * i / 16), cy + r * std::sin(t0 + sweep * i / 16)});
    }
    return out;
}

inline double signed_area(const std::vector<P2>& p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const P2& u = p[i];
        const P2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

inline double distance_to_segment(P2 p, P2 a, P2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// True when p lies inside the polygon and farther than tol from its boundary.
inline bool strictly_inside(P2 p, const std::vector<P2>& poly, double tol) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if (distance_to_segment(p, poly[i], poly[j]) <= tol) return false;
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

// "" when objects a and b do not overlap: no vertex or edge midpoint of one lies inside the other.
inline std::string overlap_of(int a, int b) {
    const std::vector<P2> pa = polygon_of(a), pb = polygon_of(b);
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<P2>& p = pass == 0 ? pa : pb;
        const std::vector<P2>& q = pass == 0 ? pb : pa;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const P2 v = p[i];
            const P2 m{(v.x + p[(i + 1) % p.size()].x) / 2, (v.y + p[(i + 1) % p.size()].y) / 2};
            for (const P2 t : {v, m})
                if (strictly_inside(t, q, 1e-7))
                    return "objects " + std::to_string(a) + " and " + std::to_string(b) + " overlap at (" +
                           std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
        }
    }
    return "";
}

// "" when every outline point of a that lies on a straight edge of b is also a point of b.
inline std::string unmatched_touch(int a, int b) {
    const int na = OBJECT_MODEL.OUTLINE_POINT_COUNT(a), nb = OBJECT_MODEL.OUTLINE_POINT_COUNT(b);
    for (int i = 1; i <= na; ++i) {
        const kv::OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(i, a);
        bool on_edge = false, matched = false;
        for (int j = 1; j <= nb; ++j) {
            const kv::OutlinePoint& u = OBJECT_MODEL.OBJECT_OUTLINES(j, b);
            const kv::OutlinePoint& v = OBJECT_MODEL.OBJECT_OUTLINES(j % nb + 1, b);
            if (std::fabs(p.x - u.x) <= 1e-6 && std::fabs(p.y - u.y) <= 1e-6) matched = true;
            if (std::fabs(u.r) < 1e-6 && distance_to_segment({p.x, p.y}, {u.x, u.y}, {v.x, v.y}) <= 1e-6)
                on_edge = true;
        }
        if (on_edge && !matched)
            return "point " + std::to_string(i) + " of object " + std::to_string(a) +
                   " lies on an edge of object " + std::to_string(b) + " without a point there";
    }
    return "";
}

// Every object runs counter-clockwise, no two overlap, and touching points coincide.
inline void expect_sound_outlines() {
    const int n = OBJECT_MODEL.OBJECT_COUNT;
    for (int a = 1; a <= n; ++a) {
        EXPECT_GT(signed_area(polygon_of(a)), 0.0) << "object " << a;
        for (int b = a + 1; b <= n; ++b) {
            EXPECT_EQ(overlap_of(a, b), "");
            EXPECT_EQ(unmatched_touch(a, b), "");
            EXPECT_EQ(unmatched_touch(b, a), "");
        }
    }
}

} // namespace stack_test
