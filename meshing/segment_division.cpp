// Division of one boundary segment, straight or arc, into nodes and front edges whose lengths follow the
// size field; the sides of a thin layer are divided like the side they face, its ends get one edge.
#include "meshing/boundary.h"

#include "meshing/mesher_status.h"

#include <cmath>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::mesher {
namespace {

// Outcome of one step of a division: go on, stop the attempt (MESHER_OVERFLOW set) or refuse the call.
enum class Step { Go, Overflow, Refuse };

// Adds the boundary edge a-b (tag 1) after the edges made so far. An entry refused by a full table, or an
// edge whose two ends fall on one node, stops the attempt as an overflow; an edge that exists already
// means two loops run the same side the same way.
Step add_edge(int a, int b) {
    if (a == 0 || b == 0 || MESHER_OVERFLOW != 0) return Step::Overflow;
    if (a == b) {
        MESHER_OVERFLOW = 1;
        return Step::Overflow;
    }
    int created = 0;
    const int e = FIND_OR_ADD_EDGE(a, b, 1, created);
    if (e == 0) return Step::Overflow;
    return created == 1 ? Step::Go : Step::Refuse;
}

int result_of(Step step) {
    return step == Step::Refuse ? MESHER_INVALID_INPUT : MESHER_OK;
}

// A chain of nodes from the node at `first`: each call adds the node at (x, y) and the edge to it.
class Chain {
  public:
    Chain(double x, double y) : last_(FIND_OR_ADD_NODE(x, y)) {
        if (last_ == 0) step_ = Step::Overflow;
    }
    bool to(double x, double y) {
        if (step_ != Step::Go) return false;
        const int node = FIND_OR_ADD_NODE(x, y);
        step_ = add_edge(last_, node);
        last_ = node;
        return step_ == Step::Go;
    }
    Step step() const { return step_; }

  private:
    int last_;
    Step step_ = Step::Go;
};

int finish(int s, int first_edge, const Chain& chain) {
    BoundarySegment& rec = BOUNDARY_SEGMENTS(s);
    rec.first_edge = first_edge;
    rec.last_edge = MESHER_EDGES.count();
    return result_of(chain.step());
}

// The weights w = 1 / size of the SEGMENT_SAMPLES + 1 samples of a segment, written over their sizes
// (with `floor`, a size below 1e-6 in magnitude counts as 1e-6), and their integral over the samples h
// apart, summed in the samples' order. One pass: the divisions overlap the chain of additions.
double weights_and_integral(std::vector<double>& g, double h, bool floor) {
    double integral = 0.0;
    std::size_t k = 0;
    const std::size_t n = g.size();
    // Through a pointer of its own: the vector stores would otherwise make the compiler read the vector's
    // data pointer again at every step.
    double* const d = g.data();
#if defined(__SSE2__)
    const __m128d one = _mm_set1_pd(1.0), least = _mm_set1_pd(1e-6), sign = _mm_set1_pd(-0.0);
    const __m128d step = _mm_set1_pd(h);
    for (; k + 1 < n; k += 2) {
        __m128d v = _mm_loadu_pd(d + k);
        if (floor) {
            const __m128d small = _mm_cmplt_pd(_mm_andnot_pd(sign, v), least);
            v = _mm_or_pd(_mm_andnot_pd(small, v), _mm_and_pd(small, least));
        }
        const __m128d w = _mm_div_pd(one, v);
        _mm_storeu_pd(d + k, w);
        double part[2];
        _mm_storeu_pd(part, _mm_mul_pd(w, step));
        integral += part[0];
        integral += part[1];
    }
#endif
    for (; k < n; ++k) {
        if (floor && std::fabs(d[k]) < 1e-6) d[k] = 1e-6;
        d[k] = 1.0 / d[k];
        integral += d[k] * h;
    }
    return integral;
}

// The node positions (as lengths from the start) of a segment of length L whose size field gives the
// sizes `w` at its SEGMENT_SAMPLES + 1 samples (turned into weights 1 / size, see weights_and_integral):
// about I = ∫ w elements, an odd division count of at least 3, the positions placed where the integral
// has grown by I / N, rescaled to end at L.
std::vector<double> place_positions(double length, std::vector<double>& w, bool floor) {
    const double h = length / SEGMENT_SAMPLES;
    const double integral = weights_and_integral(w, h, floor);
    int divisions = static_cast<int>(integral + 1.0);
    if (divisions < 3) divisions = 3;
    if (divisions % 2 == 0) divisions += 1;
    const double spacing = integral / divisions;
    // For a spacing above 0, c / spacing > 1 exactly when c > spacing: a quotient above 1 is at least
    // 1 + ulp(spacing) / spacing before rounding, which is more than half the step from 1 to the next
    // double, so it never rounds down to 1. Any other spacing keeps the division.
    // The loop is made twice, with each test, so that neither asks which at every sample.
    std::vector<double> positions;
    const double* const weight = w.data();
    auto place = [&]<bool Positive>() {
        double sum = 0.0;
        for (int k = 0; k < SEGMENT_SAMPLES; ++k) {
            const double c = (weight[k] + weight[k + 1]) * h / 2.0;
            sum += c;
            if (Positive ? c > spacing : c / spacing > 1.0) {
                const int j = static_cast<int>(c / spacing + 0.5);
                for (int i = 1; i <= j; ++i)
                    positions.push_back(k * h + i * h / j);
                sum = 0.0;
            } else if (sum >= spacing) {
                positions.push_back((k + 1) * h);
                sum = 0.0;
            }
        }
    };
    if (spacing > 0.0)
        place.template operator()<true>();
    else
        place.template operator()<false>();
    if (positions.empty()) positions.push_back(length);
    const double excess = positions.back() - length;
    double previous = 0.0;
    double running = 0.0;
    for (double& p : positions) {
        const double d = p - previous;
        previous = p;
        running += d - excess * d / length;
        p = running;
    }
    positions.back() = length;
    return positions;
}

struct Circle {
    double cx = 0.0, cy = 0.0, r = 0.0;
    bool ok = false;
};

Circle circle_through(double ax, double ay, double bx, double by, double cx, double cy) {
    Circle c;
    const double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (d == 0.0) return c;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    c.cx = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    c.cy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    c.r = std::hypot(ax - c.cx, ay - c.cy);
    c.ok = std::isfinite(c.cx) && std::isfinite(c.cy) && c.r > 0.0;
    return c;
}

// The facing segment of segment m on the other long side of a thin layer (ends a, b; n segments).
int facing_segment(int m, int a, int b, int n) {
    int f = m < a ? (a - 1) + a - 1 - m : 2 * b - 2 - m;
    while (f < 1)
        f += n;
    while (f > n)
        f -= n;
    return f;
}

// The first of records 1 .. s-1 that is record r run the other way; 0 none.
int reversed_record(const BoundarySegment& r, int s) {
    for (int i = 1; i < s; ++i) {
        const BoundarySegment& g = BOUNDARY_SEGMENTS(i);
        if (runs_reversed(g, r)) return i;
    }
    return 0;
}

double node_distance(int node, double x, double y) {
    return std::hypot(MESHER_NODES(node).x - x, MESHER_NODES(node).y - y);
}

// Thin-layer context of segment m of an object: 0 none, 1 an end segment, 2 a long side with its facing
// record (`facing`, in this object's records) and facing segment number.
struct LayerCase {
    int kind = 0;
    int facing_record = 0;
    int facing_segment = 0;
};

LayerCase layer_case(int s, int m, int object) {
    LayerCase c;
    if (!THIN_LAYERS.in_use(object) || !GEO_OBJECTS.in_use(object)) return c;
    const ThinLayer& l = THIN_LAYERS(object);
    if (l.flag != 1) return c;
    const int n = GEO_OBJECTS(object).point_count();
    if (n < 1) return c;
    const int before_a = l.a == 1 ? n : l.a - 1;
    if (m == before_a || m == l.b - 1) {
        c.kind = 1;
        return c;
    }
    c.kind = 2;
    c.facing_segment = facing_segment(m, l.a, l.b, n);
    c.facing_record = s - m + c.facing_segment;
    return c;
}

} // namespace

namespace {

// The samples of one division: positions and sizes (then weights) of its SEGMENT_SAMPLES + 1 points.
// Every entry is written before it is read, so the storage is kept from one segment to the next instead
// of being allocated and zeroed for each (three times 8001 doubles).
struct Samples {
    std::vector<double> w, xs, ys;
};
Samples& samples() {
    static Samples s;
    s.w.resize(SEGMENT_SAMPLES + 1);
    s.xs.resize(SEGMENT_SAMPLES + 1);
    s.ys.resize(SEGMENT_SAMPLES + 1);
    return s;
}

} // namespace

int DIVIDE_LINE_SEGMENT(int s, double x1, double y1, double x2, double y2, int m, int object) {
    const int first_edge = MESHER_EDGES.count() + 1;
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (!(length > 0.0)) return MESHER_INVALID_INPUT;
    const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
    Chain chain(x1, y1);
    const LayerCase layer = layer_case(s, m, object);
    if (layer.kind == 1) {
        chain.to(x2, y2);
        return finish(s, first_edge, chain);
    }
    if (layer.kind == 2 && BOUNDARY_SEGMENTS.in_use(layer.facing_record)) {
        const BoundarySegment& f = BOUNDARY_SEGMENTS(layer.facing_record);
        if (layer.facing_segment <= m) {
            // Divided already: mirror its nodes in proportion to the lengths.
            const double span = std::hypot(f.end_x - f.start_x, f.end_y - f.start_y);
            if (!(span > 0.0)) return MESHER_INVALID_INPUT;
            for (int e = f.last_edge; e > f.first_edge && chain.step() == Step::Go; --e) {
                const double t = length * (node_distance(MESHER_EDGES(e).from_node, f.end_x, f.end_y) / span);
                chain.to(x1 + t * ux, y1 + t * uy);
            }
            chain.to(x2, y2);
            return finish(s, first_edge, chain);
        }
        // Not yet divided here, but perhaps by the neighbour that shares it.
        const int g_index = reversed_record(f, s);
        if (g_index != 0) {
            const BoundarySegment& g = BOUNDARY_SEGMENTS(g_index);
            const double span = std::hypot(g.start_x - g.end_x, g.start_y - g.end_y);
            if (!(span > 0.0)) return MESHER_INVALID_INPUT;
            for (int e = g.first_edge; e < g.last_edge && chain.step() == Step::Go; ++e) {
                const double t =
                    length * (node_distance(MESHER_EDGES(e).to_node, g.start_x, g.start_y) / span);
                chain.to(x1 + t * ux, y1 + t * uy);
            }
            chain.to(x2, y2);
            return finish(s, first_edge, chain);
        }
    }
    const double h = length / SEGMENT_SAMPLES;
    Samples& sample = samples();
    std::vector<double>&w = sample.w, &xs = sample.xs, &ys = sample.ys;
    for (int k = 0; k <= SEGMENT_SAMPLES; ++k) {
        const double t = k * h;
        xs[static_cast<std::size_t>(k)] = x1 + t * ux;
        ys[static_cast<std::size_t>(k)] = y1 + t * uy;
    }
    const double inputs[6] = {x1, y1, x2, y2, 0.0, 0.0};
    kept_element_sizes(2 * s, inputs, xs.data(), ys.data(), SEGMENT_SAMPLES + 1, w.data());
    for (double p : place_positions(length, w, true))
        if (!chain.to(x1 + p * ux, y1 + p * uy)) break;
    return finish(s, first_edge, chain);
}

int DIVIDE_ARC_SEGMENT(int s, const double start[2], const double middle[2], const double end[2], int m,
                       int object) {
    const Circle c = circle_through(start[0], start[1], middle[0], middle[1], end[0], end[1]);
    // Three points on one line (a sagitta lost to the file's rounding) are a straight segment.
    if (!c.ok) return DIVIDE_LINE_SEGMENT(s, start[0], start[1], end[0], end[1], m, object);
    const int first_edge = MESHER_EDGES.count() + 1;
    Chain chain(start[0], start[1]);
    const LayerCase layer = layer_case(s, m, object);
    if (layer.kind == 1) {
        chain.to(end[0], end[1]);
        return finish(s, first_edge, chain);
    }
    if (layer.kind == 2 && layer.facing_segment <= m && BOUNDARY_SEGMENTS.in_use(layer.facing_record) &&
        BOUNDARY_SEGMENTS(layer.facing_record).kind == 2) {
        // Carry the facing arc's nodes over by their angle about its centre.
        const BoundarySegment& f = BOUNDARY_SEGMENTS(layer.facing_record);
        const Circle fc = circle_through(f.start_x, f.start_y, f.middle_x, f.middle_y, f.end_x, f.end_y);
        if (fc.ok) {
            for (int e = f.last_edge; e > f.first_edge && chain.step() == Step::Go; --e) {
                const MeshNode& n = MESHER_NODES(MESHER_EDGES(e).from_node);
                const double phi = DIRECTION_ANGLE(fc.cx, fc.cy, n.x, n.y);
                chain.to(c.cx + c.r * std::cos(phi), c.cy + c.r * std::sin(phi));
            }
            chain.to(end[0], end[1]);
            return finish(s, first_edge, chain);
        }
    }
    const double ts = DIRECTION_ANGLE(c.cx, c.cy, start[0], start[1]);
    const double tm = DIRECTION_ANGLE(c.cx, c.cy, middle[0], middle[1]);
    const double te = DIRECTION_ANGLE(c.cx, c.cy, end[0], end[1]);
    double sigma = 0.0;
    if ((ts < tm && tm < te) || (tm < te && te < ts) || (te < ts && ts < tm))
        sigma = 1.0;
    else if ((ts < te && te < tm) || (tm < ts && ts < te) || (te < tm && tm < ts))
        sigma = -1.0;
    else {
        // Two of the angles equal: the turn of start, middle, end decides.
        const double cross =
            (middle[0] - start[0]) * (end[1] - start[1]) - (middle[1] - start[1]) * (end[0] - start[0]);
        sigma = cross > 0.0 ? 1.0 : -1.0;
    }
    const double two_pi = 2.0 * std::numbers::pi;
    const double sweep = std::fabs(te - ts);
    const double arc = c.r * std::min(sweep, std::fabs(two_pi - sweep));
    if (!(arc > 0.0)) return MESHER_INVALID_INPUT;
    const double h = arc / SEGMENT_SAMPLES;
    Samples& sample = samples();
    std::vector<double>&w = sample.w, &xs = sample.xs, &ys = sample.ys;
    for (int k = 0; k <= SEGMENT_SAMPLES; ++k) {
        const double phi = ts + sigma * (k * h) / c.r;
        xs[static_cast<std::size_t>(k)] = c.cx + c.r * std::cos(phi);
        ys[static_cast<std::size_t>(k)] = c.cy + c.r * std::sin(phi);
    }
    const double inputs[6] = {start[0], start[1], middle[0], middle[1], end[0], end[1]};
    kept_element_sizes(2 * s + 1, inputs, xs.data(), ys.data(), SEGMENT_SAMPLES + 1, w.data());
    const std::vector<double> positions = place_positions(arc, w, false);
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        const double phi = ts + sigma * positions[i] / c.r;
        if (!chain.to(c.cx + c.r * std::cos(phi), c.cy + c.r * std::sin(phi))) break;
    }
    chain.to(end[0], end[1]);
    return finish(s, first_edge, chain);
}

} // namespace kv::mesher
