// Writing and reading the state file .lsg, and writing the contact table .tmp.
#include "forming/state_file.h"

#include "forming/state_records.h"

#include "forming/call_profile.h"
#include "forming/flow_stress.h"
#include "forming/hand_over.h"
#include "forming/press_tools.h"
#include "forming/solver_state.h"
#include "platform/records/binary_io.h"
#include "platform/records/dat_records.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <thread>
#include <vector>

namespace kv::forming {

namespace {

SolverState& st = SOLVER_STATE;

constexpr int REPLACE_WAIT_MS = STATE_REPLACE_WAIT_MS;

// |value| with the sign of `ref`; 0 when `ref` is 0 and has no sign to give.
double with_sign_of(double value, double ref) {
    if (ref == 0.0) return 0.0;
    return std::fabs(value) * ref / std::fabs(ref);
}

int node_count() {
    return std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY);
}
int element_count() {
    return std::clamp(st.ELEMENT_COUNT, 0, ELEMENT_CAPACITY);
}
int tool_count() {
    return std::clamp(st.TOOL_COUNT, 0, TOOL_CAPACITY);
}

// Reaction force F(d, t) limited to the size of the target G(d, t).
void limit_to_target(int d, int t) {
    if (std::fabs(st.TOOL_REACTION_FORCE(d, t)) > std::fabs(st.TOOL_TARGET_FORCE(d, t)))
        st.TOOL_REACTION_FORCE(d, t) = st.TOOL_TARGET_FORCE(d, t);
}

} // namespace

void press_values(int mode, double& A, double& B) {
    A = B = 0.0;
    const int P = st.PRESS_TOOL, Q = st.PRESS_TOOL_2, D = st.PRESS_DIRECTION;
    if (mode != 1 || P < 1 || P > TOOL_CAPACITY || Q < 0 || Q > TOOL_CAPACITY) return;
    const auto& F = st.TOOL_REACTION_FORCE;
    const auto& G = st.TOOL_TARGET_FORCE;
    const auto& V = st.TOOL_VELOCITY;
    if (st.PRESS_CONTROL == 1 && st.PRESS_FORCE_REACHED == 0) {
        if (Q != 0) {
            A = G(D, P);
            B = G(D, Q);
        } else {
            A = G(1, P);
            B = G(2, P);
        }
    } else if (st.PRESS_CONTROL == 1) {
        if (Q != 0) {
            if (D != 1 && D != 2) return;
            limit_to_target(D, P);
            limit_to_target(D, Q);
            A = with_sign_of(F(D, P), G(D, P));
            B = with_sign_of(F(D, Q), G(D, Q));
        } else {
            limit_to_target(1, P);
            limit_to_target(2, P);
            if (D == 2) {
                A = G(1, P);
                B = with_sign_of(F(2, P), G(2, P));
            } else if (D == 1) {
                A = with_sign_of(F(1, P), G(1, P));
                B = G(2, P);
            }
        }
    } else if (Q != 0) {
        if (D != 1 && D != 2) return;
        A = with_sign_of(F(D, P), V(D, P));
        B = with_sign_of(F(D, Q), V(D, Q));
    } else if (D == 2) {
        A = G(1, P);
        B = with_sign_of(F(2, P), V(2, P));
    } else if (D == 1) {
        A = with_sign_of(F(1, P), V(1, P));
        B = G(2, P);
    }
}

std::vector<ElementValues> element_values(int mode) {
    InterfacePressures pressure;
    if (mode != 1) ESTIMATE_CONTACT_PRESSURE(pressure);
    const int D = st.PRESS_DIRECTION;
    std::vector<ElementValues> values(static_cast<std::size_t>(element_count()));
    for (int k = 1; k <= element_count(); ++k) {
        int m = st.ELEMENT_NODES(5, k);
        if (st.DATA_VERSION > f32(4.8))
            m = st.OBJECT_MATERIAL_INDEX.in_range(m) ? st.OBJECT_MATERIAL_INDEX(m) : 0;
        double sum = 0.0;
        for (int c = 1; c <= 4; ++c)
            sum += st.NODE_TEMPERATURE(st.ELEMENT_NODES(c, k));
        const double T = sum * 0.25;
        int material = st.CURRENT_MATERIAL;
        double S = 0.0, dS = 0.0, strain = f32(0.2), rate = f32(0.2);
        GET_FLOW_STRESS(material, S, dS, strain, rate, T, 0, k, 9);
        double a = 0.0, b = 0.0;
        if (mode == 1) {
            a = D == 1 || D == 2 ? st.ELEMENT_STRESS(D, k) : 0.0; // no press tool: no press stress
            b = st.ELEMENT_STRESS(4, k);
        } else if (m < 0 && -static_cast<long long>(m) <= InterfacePressures::upper) {
            a = -std::fabs(pressure(-m));
        }
        if (std::fabs(S) < 1e-6) S = 1e-6;
        if (std::fabs(a) < 1e-6) a = 1e-6;
        values[static_cast<std::size_t>(k - 1)] = {S, a, b};
    }
    return values;
}

void put_state(RecordWriter& w, double A, double B, const std::vector<ElementValues>& values) {
    const int N = node_count(), M = element_count();
    for (int n = 1; n <= N; ++n)
        w.put(st.NODE_COORDS(1, n)).put(st.NODE_COORDS(2, n));
    w.end_record();
    w.put(st.TOOL_COUNT).put(st.PRESS_TOOL).put(st.PRESS_TOOL_2).put(A).put(B);
    w.put(st.PRESS_FORCE_REACHED).put(st.PRESS_RESERVED).put(st.NEWTON_FACTOR);
    w.end_record();
    for (int t = 1; t <= tool_count(); ++t) {
        const int points = std::clamp(st.TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY);
        w.put(t).put(st.TOOL_POINT_COUNT(t)).put(st.TOOL_VELOCITY(1, t)).put(st.TOOL_VELOCITY(2, t));
        w.end_record();
        for (int j = 1; j <= points; ++j)
            w.put(st.TOOL_CONTOUR_X(j, t)).put(st.TOOL_CONTOUR_Y(j, t));
        w.end_record();
    }
    w.put(st.NODE_COUNT).end_record();
    for (int n = 1; n <= N; ++n) {
        w.put(n).put(st.CONTACT_CODES(1, n)).put(st.CONTACT_CODES(2, n)).put(st.CONTACT_TOOL(n));
        w.put(st.CONTACT_PARTNER(1, n)).put(st.CONTACT_PARTNER(2, n)).put(st.CONTACT_ANGLE(n));
    }
    w.end_record();
    w.put(st.NODE_COUNT).end_record();
    for (int n = 1; n <= N; ++n)
        w.put(n).put(st.NODE_VELOCITY(1, n)).put(st.NODE_VELOCITY(2, n));
    w.end_record();
    w.put(st.ELEMENT_COUNT).end_record();
    for (int k = 1; k <= M; ++k) {
        w.put(k);
        for (int j = 1; j <= 5; ++j)
            w.put(st.ELEMENT_STRAIN(k, j));
    }
    w.end_record();
    w.put(st.ELEMENT_COUNT).end_record();
    for (int k = 1; k <= M; ++k) {
        const ElementValues& v = values[static_cast<std::size_t>(k - 1)];
        w.put(k).put(v.flow).put(v.a).put(v.b);
        w.end_record();
    }
    w.put(st.NODE_COUNT).end_record();
    for (int n = 1; n <= N; ++n)
        w.put(n).put(st.NODE_FORCE(1, n)).put(st.NODE_FORCE(2, n));
    w.end_record();
    w.put(st.ELEMENT_COUNT).end_record();
    for (int k = 1; k <= M; ++k) {
        w.put(k);
        for (int j = 1; j <= 5; ++j)
            w.put(st.ELEMENT_STRESS(j, k));
    }
    w.end_record();
}

int write_with_retry(const std::string& path, const std::function<void(RecordWriter&)>& fill,
                     SafeOutputFile::Mode mode) {
    for (int attempt = 1; attempt <= STATE_WRITE_ATTEMPTS; ++attempt) {
        RecordWriter w(path, REPLACE_WAIT_MS, mode);
        fill(w);
        if (w.commit() == IO_OK) return 1;
        if (attempt < STATE_WRITE_ATTEMPTS)
            std::this_thread::sleep_for(std::chrono::milliseconds(STATE_WRITE_PAUSE_MS));
    }
    return STATUS_STATE_FILE_WRITE;
}

namespace {

int write_contact_table(const char* base) {
    return write_with_retry(job_path(base, "tmp"), [](RecordWriter& w) {
        for (int n = 1; n <= node_count(); ++n) {
            w.put(st.CONTACT_CODES(1, n)).put(st.CONTACT_CODES(2, n)).put(st.CONTACT_TOOL(n));
            w.end_record();
        }
    });
}

// Moves to the next record and reads `count` groups from it with `group`; false when the record is
// missing, damaged or too short, or (strict) holds more than the groups.
template <class Group> bool read_groups(RecordReader& r, int count, bool strict, const Group& group) {
    if (r.next() != IO_OK) return false;
    for (int i = 1; i <= count; ++i) {
        int32_t number = 0;
        if (r.get(number) != IO_OK || !group(i)) return false;
    }
    return !strict || r.remaining() == 0;
}

// A count record: strict reading requires the count of the current mesh.
bool count_record(RecordReader& r, bool strict, int expected) {
    if (r.next() != IO_OK) return false;
    if (!strict) return true;
    int32_t count = 0;
    return r.get(count) == IO_OK && count == expected && r.remaining() == 0;
}

bool ok(int rc) {
    return rc == IO_OK;
}

// Records 3a to 15, after the press words of record 2; false at the first record that fails.
bool read_after_press_words(RecordReader& r, int tools, bool strict) {
    const int N = node_count(), M = element_count();
    for (int t = 1; t <= tools; ++t) {
        int32_t number = 0, points = 0;
        if (r.read({number, points}) != IO_OK || points < 0 || points > TOOL_POINT_CAPACITY) return false;
        st.TOOL_POINT_COUNT(t) = points;
        if (r.get(st.TOOL_VELOCITY(1, t)) != IO_OK || r.get(st.TOOL_VELOCITY(2, t)) != IO_OK) return false;
        if (strict && r.remaining() != 0) return false;
        if (r.next() != IO_OK) return false;
        for (int j = 1; j <= points; ++j)
            if (r.get(st.TOOL_CONTOUR_X(j, t)) != IO_OK || r.get(st.TOOL_CONTOUR_Y(j, t)) != IO_OK)
                return false;
        if (strict && r.remaining() != 0) return false;
    }
    if (!count_record(r, strict, N) || !read_groups(r, N, strict, [&](int n) {
            return ok(r.get(st.CONTACT_CODES(1, n))) && ok(r.get(st.CONTACT_CODES(2, n))) &&
                   ok(r.get(st.CONTACT_TOOL(n))) && ok(r.get(st.CONTACT_PARTNER(1, n))) &&
                   ok(r.get(st.CONTACT_PARTNER(2, n))) && ok(r.get(st.CONTACT_ANGLE(n)));
        }))
        return false;
    if (!count_record(r, strict, N) || !read_groups(r, N, strict, [&](int n) {
            return ok(r.get(st.NODE_VELOCITY(1, n))) && ok(r.get(st.NODE_VELOCITY(2, n)));
        }))
        return false;
    if (!count_record(r, strict, M) || !read_groups(r, M, strict, [&](int k) {
            for (int j = 1; j <= 5; ++j)
                if (!ok(r.get(st.ELEMENT_STRAIN(k, j)))) return false;
            return true;
        }))
        return false;
    if (!count_record(r, strict, M)) return false;
    for (int k = 1; k <= M; ++k)
        if (r.next() != IO_OK) return false; // record 11 is for the other readers of the file
    if (!count_record(r, strict, N) || !read_groups(r, N, strict, [&](int n) {
            return ok(r.get(st.NODE_FORCE(1, n))) && ok(r.get(st.NODE_FORCE(2, n)));
        }))
        return false;
    return count_record(r, strict, M) && read_groups(r, M, strict, [&](int k) {
               for (int j = 1; j <= 5; ++j)
                   if (!ok(r.get(st.ELEMENT_STRESS(j, k)))) return false;
               return true;
           });
}

} // namespace

void restore_press_values(double A, double B) {
    const int P = st.PRESS_TOOL, Q = st.PRESS_TOOL_2, D = st.PRESS_DIRECTION;
    if (P < 1) return; // no press tool: the values belong to no tool
    if (Q != 0) {
        if (D != 1 && D != 2) return;
        st.TOOL_REACTION_FORCE(D, P) = A;
        st.TOOL_REACTION_FORCE(D, Q) = B;
    } else {
        st.TOOL_REACTION_FORCE(1, P) = A;
        st.TOOL_REACTION_FORCE(2, P) = B;
    }
}

bool read_state_records(RecordReader& r, bool strict, PressValues& press) {
    const int N = node_count();
    if (r.next() != IO_OK ||
        r.get(std::span<double>(st.NODE_COORDS.data(), static_cast<std::size_t>(2 * N))) != IO_OK)
        return false;
    if (strict && r.remaining() != 0) return false;
    int32_t tools = 0, P = 0, Q = 0;
    if (r.read({tools, P, Q}) != IO_OK) return false;
    const auto tool_number = [](int32_t t) { return t >= 0 && t <= TOOL_CAPACITY; };
    if (!tool_number(tools) || !tool_number(P) || !tool_number(Q)) return false;
    st.TOOL_COUNT = tools;
    st.PRESS_TOOL = P;
    st.PRESS_TOOL_2 = Q;
    if (r.get(press.A) != IO_OK || r.get(press.B) != IO_OK) return false;
    press.read = true;
    if (r.get(st.PRESS_FORCE_REACHED) != IO_OK || r.get(st.PRESS_RESERVED) != IO_OK ||
        r.get(st.NEWTON_FACTOR) != IO_OK)
        return false;
    if (strict && r.remaining() != 0) return false;
    return read_after_press_words(r, tools, strict);
}

void WRITE_LSG_FILE(int32_t mode, const char* base, int32_t& status) {
    const PartTimer timer(CallPart::Writing);
    if (mode == 8) {
        status = write_contact_table(base);
        return;
    }
    double A = 0.0, B = 0.0;
    press_values(mode, A, B);
    const std::vector<ElementValues> values = element_values(mode);
    status = write_state_bytes(
        job_path(base, "lsg"), [&](RecordWriter& w) { put_state(w, A, B, values); },
        increment_write_mode(mode));
}

void WRITE_STEP_HOOK(int32_t, const char*) {}

void READ_LSG_FILE(const char* base) {
    const PartTimer timer(CallPart::Reading);
    RecordReader r;
    if (open_state_bytes(r, job_path(base, "lsg"), REPLACE_WAIT_MS) != IO_OK) return;
    PressValues press;
    if (read_state_records(r, false, press)) st.ELEMENT_STRAIN_RATE.fill(0.0);
    if (press.read) restore_press_values(press.A, press.B);
}

} // namespace kv::forming
