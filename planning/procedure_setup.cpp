#include "planning/procedure_setup.h"

#include "platform/ask/ask.h"
#include "results/splash.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

constexpr double TINY = 1e-6;
constexpr double HIGH_VALUE = 999.9999;

bool ask_high(const char* caption, const char* what, const char* unit) {
    const std::string text =
        std::string("The given weld ") + what + " seems too high.  \nPlease notice that the unit of weld " +
        what + " is \"" + unit + "\".            \n\nDo you still want to continue with such a high weld " +
        what + "?\t     ";
    return message_box(caption, text, BoxButtons::YesNo, BoxIcon::Warning, BoxAnswer::No) == BoxAnswer::Yes;
}

} // namespace

Selection pulse_selection(SimControl& sim, PulseRangeKind kind) {
    auto& r = sim.PROCEDURE_PULSE_RANGES;
    return {r(RANGE_FROM, kind), r(RANGE_TO, kind), r(RANGE_REFERENCE, kind)};
}

void normalise_selection(Selection s, int limit) {
    const int top = std::max(limit, 1);
    s.first = std::clamp(s.first, 1, top);
    s.last = std::clamp(s.last, 1, top);
    s.reference = std::min(std::max(s.reference, s.first), s.last);
}

bool enter_first(Selection s, int upper, int value) {
    s.first = std::clamp(value, 1, std::max(upper, 1));
    if (s.first <= s.reference) return false;
    s.reference = s.first;
    return true;
}

bool enter_last(Selection s, int limit, int value) {
    s.last = std::max(std::min(value, std::max(limit, 1)), s.first);
    if (s.last >= s.reference) return false;
    s.reference = s.last;
    return true;
}

void enter_reference(Selection s, int limit, int value) {
    s.reference = std::min(std::max(std::min(value, std::max(limit, 1)), s.first), s.last);
}

int series_count(const ProcedureRange& r, double step) {
    // Held in double until it is known to fit: a tiny step over a wide span counts past any int.
    const double n = std::trunc((r.end - r.start) / step + TINY);
    return static_cast<int>(std::clamp(n, 0.0, 1e6)) + 1;
}

void normalise_series(ProcedureRange& r) {
    if (r.start > r.end) std::swap(r.start, r.end);
    r.step = std::max(r.step, RANGE_MIN_STEP);
    const int n = series_count(r, r.step);
    if (n <= RANGE_POINT_LIMIT) {
        r.count = n;
        return;
    }
    r.count = RANGE_POINT_LIMIT;
    r.step = (r.end - r.start) / RANGE_POINT_LIMIT;
}

void spread_series(ProcedureRange& r) {
    normalise_series(r);
    const double span = r.end - r.start;
    r.step = r.count > 1 ? span / (r.count - 1) : span;
}

void close_series(ProcedureRange& r) {
    const double span = r.end - r.start;
    r.count = std::clamp(r.count, 1, RANGE_POINT_LIMIT);
    r.step = std::max(std::fabs(r.count > 1 ? span / (r.count - 1) : span), RANGE_MIN_STEP);
}

void enter_step(ProcedureRange& r, double step) {
    r.step = std::max(step, RANGE_MIN_STEP);
    r.count = series_count(r, r.step);
}

bool find_outer_sheets(OuterSheets& sheets) {
    const ObjectModel& m = OBJECT_MODEL;
    const int objects = std::clamp(m.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    double high = 0.0, low = 0.0;
    sheets = {};
    for (int i = 1; i <= objects; ++i) {
        if (m.OBJECT_KIND(i) != 2) continue;
        const int points = std::clamp(m.OUTLINE_POINT_COUNT(i), 0, OUTLINE_POINT_CAPACITY);
        for (int j = 1; j <= points; ++j) {
            const double y = m.OBJECT_OUTLINES(j, i).y;
            // A level held by two objects stays with the first.
            if (sheets.top == 0 || y > high) {
                sheets.top = i;
                high = y;
            }
            if (sheets.bottom == 0 || y < low) {
                sheets.bottom = i;
                low = y;
            }
        }
    }
    if (sheets.top == 0) return false;
    auto height = [&](int i) {
        double lo = m.OBJECT_OUTLINES(1, i).y, hi = lo;
        for (int j = 2; j <= std::clamp(m.OUTLINE_POINT_COUNT(i), 0, OUTLINE_POINT_CAPACITY); ++j) {
            lo = std::min(lo, m.OBJECT_OUTLINES(j, i).y);
            hi = std::max(hi, m.OBJECT_OUTLINES(j, i).y);
        }
        return hi - lo;
    };
    sheets.t_top = height(sheets.top);
    sheets.t_bottom = height(sheets.bottom);
    return true;
}

bool combined_thickness(double t1, double t2, double& r) {
    const double squares = t1 * t1 + t2 * t2;
    if (!(squares > TINY * TINY) || !std::isfinite(squares)) return false;
    r = (t1 + t2) * t1 * t2 / squares;
    return true;
}

void apply_nugget_defaults(SimControl& sim, int criterion, double face) {
    OuterSheets o;
    double r = 0.0;
    if (!find_outer_sheets(o) || !combined_thickness(o.t_top, o.t_bottom, r) || r < 0.0) return;
    auto& p = sim.PROCEDURE_PARAMETERS;
    if (criterion == 2) {
        auto replace = [r](double& v, double factor) {
            if (v < TINY || v > r - TINY) v = factor * r;
        };
        replace(p.nugget_min_diameter, 0.35);
        replace(p.nugget_min_height, 0.5);
        replace(p.nugget_max_diameter, 0.7);
        return;
    }
    const double s = std::min(face / 3.0, std::sqrt(r));
    if (s > p.nugget_min_diameter) p.nugget_min_diameter = 3.5 * s;
    if (s > p.nugget_min_height) p.nugget_min_height = 5.0 * s;
    if (s > p.nugget_max_diameter) p.nugget_max_diameter = 6.5 * s;
}

void apply_target_default(SimControl& sim, int criterion) {
    OuterSheets o;
    if (!find_outer_sheets(o)) return;
    const double t = std::min(o.t_top, o.t_bottom);
    if (!(t > TINY)) return;
    double& target = sim.PROCEDURE_PARAMETERS.verification_size;
    if (criterion == 2) {
        if (target < TINY || target > t - TINY) target = 0.5 * t;
        return;
    }
    if (std::sqrt(t) > target) target = 5.0 * std::sqrt(t);
}

const char* nugget_range_label(int criterion) {
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    if (criterion == 2) return german ? "Bandbreite des Eindringtiefe:" : "Range of weld nugget height:";
    return german ? "Bandbreite des Schweißlinsendurchmessers:" : "Range of weld nugget diameter:";
}

void apply_opening_nugget_defaults() {
    const int criterion = SIM_CONTROL.NUGGET_TARGET.measure;
    double contact = 0.0, face = 0.0, shoulder = 0.0;
    if (criterion != 2) MEASURE_WELD_GEOMETRY(contact, face, shoulder);
    apply_nugget_defaults(SIM_CONTROL, criterion, face);
}

bool confirm_high_current(double value, bool capacitor_discharge, int32_t& confirmed) {
    if (value <= HIGH_VALUE || capacitor_discharge || confirmed != 0) return true;
    if (!ask_high("Weld Current Settings", "current", "kA")) return false;
    confirmed = 1;
    return true;
}

bool confirm_high_force(double value, int force_unit, int32_t& confirmed) {
    if (force_unit != FORCE_UNIT_KN || value <= HIGH_VALUE || confirmed != 0) return true;
    if (!ask_high("Weld Force Settings", "force", "kN")) return false;
    confirmed = 1;
    return true;
}

} // namespace kv
