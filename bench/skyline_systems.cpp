#include "skyline_systems.h"

#include "forming/assembly.h"
#include "forming/contact.h"
#include "forming/element.h"
#include "forming/iterate_deformation.h"
#include "forming/load_solver_model.h"
#include "forming/skyline_profile.h"
#include "forming/solver_state.h"
#include "forming/velocity_conditions.h"

#include <chrono>
#include <cmath>
#include <memory>

namespace skyline_bench {
namespace {

using namespace kv::forming;
SolverState& st = SOLVER_STATE;

struct Capture {
    bool wanted = false;
    SkylineSystem system;
};

void capture(double* a, double* rhs, int n, const int* diag, void* context) {
    Capture& c = *static_cast<Capture*>(context);
    if (!c.wanted) return;
    c.wanted = false;
    c.system.n = n;
    c.system.diag.assign(diag, diag + n + 1);
    c.system.a.assign(a, a + diag[n]);
    c.system.b.assign(rhs, rhs + n);
}

// The system of the current velocities: assembly, velocity conditions, contact terms.
SkylineSystem assemble_now(const std::string& name) {
    ensure_skyline_profile();
    SkylineSystem s;
    s.name = name;
    s.n = st.EQUATION_COUNT;
    s.diag.assign(st.SKYLINE_DIAGONAL.data(), st.SKYLINE_DIAGONAL.data() + s.n + 1);
    s.a.assign(static_cast<std::size_t>(st.SKYLINE_LENGTH), 0.0);
    s.b.assign(static_cast<std::size_t>(s.n), 0.0);
    st.NODE_FORCE.fill(0.0);
    int status = 0, long_limit = 0;
    build_node_elements();
    ASSEMBLE_STIFFNESS(s.b.data(), s.a.data(), status, long_limit);
    IMPOSE_VELOCITY_CONDITIONS();
    APPLY_TOOL_CONTACT(st.NODE_VELOCITY.data(), st.CONTACT_CODES.data(), s.b.data(), s.a.data(), s.n,
                       st.SKYLINE_DIAGONAL.data(), st.SKYLINE_LENGTH, st.ITERATION_METHOD);
    release_node_elements();
    return s;
}

// One material of 300 N/mm² with a little hardening at every temperature.
void block_material() {
    st.MATERIAL_COUNT = 1;
    st.FLOW_CURVE_COUNT(1) = 1;
    st.FLOW_CURVES(1, 1, 1) = 20.0;
    st.FLOW_CURVES(2, 1, 1) = 300.0;
    st.FLOW_CURVES(3, 1, 1) = 0.01;
    st.FLOW_CURVES(4, 1, 1) = 0.2;
    st.FLOW_CURVES(5, 1, 1) = 0.02;
    st.SOLIDUS_TEMPERATURE(1) = 1500.0;
    for (int o = 1; o <= 2; ++o) {
        st.OBJECT_MATERIAL_INDEX(o) = 1;
        st.OBJECT_KIND(o) = 2;
    }
    st.OBJECT_COUNT = 2;
    st.PROBLEM_TYPE = 1;
    st.DATA_VERSION = 8.33;
    SOLVER_CARRIED.STRAIN_RATE_FLOOR = 0.001;
}

// Nodes of a block numbered column by column (rows + 1 per column), from node `first`, at y0.
int add_block(int columns, int rows, double y0, int object) {
    const int first = st.NODE_COUNT + 1;
    const double h = 0.05;
    for (int i = 0; i <= columns; ++i)
        for (int j = 0; j <= rows; ++j) {
            const int n = ++st.NODE_COUNT;
            st.NODE_COORDS(1, n) = i * h;
            st.NODE_COORDS(2, n) = y0 + j * h;
            st.NODE_OBJECT(n) = object;
            // A flow that compresses in y and spreads in x, with some shear.
            st.NODE_VELOCITY(1, n) = 0.5 * i * h + 0.01 * std::sin(j * h);
            st.NODE_VELOCITY(2, n) = -(y0 + j * h) + 0.01 * std::cos(i * h);
            st.CONTACT_CODES(1, n) = i == 0 ? 1 : 0;
            st.CONTACT_CODES(2, n) = y0 == 0.0 && j == 0 ? 1 : 0;
        }
    auto node = [&](int i, int j) { return first + i * (rows + 1) + j; };
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const int e = ++st.ELEMENT_COUNT;
            const int corners[4] = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            for (int k = 0; k < 4; ++k)
                st.ELEMENT_NODES(k + 1, e) = corners[k];
            st.ELEMENT_NODES(5, e) = object;
            st.ELEMENT_WIDTH(e) = 1.0;
        }
    return first;
}

void prescribe_top(int first, int columns, int rows) {
    for (int i = 0; i <= columns; ++i) {
        const int n = first + i * (rows + 1) + rows;
        st.CONTACT_CODES(2, n) = 3;
    }
}

} // namespace

std::vector<SkylineSystem> task1_systems(const std::string& work_folder, double& assembly_seconds) {
    std::vector<SkylineSystem> out;
    clear_solver_state();
    const std::string base = work_folder + "/Task1_Steel_2x1.0mm";
    auto work = std::make_unique<CallWork>();
    int32_t method = 1, status = 0;
    LOAD_SOLVER_MODEL(base.c_str(), 8, method, status, *work, 11.6);
    if (status != 1) return out;
    initial_skyline_profile();
    SET_TOOL_SIDES();
    UPDATE_CONTACT(0);
    // The rams close at 20 mm/s; steps of 0.5 ms.
    for (int t = 1; t <= st.TOOL_COUNT; ++t)
        if (st.TOOL_LOADING(t) != 9 && st.TOOL_LOADING(t) != 10)
            st.TOOL_VELOCITY(2, t) = -20.0 * st.TOOL_SIDE(t);
    st.TIME_STEP = 0.0005;
    st.BASE_TIME_STEP = st.TIME_STEP;
    SOLVER_CARRIED.STRAIN_RATE_FLOOR = 0.001;
    Capture c;
    set_system_hook(capture, &c);
    for (int step = 1; step <= 40; ++step) {
        st.INCREMENT_NUMBER = step;
        for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
            const double E = st.ELEMENT_STRAIN(e, 1);
            SOLVER_CARRIED.ELEMENT_STRAIN_START(e) = std::fabs(E) < 0.001 ? 0.001 : E;
        }
        if (step > 1) UPDATE_CONTACT(0);
        ROTATE_TO_LOCAL_FRAMES();
        const bool wanted = step == 1 || step == 10 || step == 40;
        int iterate_status = 0, long_limit = 0;
        for (int m : {1, 0}) {
            st.ITERATION_METHOD = step == 1 ? 1 - m : m;
            c.wanted = wanted && c.system.n == 0;
            ITERATE_DEFORMATION("", 256, iterate_status, long_limit);
            if (st.ITERATION_CONVERGED == 1) break;
        }
        if (wanted) {
            c.system.name = "task 1, step " + std::to_string(step);
            out.push_back(c.system);
            c.system = SkylineSystem{};
        }
        if (step == 40) {
            st.ITERATION_METHOD = 1;
            const auto t0 = std::chrono::steady_clock::now();
            const int reps = 20;
            for (int k = 0; k < reps; ++k)
                assemble_now("");
            assembly_seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
        }
        ROTATE_TO_GLOBAL_FRAMES();
        int second = 0;
        UPDATE_DEFORMED_STATE(iterate_status, second);
    }
    set_system_hook(nullptr, nullptr);
    return out;
}

SkylineSystem block_system(const std::string& name, int columns, int rows) {
    clear_solver_state();
    block_material();
    const int first = add_block(columns, rows, 0.0, 1);
    prescribe_top(first, columns, rows);
    initial_skyline_profile();
    st.ITERATION_METHOD = 1;
    st.INCREMENT_NUMBER = 2;
    st.ITERATION_NUMBER = 2;
    return assemble_now(name);
}

SkylineSystem stacked_blocks_system(const std::string& name, int columns, int rows) {
    clear_solver_state();
    block_material();
    const double top = rows * 0.05;
    const int lower = add_block(columns, rows, 0.0, 1);
    const int upper = add_block(columns, rows, top, 2);
    prescribe_top(upper, columns, rows);
    initial_skyline_profile();
    // Each bottom node of the upper block (but the last) on the lower block's top edge that starts
    // below it, running towards x = 0 as the counter-clockwise outline does.
    for (int i = 0; i < columns; ++i) {
        const int n = upper + i * (rows + 1);
        st.CONTACT_CODES(2, n) = 2;
        st.CONTACT_PARTNER(1, n) = lower + (i + 1) * (rows + 1) + rows;
        st.CONTACT_PARTNER(2, n) = lower + i * (rows + 1) + rows;
    }
    UPDATE_SKYLINE_HEIGHTS();
    st.CONTACT_MODE = 0;
    st.ITERATION_METHOD = 1;
    st.INCREMENT_NUMBER = 2;
    st.ITERATION_NUMBER = 2;
    return assemble_now(name);
}

} // namespace skyline_bench
