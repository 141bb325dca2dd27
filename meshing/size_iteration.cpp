// The size iteration of QMESHING over the attempts of a SizeAttempts.
#include "meshing/size_iteration.h"

#include "meshing/mesher_status.h"
#include "meshing/paving.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kv::mesher {

namespace {

// Node counts of the brackets and the acceptance (exact).
constexpr int NODE_BRACKET = 5400;
constexpr int NODE_BAND_LOW = 5201;
constexpr int NODE_BAND_HIGH = 5499;
constexpr int NODE_TARGET = 5500;
constexpr int NODE_SECANT_TARGET = 5600;
constexpr int BEST_ELEMENT_LIMIT = 5150;
// 5500 × 1.15 × the single-precision 1.062.
constexpr double NODE_GOLDEN_TARGET = 6717.150229215622;

const double RAISE = f32(1.01);
const double COARSEN = f32(1.15);
const double BAND_LOW = f32(-0.03);
const double BAND_HIGH = f32(0.05);
const double GOLDEN = f32(0.618);
const double GOLDEN_SHORT = f32(0.382);
const double TENTH = f32(0.1);
const double MIN_STEP = f32(0.01);
const double TARGET_OVERSHOOT = f32(1.062);

double sign(double v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

double relative_error(int value, int target) {
    return static_cast<double>(static_cast<float>(value - target) / static_cast<float>(target));
}

struct State {
    double f = 1.0;
    int it = 1;
    int elo = 5150, nlo = 5500;
    double flo = 0.0;
    int ehi = 0;
    double fhi = 1e11;
    int nhi = 0;
    double fno = 1e11;
    double ebest = 1e10, fbest = 0.0;
    double eprev = 0.0;
    double flast = 0.0, fprev = 0.0;
    bool final_pass = false;
    // The factors nearest the band whose counts as written lay below it (wlo) and above it (whi), and
    // whether the iteration halves the interval between them.
    double wlo = 0.0, whi = 1e11;
    bool bisect = false;
    // Progress (see stalled below): the overflows since the last filled attempt, the lower bracket FLO
    // when a filled attempt last followed a run of them, and the factor and paved counts of the last
    // attempt whose finished mesh was refused.
    int overflow_run = 0;
    double run_low = 1e11;  // the smallest factor of the current run of overflows
    double swept_low = 0.0; // that of the last wide run, while no filled attempt has followed its return
    double return_flo = 0.0;
    double refused_f = 0.0, refused_overflow = 0.0; // and the factor of an overflow right after it
    bool after_refusal = false;
    int refused_ne = -1, refused_nn = -1;
    std::vector<double> refused; // the factors of every refused finished mesh
    bool stalled = false;
    // The last filled attempt and the one before it (factor and paved elements), from which the
    // learned step reads how the count grows with the factor.
    double f_filled = 0.0, f_filled_before = 0.0;
    int ne_filled = 0, ne_filled_before = 0;
    int nn_filled = 0, nn_filled_before = 0;
    // The paved counts (elements, nodes) of the filled attempts that stepped on.
    std::vector<std::pair<int, int>> stepped;
    // Every filled attempt: its factor and paved elements, from which the upper bracket is taken anew
    // where the count turns out not to grow with the factor.
    struct Paved {
        double f;
        int ne;
    };
    std::vector<Paved> paved;
};

// The iteration has stopped making progress. Two cycles can repeat until the attempts run out, each
// attempt paving to the node limit:
// - paving that runs away over a wide range of factors: a step up from a filled attempt below the count
//   aimed at overflows, and the coarsening needs more than one step (15 %) to come back down to a filled
//   attempt. A paving whose count grows with the factor cannot do that: one coarsening below an overflow
//   at the node limit its count lies close enough to the aim that the next step up is a short one. So
//   after such a wide return, with no filled attempt above the aim to bracket the step, the iteration
//   has made no progress when the next attempt overflows again at or above the lowest factor of the run
//   it came down through (the coarsening would sweep the same factors again), or when a later wide
//   return finds the lower bracket FLO no higher, by more than the 1 % raise, than the return before it.
//   A narrow window of runaway factors is passed by one coarsening and never counts.
// - a finished mesh that is refused and raised by 1 %, where the raise gives the same mesh, or overflows
//   and the steps back come to a refusal again between the last refused factor and that overflow, or
//   the steps come back to a factor refused before: an attempt is the same at the same factor, so a run
//   of refusals raised by 1 % each that a fallback of step L took back to its start repeats as it was;
//   and in any case the REFUSAL_LIMIT-th refusal of the call.
// Either ends the iteration as running out of attempts does.
void note_return(State& s, const AttemptOutcome& out, bool filled) {
    if (std::exchange(s.after_refusal, false) && out.overflow != 0) s.refused_overflow = s.f;
    if (out.overflow != 0) {
        if (s.swept_low > 0.0 && s.f >= s.swept_low) s.stalled = true;
        s.swept_low = 0.0;
        ++s.overflow_run;
        s.run_low = std::min(s.run_low, s.f);
        return;
    }
    if (!filled) return;
    const bool wide = s.overflow_run >= 2;
    const double low = s.run_low;
    s.overflow_run = 0;
    s.run_low = 1e11;
    s.swept_low = 0.0;
    if (!wide || s.fhi < 1e11) return;
    s.swept_low = low;
    if (s.return_flo > 0.0 && s.flo <= s.return_flo * RAISE) s.stalled = true;
    s.return_flo = s.flo;
}

void note_refused(State& s, const AttemptOutcome& out) {
    const bool same_mesh = out.elements == s.refused_ne && out.nodes == s.refused_nn;
    const bool came_back = s.refused_overflow > 0.0 && s.f >= s.refused_f && s.f < s.refused_overflow;
    const bool again = std::any_of(s.refused.begin(), s.refused.end(),
                                   [&](double f) { return std::fabs(f - s.f) <= 1e-12 * s.f; });
    if (same_mesh || came_back || again) s.stalled = true;
    s.refused.push_back(s.f);
    if (static_cast<int>(s.refused.size()) >= REFUSAL_LIMIT) s.stalled = true;
    s.refused_f = s.f;
    s.refused_overflow = 0.0;
    s.after_refusal = true;
    s.refused_ne = out.elements;
    s.refused_nn = out.nodes;
}

// The written bracket is halved until its ends lie this close (relative); a narrower window of factors
// that writes a count inside the band is below what the paving resolves.
const double BISECT_WIDTH = 1e-4;

// Keeps the factor of an attempt written outside the band of `target` as an end of the written bracket.
void note_written(State& s, int written, int target) {
    if (written <= 0) return;
    const double e = relative_error(written, target);
    if (e < BAND_LOW && s.f > s.wlo) s.wlo = s.f;
    if (e > BAND_HIGH && s.f < s.whi) s.whi = s.f;
}

// The golden multiplier of the factor from the element error e and the relative gap g to the count
// aimed at: 1 + c |e| sign(g) |g|^a, the step shorter the nearer the count.
double element_step(double e, double g) {
    const double ae = std::fabs(e);
    const double c = ae < TENTH ? GOLDEN_SHORT : GOLDEN;
    const double a = ae < GOLDEN_SHORT ? GOLDEN : GOLDEN_SHORT;
    return 1.0 + c * ae * sign(g) * std::pow(std::fabs(g), a);
}

// Step Q: the golden step from the element error, or from the node count when that is nearer its limit.
double golden_factor(const State& s, double e, int ne, int nn, int target) {
    const double u = std::fabs(static_cast<double>(static_cast<float>(nn - NODE_TARGET) / 5500.0f));
    double m = 1.0;
    if (u >= std::fabs(GOLDEN * e)) {
        m = element_step(e, (TARGET_OVERSHOOT * target - ne) / ne);
    } else {
        const double h = (NODE_GOLDEN_TARGET - nn) / nn;
        const double c = u < TENTH ? GOLDEN : 1.0;
        const double a = u < GOLDEN_SHORT ? GOLDEN : GOLDEN_SHORT;
        m = 1.0 + c * u * sign(h) * std::pow(std::fabs(h), a);
    }
    return s.f * std::max(MIN_STEP, m);
}

double secant_factor(const State& s, int target) {
    return s.fhi - (s.ehi - target) * (s.fhi - s.flo) / (s.ehi - s.elo);
}

// Paved counts aimed at by the learned step: a little above the middle of the band, so that what the
// clean-up removes (up to 3 % of the paved elements) still leaves the count written inside it, and for
// the nodes the middle of the node band.
const double LEARNED_AIM = f32(1.025);
constexpr double LEARNED_NODE_AIM = 5350.0;
// The exponent of the local power law is bounded: the paved count of a whole outline grows with at most
// the square of the factor where the sizes scale alike everywhere, and a flat stretch of the count,
// which would give an exponent near zero and an unbounded step, is passed as though it grew linearly.
constexpr double LEARNED_EXPONENT_LOW = 1.0, LEARNED_EXPONENT_HIGH = 2.0;
// The learned step is taken from a count of at least a quarter of the count aimed at: a paving of a few
// elements, or one far below the aim, says little about the growth near the band, and there the golden
// steps, bounded by the error, go on.
constexpr int LEARNED_REACH = 4;
// Two filled attempts teach the growth only when their factors lie at least this far apart (relative);
// nearer ones differ mostly by the paving's wobble.
const double LEARNED_SPACING = f32(0.01);

// The paved count as the part the boundary sets and the part the area sets, n = a + b f^2 (every boundary
// segment keeps at least its divisions, however coarse the sizes, while the interior grows with the
// square of the factor), through two attempts (f0, n0) and (f1, n1). boundary_share is a, or -1 where
// the two do not fit the model: a count that does not grow between them (b <= 0), or one that grows
// faster than the square (a < 0), which the power law below bounds instead.
double boundary_share(double f0, int n0, double f1, int n1) {
    const double b = (n1 - n0) / (f1 * f1 - f0 * f0);
    const double a = n1 - b * f1 * f1;
    return std::isfinite(b) && b > 0.0 && a >= 0.0 ? a : -1.0;
}

// The factor at which that model gives the count `want` (above its boundary share).
double area_share_factor(double f0, int n0, double f1, int n1, double want) {
    const double b = (n1 - n0) / (f1 * f1 - f0 * f0);
    return std::sqrt((want - (n1 - b * f1 * f1)) / b);
}

// The learned step in place of the golden step Q below the node bracket, without a bracket of the
// count: the count of the last two filled attempts as a power of the factor, n ~ f^p, solved for the
// count aimed at; with one filled attempt so far, or two whose factors lie too near, the square law. The
// golden steps are short near the band (a count 4 % below it moves the factor by 0.4 %) and crawled up
// to it from below in 9 to 13 attempts on the standard tasks; this step reaches it in one or two, and
// once an attempt lies above the count aimed at the secant between the brackets takes over. 0 (the golden
// step) when the attempt paved less than a quarter of the count aimed at.
double learned_factor(const State& s, int ne, int nn, int aim) {
    if (ne <= 0 || nn <= 0 || LEARNED_REACH * ne < aim) return 0.0;
    double p = LEARNED_EXPONENT_HIGH;
    const double ratio = s.f_filled_before > 0.0 ? s.f / s.f_filled_before : 1.0;
    const bool spaced = s.ne_filled_before > 0 && std::fabs(ratio - 1.0) >= LEARNED_SPACING;
    bool flat = false;
    if (spaced) {
        const double learned = std::log(static_cast<double>(ne) / s.ne_filled_before) / std::log(ratio);
        flat = learned < LEARNED_EXPONENT_LOW;
        if (std::isfinite(learned)) p = std::clamp(learned, LEARNED_EXPONENT_LOW, LEARNED_EXPONENT_HIGH);
    }
    const double by_nodes = static_cast<double>(ne) * LEARNED_NODE_AIM / nn;
    const double want = std::min(LEARNED_AIM * aim, by_nodes);
    const double boundary = flat ? boundary_share(s.f_filled_before, s.ne_filled_before, s.f, ne) : -1.0;
    double next = s.f * std::pow(want / ne, 1.0 / p);
    if (boundary >= 0.0 && want > boundary)
        next = std::min(next, area_share_factor(s.f_filled_before, s.ne_filled_before, s.f, ne, want));
    // Aimed at the node band from a count near it (at least half of it), the step goes at most halfway
    // to the smallest factor known to fill the node table, which the node count need not foretell (a
    // paving that runs away near the limit). An overflow says nothing about the factors above it when
    // the elements decide, or far below the limit: a paving that ran away there is passed, or ends the
    // iteration by the stall rule.
    if (by_nodes < LEARNED_AIM * aim && s.fno > s.f && 2 * nn >= NODE_BAND_LOW)
        return std::min(next, 0.5 * (s.f + s.fno));
    return next;
}

// The band cannot be met, whatever the steps that follow, when
// - a coarsening by a step or more (15 %) left a count above the band as it was, elements and nodes:
//   every boundary segment is down to one division, and coarser sizes give the same mesh (the iteration
//   went on coarsening to a factor of 1e-40 until the attempts ran out); or
// - the factors of the two brackets, one filled below the count aimed at and one above it, lie as close
//   as the written bracket is ever halved, BISECT_WIDTH: the count jumps over the band there (an
//   outline of many short sides whose divisions go from one to two each at once).
// Either ends the iteration as running out of attempts does, and the best attempt is meshed once more.
bool out_of_reach(const State& s, double e, int ne, int nn, int aim) {
    const bool floor = e > BAND_HIGH && s.ne_filled_before > 0 && ne == s.ne_filled_before &&
                       nn == s.nn_filled_before && s.f_filled * COARSEN <= s.f_filled_before;
    const bool closed =
        s.elo < aim && aim < s.ehi && s.flo > 0.0 && s.fhi > s.flo && s.fhi - s.flo <= BISECT_WIDTH * s.flo;
    return floor || closed;
}

// The iteration circles: a filled attempt that steps on has the paved counts, elements and nodes, of
// two attempts that stepped on before it. The steps between counts that jump (from just below the band
// to above it as written, 167 and 193 elements on a wavy outline) alternated between the same meshes at
// factors a fraction of a per cent apart until the attempts ran out.
bool circling(State& s, int ne, int nn) {
    const auto seen = std::count(s.stepped.begin(), s.stepped.end(), std::pair{ne, nn});
    s.stepped.emplace_back(ne, nn);
    return seen >= 2;
}

// Step P; the golden step when no node bracket lies below.
double node_secant_factor(const State& s, double e, int ne, int nn, int target) {
    if (s.nhi > s.nlo) return s.fno - (s.nhi - NODE_SECANT_TARGET) * (s.fno - s.flo) / (s.nhi - s.nlo);
    return golden_factor(s, e, ne, nn, target);
}

enum class Acceptance { Finished, Raised, Unsound, Rejected };
// Why an attempt is taken: its paved count lies in the band, a little above it, or it is taken as it is
// (the node limit reached first, the final pass).
enum class Taken { Band, Above, AsItIs };

// The clean-up removes a few per cent of the paved elements; a paved count up to this error above the
// band can still be written inside it.
const double ABOVE_BAND = f32(0.17);

// An attempt accepted on its paved count is judged by what is written: it is cleaned up, and the written
// count must lie in the band of `target`. The share the clean-up removes is not the same from one factor
// to the next (a few badly connected nodes at one size, a whole row of repairs at another), so when an
// attempt accepted for the band is written outside the band of `target`, the count aimed at is set anew
// from this attempt's share, target x paved / written (at most TARGET_RAISE_LIMIT times in one call), and
// the caller steps on: raised when the clean-up took the count below the band, lowered when an earlier
// raise carried the paving above it. Each new aim comes from `target`, never from the aim before it, so
// the shares of different attempts do not compound. Once the new aims are spent, or for an attempt paved
// above the count aimed at and not accepted for the band, a written count outside the band is Rejected;
// an attempt taken as it is (the node limit, the final pass) is finished whatever it is written as. r
// gets the written counts.
Acceptance accept_written(SizeAttempts& attempts, const AttemptOutcome& out, Taken taken, int target,
                          int& aim, SizeIterationReport& r) {
    AttemptOutcome written = out;
    const bool clean = attempts.clean(written);
    r.elements = written.elements;
    r.nodes = written.nodes;
    if (taken != Taken::AsItIs) {
        const double e = relative_error(written.elements, target);
        if (!clean || written.elements <= 0) {
            if (taken == Taken::Above) return Acceptance::Rejected;
        } else if (e < BAND_LOW || e > BAND_HIGH) {
            if (taken == Taken::Above || r.target_raises >= TARGET_RAISE_LIMIT) return Acceptance::Rejected;
            ++r.target_raises;
            const double share = static_cast<double>(out.elements) / written.elements;
            const int next = static_cast<int>(std::ceil(target * share));
            aim = e < BAND_LOW ? std::max(aim + 1, next) : std::min(aim - 1, next);
            return Acceptance::Raised;
        }
    }
    if (attempts.finish()) return Acceptance::Finished;
    ++r.unsound;
    return Acceptance::Unsound;
}

// The factor that takes `elements` to `aim` when the count grows with the square of the factor.
double area_factor(double f, int elements, int aim) {
    return elements > 0 ? f * std::sqrt(static_cast<double>(aim) / elements) : f;
}

// Step E: brackets, towards the count aimed at. Each count stays paired with the factor that gave it,
// and only a mesh that filled every region brackets the element count: the count where paving stopped
// on a full table says nothing about the factors above it. The last two filled attempts are kept for
// the learned step.
void note_brackets(State& s, bool filled, int ne, int nn, int aim) {
    const bool low = filled && ne < aim && nn < NODE_BRACKET && s.f >= s.flo;
    const bool high = filled && ne > aim && s.f <= s.fhi;
    if (low) {
        s.elo = ne;
        s.nlo = nn;
        s.flo = s.f;
    }
    if (high) {
        s.ehi = ne;
        s.fhi = s.f;
    }
    if (nn > NODE_BRACKET && s.f <= s.fno) {
        s.nhi = nn;
        s.fno = s.f;
    }
    if (filled && ne > 0) s.paved.push_back({s.f, ne});
    // The count is not monotone in the factor: a count below the aim at a factor above the upper bracket
    // (the paved count jumping from 2915 to 3352 within 0.15 % of the factor, then, past the jump, below
    // the aim raised by the clean-up's share). A secant between ends in that order points back into the
    // jump and gives the same factor again until the iteration circles. The upper end is taken anew: the
    // nearest filled attempt above the new lower one with a count above the aim, or none. (The lower end
    // stays where a count above the aim comes below it: it also carries the node count of the node
    // secant, and the fall-back steps below it.)
    if (low && s.fhi <= s.flo) {
        const State none;
        s.ehi = none.ehi;
        s.fhi = none.fhi;
        for (const State::Paved& p : s.paved)
            if (p.f > s.flo && p.ne > aim && p.f < s.fhi) {
                s.ehi = p.ne;
                s.fhi = p.f;
            }
    }
    if (filled && ne > 0) {
        s.f_filled_before = s.f_filled;
        s.ne_filled_before = s.ne_filled;
        s.nn_filled_before = s.nn_filled;
        s.f_filled = s.f;
        s.ne_filled = ne;
        s.nn_filled = nn;
    }
}

// Step I: not below the largest factor that filled with the count below the aim: the nodes ran out
// between the two, so the step halves that interval instead of sweeping the factors below it again (a
// target beyond the node limit alternated between an overflow and a fill under it until the stall rule
// ended the call). An interval that is down to the 1 % raise coarsens as before.
void step_past_overflow(State& s) {
    const double half = 0.5 * (s.flo + s.f);
    s.f = s.flo > 0.0 && half > s.flo * RAISE ? std::max(s.f / COARSEN, half) : s.f / COARSEN;
    ++s.it;
}

// The next attempt with the factor as it now stands.
void step_on(State& s) {
    ++s.it;
    s.fprev = s.flast;
    s.flast = s.f;
}

// Step L: a growing error falls back towards the factor before the last one. Not when the error grew by
// less than the lower width of the band and the fallback lies beyond the bracket on the side the count
// already passed (below FLO with the count still below the aim, above FHI with it above): the paved
// count wavers by a few elements from one factor to the next, and falling back there only alternates
// between two factors a fraction of a per cent apart on a flat stretch of the count, learning nothing,
// until the attempts run out. True when it fell back.
bool fall_back(State& s, double e, double eprev) {
    const double fallback = (9.0 * s.fprev + s.flast) / 10.0;
    const bool wavers =
        std::fabs(e - eprev) < -BAND_LOW && ((e < 0.0 && fallback < s.flo) || (e > 0.0 && fallback > s.fhi));
    if (!(e * eprev > 0.0 && std::fabs(e) > std::fabs(eprev) && std::fabs(s.fprev) > 1e-6 && !wavers))
        return false;
    s.f = fallback;
    step_on(s);
    return true;
}

// Step N for a paved count outside the band: the secant within the brackets, the node secant past the
// node bracket, the learned step, else the golden step.
double out_of_band_factor(const State& s, bool bracketed, double e, int ne, int nn, int aim) {
    if (bracketed) return secant_factor(s, aim);
    if (nn > NODE_BRACKET) return node_secant_factor(s, e, ne, nn, aim);
    if (const double learned = learned_factor(s, ne, nn, aim); learned > 0.0) return learned;
    return golden_factor(s, e, ne, nn, aim);
}

// Step F: the final pass stands only when it filled every region and is finished as written.
int end_final_pass(SizeAttempts& attempts, const State& s, const AttemptOutcome& out, bool filled, int target,
                   int aim, SizeIterationReport& r) {
    r.iterations = s.it;
    r.factor = s.f;
    r.final_pass = true;
    if (!filled || out.elements <= 0) return MESHER_MESH_FAILED;
    return accept_written(attempts, out, Taken::AsItIs, target, aim, r) == Acceptance::Finished
               ? MESHER_OK
               : MESHER_MESH_FAILED;
}

// Step K: the attempt nearest the count aimed at so far keeps its sizes, below BEST_ELEMENT_LIMIT.
void note_best(SizeAttempts& attempts, State& s, double e, int ne) {
    if (std::fabs(e) < std::fabs(s.ebest) && ne < BEST_ELEMENT_LIMIT) {
        s.ebest = e;
        s.fbest = s.f;
        attempts.save_best_sizes();
    }
}

} // namespace

int iteration_limit(int size_point_count) {
    return size_point_count >= 10 ? 150 : 100;
}

int run_size_iteration(SizeAttempts& attempts, int target, int itmax, SizeIterationReport* report) {
    SizeIterationReport local;
    SizeIterationReport& r = report != nullptr ? *report : local;
    r = SizeIterationReport{};
    if (target <= 0) return MESHER_INVALID_INPUT;
    State s;
    int aim = target; // the paved count aimed at (raised when the clean-up takes the written one below)
    int parity = 0;
    bool rescale = true; // step A before B; the final pass starts at B with the best sizes
    // Step G: out of attempts, the best attempt is meshed once more; false when none qualified (FBEST is
    // still 0 and no sizes of this call are the best ones).
    // The final pass is not run when the best attempt's finished mesh was refused already: an attempt
    // is the same at the same sizes, so it would be refused again (a hopeless outline paid one more
    // fill and finishing for the refusal it had).
    auto start_final_pass = [&]() {
        r.iterations = s.it;
        if (s.fbest <= 0.0) return false;
        if (std::any_of(s.refused.begin(), s.refused.end(),
                        [&](double f) { return std::fabs(f - s.fbest) <= 1e-12 * s.fbest; }))
            return false;
        s.f = s.fbest;
        attempts.restore_best_sizes();
        s.final_pass = true;
        rescale = false;
        return true;
    };
    for (;;) {
        if (s.stalled) {
            s.stalled = false;
            r.stalled = true;
            if (!start_final_pass()) return MESHER_MESH_FAILED;
        }
        if (rescale) attempts.scale_sizes(s.f);
        rescale = true;
        bool even = true;
        const int status = attempts.discretise(even);
        if (status < 0) return status;
        if (!even) {
            // Step C, bounded: an odd front repeated PARITY_RETRY_LIMIT times counts as a failed attempt.
            s.f *= RAISE;
            ++r.parity_retries;
            if (++parity < PARITY_RETRY_LIMIT) continue;
            if (s.final_pass) return MESHER_MESH_FAILED;
            parity = 0;
            if (++s.it <= itmax || start_final_pass()) continue;
            return MESHER_MESH_FAILED;
        }
        parity = 0;
        const AttemptOutcome out = attempts.fill();
        ++r.attempts;
        const int ne = out.elements, nn = out.nodes;
        r.paved = r.elements = ne;
        r.nodes = nn;
        const bool filled = out.fill_status != FILL_FAILED && out.overflow == 0;
        note_brackets(s, filled, ne, nn, aim);
        if (s.final_pass) return end_final_pass(attempts, s, out, filled, target, aim, r);
        if (s.it > itmax) {
            if (start_final_pass()) continue;
            return MESHER_MESH_FAILED;
        }
        // The written bracket: every attempt is judged by its count as written, and the half of the
        // interval that still holds the band is kept. An overflow lies above the band.
        if (s.bisect) {
            ++s.it;
            if (out.overflow != 0) {
                s.whi = std::min(s.whi, s.f);
            } else if (filled && ne > 0) {
                int fixed_aim = aim;
                const Acceptance a = accept_written(attempts, out, Taken::Band, target, fixed_aim, r);
                if (a == Acceptance::Finished) break;
                if (a == Acceptance::Unsound) {
                    note_refused(s, out);
                    s.f *= RAISE;
                    continue;
                }
                note_written(s, r.elements, target);
            } else {
                s.f *= RAISE; // step H
                continue;
            }
            if (s.whi - s.wlo > BISECT_WIDTH * s.wlo) {
                s.f = 0.5 * (s.wlo + s.whi);
                continue;
            }
            r.iterations = s.it;
            if (start_final_pass()) continue;
            return MESHER_MESH_FAILED;
        }
        note_return(s, out, filled);
        if (s.stalled) continue;
        if (out.fill_status == FILL_FAILED) { // step H
            s.f *= RAISE;
            ++s.it;
            continue;
        }
        if (out.overflow != 0) { // step I
            step_past_overflow(s);
            continue;
        }
        // Step J.
        const double e = relative_error(ne, aim);
        const double eprev = s.eprev;
        s.eprev = e;
        note_best(attempts, s, e, ne);
        if (fall_back(s, e, eprev)) continue; // step L
        // Acceptance by what is written. An unsound finished mesh is refined by 1 % like a failed fill; a
        // clean-up that takes the count below the band raises the count aimed at, and the factor follows.
        // 1 finished, 0 the factor was stepped (go to A), -1 refused as it stands (step on as usual).
        auto accepted = [&](Taken taken) {
            switch (accept_written(attempts, out, taken, target, aim, r)) {
            case Acceptance::Finished:
                return 1;
            case Acceptance::Raised:
                note_written(s, r.elements, target);
                s.f = area_factor(s.f, ne, aim);
                s.eprev = 0.0;
                break;
            case Acceptance::Unsound:
                note_refused(s, out);
                s.f *= RAISE;
                break;
            case Acceptance::Rejected:
                note_written(s, r.elements, target);
                return -1;
            }
            step_on(s);
            return 0;
        };
        // Step M.
        if (ne < aim && nn >= NODE_BAND_LOW && nn <= NODE_BAND_HIGH) {
            if (accepted(Taken::AsItIs) == 1) break;
            continue;
        }
        const bool bracketed = s.elo < aim && aim < s.ehi;
        double next = 0.0;
        if (e < BAND_LOW || e > BAND_HIGH) { // step N
            // A paved count a little above the band may be written inside it.
            if (e > BAND_HIGH && e <= ABOVE_BAND && nn <= NODE_TARGET) {
                const int taken = accepted(Taken::Above);
                if (taken == 1) break;
                if (taken == 0) continue;
            }
            next = out_of_band_factor(s, bracketed, e, ne, nn, aim);
        } else {
            if (nn <= NODE_TARGET) {
                const int taken = accepted(Taken::Band);
                if (taken == 1) break;
                if (taken == 0) continue;
                // Written outside the band with no new aim left: the count as written is bracketed by
                // halving between the nearest factors written below and above the band once both are
                // known (the written count moves in steps, and the window of factors that writes it
                // inside the band can be narrower than any secant or golden step); until then the factor
                // follows the written count.
                s.bisect = s.wlo > 0.0 && s.whi < 1e11 && s.wlo < s.whi;
                next = s.bisect ? 0.5 * (s.wlo + s.whi) : area_factor(s.f, r.elements, target);
            } else {
                next = bracketed ? secant_factor(s, aim) : node_secant_factor(s, e, ne, nn, aim);
            }
        }
        // A step that gives no usable factor coarsens instead of dividing the sizes by zero or less.
        s.f = std::isfinite(next) && next > 0.0 ? next : s.f / COARSEN;
        if (circling(s, ne, nn) || out_of_reach(s, e, ne, nn, aim)) s.stalled = true;
        // Step R.
        if (s.it == itmax && s.fbest > 0.0) s.f = s.fbest;
        step_on(s);
    }
    r.iterations = s.it;
    r.factor = s.f;
    return MESHER_OK;
}

int run_remesh_iteration(SizeAttempts& attempts, int target, SizeIterationReport* report) {
    SizeIterationReport local;
    SizeIterationReport& r = report != nullptr ? *report : local;
    r = SizeIterationReport{};
    if (target <= 0) return MESHER_INVALID_INPUT;
    const double grow = f32(1.1), shrink = f32(1.05);
    double f = f32(0.62), fbest = 0.0, ebest = 999.0;
    int aim = target;
    bool have_best = false, final_pass = false, rescale = true;
    int it = 1, parity = 0;
    // Past the limit the best attempt is meshed once more; none qualified: no remesh.
    auto start_final_pass = [&]() {
        if (!have_best) return false;
        f = fbest;
        attempts.restore_best_sizes();
        final_pass = true;
        rescale = false;
        return true;
    };
    for (;;) {
        if (rescale) attempts.scale_sizes(f);
        rescale = true;
        bool even = true;
        const int status = attempts.discretise(even);
        if (status < 0) return status;
        r.iterations = it;
        if (!even) {
            // An odd front raises the factor by 10 %; a front that stays odd counts as a failed attempt.
            f *= grow;
            ++r.parity_retries;
            if (++parity < REMESH_PARITY_LIMIT) continue;
            if (final_pass) return MESHER_MESH_FAILED;
            parity = 0;
            if (++it <= REMESH_ITERATION_LIMIT || start_final_pass()) continue;
            return MESHER_MESH_FAILED;
        }
        parity = 0;
        const AttemptOutcome out = attempts.fill();
        ++r.attempts;
        r.paved = r.elements = out.elements;
        r.nodes = out.nodes;
        r.factor = f;
        const bool filled = out.fill_status != FILL_FAILED && out.overflow == 0;
        if (final_pass) {
            r.final_pass = true;
            if (!filled || out.elements <= 0) return MESHER_MESH_FAILED;
            int fixed_aim = aim;
            return accept_written(attempts, out, Taken::AsItIs, target, fixed_aim, r) == Acceptance::Finished
                       ? MESHER_OK
                       : MESHER_MESH_FAILED;
        }
        if (it > REMESH_ITERATION_LIMIT) {
            if (start_final_pass()) continue;
            return MESHER_MESH_FAILED;
        }
        if (out.overflow != 0) {
            ++it;
            f /= shrink;
            continue;
        }
        // A front that could not be closed is no mesh: it neither counts as the best nor is accepted.
        if (out.fill_status == FILL_FAILED) {
            ++it;
            f *= RAISE;
            continue;
        }
        const double e = relative_error(out.elements, aim);
        if (std::fabs(e) < std::fabs(ebest)) {
            ebest = e;
            fbest = f;
            have_best = true;
            attempts.save_best_sizes();
        }
        if (e >= BAND_LOW && e <= BAND_HIGH) {
            const Acceptance a = accept_written(attempts, out, Taken::Band, target, aim, r);
            if (a == Acceptance::Finished) return MESHER_OK;
            f = a == Acceptance::Raised     ? area_factor(f, out.elements, aim)
                : a == Acceptance::Rejected ? area_factor(f, r.elements, target)
                                            : f * RAISE;
            ++it;
            continue;
        }
        if (e > BAND_HIGH && e <= ABOVE_BAND &&
            accept_written(attempts, out, Taken::Above, target, aim, r) == Acceptance::Finished)
            return MESHER_OK;
        const double g = out.elements > 0 ? static_cast<double>(static_cast<float>(aim - out.elements) /
                                                                static_cast<float>(out.elements))
                                          : 1.0;
        const double next = f * std::max(MIN_STEP, element_step(e, g));
        f = it == REMESH_ITERATION_LIMIT ? fbest : next;
        ++it;
    }
}

} // namespace kv::mesher
