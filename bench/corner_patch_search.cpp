// Whether a corner of the outline that one element holds alone, between a long and a short boundary
// edge, could be shared by two elements: searches the positions of the new free nodes of two patches on
// a grid and reports the best worst aspect ratio among the placements whose corners all lie within the
// given bounds. The boundary nodes stay where the division put them:
//   W  the node up the long edge from the corner O      P  the middle node of the two-edge end O-P-R
//   S, T  the next two nodes up the far wall from R
// Three elements at the corner: (W, O, N1, Y) on the long edge, (O, P, N2, N1) on the first end edge,
// (P, R, S, N2) on the second end edge and the far wall's first edge; the new front they leave runs
// W-Y-N1-N2-S, and a placement counts only when its side N1-N2 is at least 1/limit of Y-N1 and of N2-S.
// Four elements in the hexagon W O P R S T: (W, O, N1, T), (O, P, N2, N1), (P, R, S, N2), (N1, N2, S, T).
//
// Usage: kv_corner_patch_search [least_angle widest_angle aspect_limit [step [Wx Wy Ox Oy ... Tx Ty]]]
// (default: 33.4 150 4.36, a grid of 0.04 mm and the corner (6.25, -20) of standard task 1 meshed at
// 500 elements)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Point {
    double x = 0.0, y = 0.0;
};

struct Shape {
    double least = 0.0, widest = 0.0, aspect = 0.0;
};

// The corner angles (counter-clockwise order) and the ratio of the longest to the shortest side.
Shape shape(Point a, Point b, Point c, Point d) {
    const Point q[4] = {a, b, c, d};
    Shape s{360.0, 0.0, 0.0};
    double shortest = 1e300, longest = 0.0;
    for (int k = 0; k < 4; ++k) {
        const Point o = q[k], n = q[(k + 1) % 4], p = q[(k + 3) % 4];
        const double ux = n.x - o.x, uy = n.y - o.y, vx = p.x - o.x, vy = p.y - o.y;
        double angle = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy) * 180.0 / M_PI;
        if (angle < 0.0) angle += 360.0;
        s.least = std::fmin(s.least, angle);
        s.widest = std::fmax(s.widest, angle);
        const double side = std::hypot(ux, uy);
        shortest = std::fmin(shortest, side);
        longest = std::fmax(longest, side);
    }
    s.aspect = longest / shortest;
    return s;
}

struct Bounds {
    double least, widest, limit;
    bool fits(const Shape& s) const { return s.least >= least && s.widest <= widest; }
};

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The best worst aspect ratio of the three elements at the corner (0 when no placement fits).
double three_elements(const Bounds& b, const std::vector<Point>& grid, Point w, Point o, Point p, Point r,
                      Point s) {
    std::vector<std::pair<Point, double>> n2s;
    for (Point g : grid) {
        const Shape c = shape(p, r, s, g);
        if (b.fits(c)) n2s.push_back({g, c.aspect});
    }
    double best = 0.0;
    std::vector<std::pair<Point, double>> pairs; // N2 and the worst of the two end elements
    std::vector<std::pair<double, double>> ys;   // |Y N1| and the aspect of the wall's element
    for (Point n1 : grid) {
        pairs.clear();
        for (const auto& [n2, element_c] : n2s) {
            if (distance(n1, n2) * b.limit < distance(n2, s)) continue;
            const Shape e = shape(o, p, n2, n1);
            if (b.fits(e)) pairs.push_back({n2, std::fmax(e.aspect, element_c)});
        }
        if (pairs.empty()) continue;
        ys.clear();
        for (Point y : grid) {
            const Shape a = shape(w, o, n1, y);
            if (b.fits(a)) ys.push_back({distance(y, n1), a.aspect});
        }
        for (const auto& [n2, end_pair] : pairs)
            for (const auto& [side, element_a] : ys) {
                if (side > b.limit * distance(n1, n2)) continue;
                const double worst = std::fmax(end_pair, element_a);
                if (best == 0.0 || worst < best) best = worst;
            }
    }
    return best;
}

// The best worst aspect ratio of the four elements in the hexagon (0 when no placement fits).
double hexagon(const Bounds& b, const std::vector<Point>& grid, Point w, Point o, Point p, Point r, Point s,
               Point t) {
    std::vector<std::pair<Point, double>> n1s, n2s;
    for (Point g : grid) {
        const Shape first = shape(w, o, g, t), third = shape(p, r, s, g);
        if (b.fits(first)) n1s.push_back({g, first.aspect});
        if (b.fits(third)) n2s.push_back({g, third.aspect});
    }
    double best = 0.0;
    for (const auto& [n1, first] : n1s)
        for (const auto& [n2, third] : n2s) {
            const Shape second = shape(o, p, n2, n1), fourth = shape(n1, n2, s, t);
            if (!b.fits(second) || !b.fits(fourth)) continue;
            const double worst = std::fmax(std::fmax(first, third), std::fmax(second.aspect, fourth.aspect));
            if (best == 0.0 || worst < best) best = worst;
        }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    Bounds b{33.4, 150.0, 4.36};
    Point n[6] = {{6.055, -16.09}, {6.25, -20.0},  {7.0229, -20.0},
                  {8.0, -20.0},    {8.0, -17.444}, {8.0, -15.054}};
    double step = 0.04;
    if (argc >= 4) b = {std::atof(argv[1]), std::atof(argv[2]), std::atof(argv[3])};
    if (argc >= 5) step = std::atof(argv[4]);
    if (argc == 17) {
        for (int i = 0; i < 6; ++i)
            n[i] = {std::atof(argv[5 + 2 * i]), std::atof(argv[6 + 2 * i])};
    } else if ((argc != 1 && argc != 4 && argc != 5) || !(step > 0.0)) {
        std::fprintf(stderr, "usage: %s [least widest limit [step [12 coordinates: W O P R S T]]]\n",
                     argv[0]);
        return 2;
    }
    // A grid over the box of the six nodes.
    double x0 = n[0].x, x1 = n[0].x, y0 = n[0].y, y1 = n[0].y;
    for (const Point& q : n) {
        x0 = std::fmin(x0, q.x);
        x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y);
        y1 = std::fmax(y1, q.y);
    }
    std::vector<Point> grid;
    for (int i = 0; x0 + i * step <= x1 + 1e-9; ++i)
        for (int j = 0; y0 + j * step <= y1 + 1e-9; ++j)
            grid.push_back({x0 + i * step, y0 + j * step});
    std::printf("corners within %.1f to %.1f degrees, aspect limit %.2f, grid %.3f mm; the corner's own"
                " element is at least %.2f\n",
                b.least, b.widest, b.limit, step, distance(n[0], n[1]) / distance(n[1], n[2]));
    const double three = three_elements(b, grid, n[0], n[1], n[2], n[3], n[4]);
    const double four = hexagon(b, grid, n[0], n[1], n[2], n[3], n[4], n[5]);
    auto say = [&](const char* what, double v) {
        if (v == 0.0)
            std::printf("%s: no placement\n", what);
        else
            std::printf("%s: best worst aspect ratio %.2f%s\n", what, v,
                        v <= b.limit ? "" : " (above the limit)");
    };
    say("three elements at the corner", three);
    say("four elements in the hexagon", four);
    return 0;
}
