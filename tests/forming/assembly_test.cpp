// The assembly of the skyline system and the tool friction on element sides.
#include "forming/assembly.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace solver_fixture;

struct Assembled {
    std::vector<double> a, rhs, force;
};

Assembled assemble() {
    SolverState& s = SOLVER_STATE;
    Assembled out;
    out.a.assign(static_cast<std::size_t>(s.SKYLINE_LENGTH), 0.0);
    out.rhs.assign(static_cast<std::size_t>(s.EQUATION_COUNT), 0.0);
    s.NODE_FORCE.fill(0.0);
    int status = 0, long_limit = 0;
    ASSEMBLE_STIFFNESS(out.rhs.data(), out.a.data(), status, long_limit);
    EXPECT_EQ(status, 1);
    out.force.assign(s.NODE_FORCE.data(), s.NODE_FORCE.data() + s.EQUATION_COUNT);
    return out;
}

// The dense matrix (row-major) of a skyline store; entries outside the profile are 0.
std::vector<double> dense_of(const std::vector<double>& a) {
    const SolverState& s = SOLVER_STATE;
    const int n = s.EQUATION_COUNT;
    std::vector<double> d(static_cast<std::size_t>(n) * n, 0.0);
    for (int j = 1; j <= n; ++j)
        for (int i = j - (s.SKYLINE_DIAGONAL(j) - s.SKYLINE_DIAGONAL(j - 1)) + 1; i <= j; ++i)
            d[static_cast<std::size_t>((i - 1) * n + j - 1)] =
                d[static_cast<std::size_t>((j - 1) * n + i - 1)] =
                    a[static_cast<std::size_t>(s.SKYLINE_DIAGONAL(j) - (j - i) - 1)];
    return d;
}

// The system of element e as element_contribution gives it for the state's corners and for the
// velocities in the frames of its nodes' angles, with its equation numbers.
struct ElementSystem {
    ElementMatrix K;
    ElementVector r;
    int eq[8];
    double angles[4];
};

ElementSystem element_system(int e) {
    const SolverState& s = SOLVER_STATE;
    ElementSystem m;
    double xy[8], v[8];
    for (int k = 0; k < 4; ++k) {
        const int node = s.ELEMENT_NODES(k + 1, e);
        const double a = s.CONTACT_ANGLE(node);
        const double f = s.NODE_VELOCITY(1, node), g = s.NODE_VELOCITY(2, node);
        m.angles[k] = a;
        v[2 * k] = a != 0.0 ? std::cos(a) * f - std::sin(a) * g : f;
        v[2 * k + 1] = a != 0.0 ? std::sin(a) * f + std::cos(a) * g : g;
        for (int c = 0; c < 2; ++c) {
            xy[2 * k + c] = s.NODE_COORDS(c + 1, node);
            m.eq[2 * k + c] = 2 * node - 1 + c;
        }
    }
    int long_limit = 0;
    SOLVER_STATE.CURRENT_MATERIAL = element_material(e);
    element_contribution(e, xy, v, element_temperature(e), m.K, m.r, long_limit);
    return m;
}

// A 3 x 3 block of 3 x 3 mm, plane or axisymmetric, with a velocity field of compression and shear
// (not uniform, so every element has its own rate).
Block block_with_flow(int problem_type) {
    contact_fixture::reset();
    const Block b = add_block(0.0, 0.0, 3.0, 3.0, 3, 3);
    contact_fixture::finish_mesh();
    model_settings(problem_type);
    constant_flow_stress(100.0);
    initial_skyline_profile();
    SolverState& s = SOLVER_STATE;
    for (int n = 1; n <= s.NODE_COUNT; ++n) {
        const double x = s.NODE_COORDS(1, n), y = s.NODE_COORDS(2, n);
        contact_fixture::set_velocity(n, 0.3 * x + 0.05 * y * y, -0.6 * y + 0.02 * x * y);
    }
    s.ITERATION_METHOD = 1;
    s.INCREMENT_NUMBER = 2;
    s.ITERATION_NUMBER = 2;
    return b;
}

TEST(Assembly, SkylineOfABlockEqualsTheDenseSumOfItsElements) {
    for (int problem_type : {0, 1}) {
        SCOPED_TRACE(problem_type);
        block_with_flow(problem_type);
        const Assembled sky = assemble();
        const SolverState& s = SOLVER_STATE;
        const int n = s.EQUATION_COUNT;
        // Every element system added into a dense matrix by its equation numbers.
        std::vector<double> dense(static_cast<std::size_t>(n) * n, 0.0),
            rhs(static_cast<std::size_t>(n), 0.0);
        for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
            const ElementSystem m = element_system(e);
            const auto& K = m.K;
            const auto& r = m.r;
            const int* eq = m.eq;
            for (int i = 0; i < 8; ++i) {
                rhs[static_cast<std::size_t>(eq[i] - 1)] += r[i];
                for (int j = 0; j < 8; ++j)
                    dense[static_cast<std::size_t>((eq[i] - 1) * n + eq[j] - 1)] += K[i][j];
            }
        }
        const std::vector<double> from_skyline = dense_of(sky.a);
        for (std::size_t k = 0; k < dense.size(); ++k)
            ASSERT_NEAR(from_skyline[k], dense[k], 1e-9 * std::fabs(dense[k]) + 1e-12) << "entry " << k;
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(sky.rhs[static_cast<std::size_t>(k)], rhs[static_cast<std::size_t>(k)], 1e-9);
            // Newton-Raphson's internal forces are the negative residual.
            EXPECT_NEAR(sky.force[static_cast<std::size_t>(k)], -rhs[static_cast<std::size_t>(k)], 1e-9);
        }
    }
}

TEST(Assembly, DirectIterationForcesAreTheInternalForcesOfTheSameField) {
    // The secant matrix times the velocities is the internal force that Newton-Raphson's residual
    // gives for the same field.
    block_with_flow(1);
    const Assembled newton = assemble();
    SOLVER_STATE.ITERATION_METHOD = 0;
    const Assembled direct = assemble();
    for (std::size_t k = 0; k < newton.force.size(); ++k)
        EXPECT_NEAR(direct.force[k], newton.force[k], 1e-6 * std::fabs(newton.force[k]) + 1e-9) << k + 1;
    for (double r : direct.rhs)
        EXPECT_EQ(r, 0.0);
}

TEST(Assembly, LocalFramesTurnTheSystem) {
    // With node frames turned by their angles and the velocities given in them, the system is
    // T^T K T and T^T r of the unturned one: equal quadratic forms for any vector.
    block_with_flow(0);
    const Assembled plain = assemble();
    SolverState& s = SOLVER_STATE;
    const auto velocities = s.NODE_VELOCITY;
    const double angle[] = {0.0, 0.3, -1.2, 2.0};
    for (int n = 1; n <= s.NODE_COUNT; ++n)
        s.CONTACT_ANGLE(n) = angle[n % 4];
    ROTATE_TO_LOCAL_FRAMES();
    const Assembled turned = assemble();
    const int n = s.EQUATION_COUNT;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> local(static_cast<std::size_t>(n)), global(static_cast<std::size_t>(n));
    for (double& x : local)
        x = u(rng);
    for (int node = 1; node <= s.NODE_COUNT; ++node) {
        const double a = s.CONTACT_ANGLE(node), f = local[2 * node - 2], g = local[2 * node - 1];
        global[2 * node - 2] = f * std::cos(a) - g * std::sin(a);
        global[2 * node - 1] = f * std::sin(a) + g * std::cos(a);
    }
    auto form = [&](const std::vector<double>& a, const std::vector<double>& x) {
        const std::vector<double> d = dense_of(a);
        double q = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                q += x[static_cast<std::size_t>(i)] * d[static_cast<std::size_t>(i * n + j)] *
                     x[static_cast<std::size_t>(j)];
        return q;
    };
    EXPECT_NEAR(form(turned.a, local), form(plain.a, global), 1e-9 * std::fabs(form(plain.a, global)));
    double work_turned = 0.0, work_plain = 0.0;
    for (int k = 0; k < n; ++k) {
        work_turned += turned.rhs[static_cast<std::size_t>(k)] * local[static_cast<std::size_t>(k)];
        work_plain += plain.rhs[static_cast<std::size_t>(k)] * global[static_cast<std::size_t>(k)];
    }
    EXPECT_NEAR(work_turned, work_plain, 1e-9 * std::fabs(work_plain));
    // All angles 0: the same system bit for bit.
    for (int node = 1; node <= s.NODE_COUNT; ++node)
        s.CONTACT_ANGLE(node) = 0.0;
    s.NODE_VELOCITY = velocities;
    const Assembled zero = assemble();
    EXPECT_EQ(zero.a, plain.a);
    EXPECT_EQ(zero.rhs, plain.rhs);
}

// The bits of every entry: -0 and +0 differ.
std::vector<std::uint64_t> bits_of(const std::vector<double>& x) {
    std::vector<std::uint64_t> out(x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
        out[k] = std::bit_cast<std::uint64_t>(x[k]);
    return out;
}

// The store and right-hand side with every element system turned, whatever its angles, and scattered
// entry by entry by its equation numbers.
Assembled assemble_every_element_turned() {
    const SolverState& s = SOLVER_STATE;
    Assembled out;
    out.a.assign(static_cast<std::size_t>(s.SKYLINE_LENGTH), 0.0);
    out.rhs.assign(static_cast<std::size_t>(s.EQUATION_COUNT), 0.0);
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        ElementSystem m = element_system(e);
        auto& K = m.K;
        auto& r = m.r;
        const int* eq = m.eq;
        ROTATE_ELEMENT_SYSTEM(r, K, m.angles);
        const double width = s.PROBLEM_TYPE == 0 ? std::fabs(s.ELEMENT_WIDTH(e)) : 1.0;
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j)
                if (eq[j] <= eq[i])
                    out.a[static_cast<std::size_t>(s.SKYLINE_DIAGONAL(eq[i]) - (eq[i] - eq[j]) - 1)] +=
                        s.PROBLEM_TYPE == 0 ? K[j][i] * width : K[j][i];
            out.rhs[static_cast<std::size_t>(eq[i] - 1)] += s.PROBLEM_TYPE == 0 ? r[i] * width : r[i];
        }
    }
    return out;
}

TEST(Assembly, KeptPositionsAndUnturnedFramesGiveTheFullScatterBitForBit) {
    // Nodes at angle +0 or -0 are not turned and a pass scatters by its kept store positions; the
    // store and the right-hand side are those of turning every element and scattering entry by entry,
    // down to the sign of every zero.
    const struct Case {
        const char* name;
        double angles[4]; // by node number modulo 4
    } cases[] = {
        {"all at +0", {0.0, 0.0, 0.0, 0.0}},
        {"+0 and -0 mixed", {-0.0, 0.0, -0.0, -0.0}},
        {"some turned", {0.0, -0.0, 0.7, 0.0}},
    };
    for (const Case& c : cases)
        for (int problem_type : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", problem type " << problem_type);
            block_with_flow(problem_type);
            SolverState& s = SOLVER_STATE;
            for (int n = 1; n <= s.NODE_COUNT; ++n)
                s.CONTACT_ANGLE(n) = c.angles[n % 4];
            for (int e = 1; e <= s.ELEMENT_COUNT; ++e)
                s.ELEMENT_WIDTH(e) = 1.5 + 0.25 * e;
            const Assembled reference = assemble_every_element_turned();
            const Assembled plain = assemble();
            keep_store_positions();
            const Assembled kept = assemble();
            drop_store_positions();
            EXPECT_EQ(bits_of(plain.a), bits_of(reference.a));
            EXPECT_EQ(bits_of(plain.rhs), bits_of(reference.rhs));
            EXPECT_EQ(bits_of(kept.a), bits_of(reference.a));
            EXPECT_EQ(bits_of(kept.rhs), bits_of(reference.rhs));
            EXPECT_EQ(bits_of(kept.force), bits_of(plain.force));
        }
}

// The top side of the block slides on tool 1 (codes 3, contact tool 1) at 1 mm/s relative to it.
void top_on_tool(const Block& b, int law, double value) {
    SolverState& s = SOLVER_STATE;
    s.TOOL_COUNT = 1;
    s.TOOL_LOADING(1) = 2;
    s.TOOL_FRICTION_LAW(1) = law;
    s.TOOL_FRICTION_VALUE(1) = value;
    for (int i = 0; i <= b.columns; ++i) {
        const int n = b.node(i, b.rows);
        s.CONTACT_CODES(2, n) = 3;
        s.CONTACT_TOOL(n) = 1;
        s.CONTACT_SLIDING_VELOCITY(n) = 1.0;
    }
}

TEST(Assembly, WidthTwoGivesTwiceWidthOne) {
    for (int method : {1, 0}) {
        SCOPED_TRACE(method);
        const Block b = block_with_flow(0);
        top_on_tool(b, 1, 0.3);
        SOLVER_STATE.ITERATION_METHOD = method;
        const Assembled one = assemble();
        for (int e = 1; e <= SOLVER_STATE.ELEMENT_COUNT; ++e)
            SOLVER_STATE.ELEMENT_WIDTH(e) = -2.0; // the magnitude counts
        const Assembled two = assemble();
        for (std::size_t k = 0; k < one.a.size(); ++k)
            ASSERT_EQ(two.a[k], 2.0 * one.a[k]) << k;
        for (std::size_t k = 0; k < one.rhs.size(); ++k)
            ASSERT_EQ(two.rhs[k], 2.0 * one.rhs[k]) << k;
        EXPECT_EQ(two.force, one.force); // the internal forces are per unit width
    }
}

TEST(Friction, OnlyAboveTheThresholdAndOnlyWithAContactTool) {
    struct Case {
        const char* name;
        double value;
        int tool_of_last_node;
        bool acts;
    };
    const Case cases[] = {
        {"0", 0.0, 1, false},
        {"0.0001", 0.0001, 1, false},
        {"0.00011", 0.00011, 1, true},
        {"0.3", 0.3, 1, true},
        {"0.3, no contact tool at a2", 0.3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Block b = block_with_flow(0);
        const Assembled without = assemble();
        top_on_tool(b, 2, c.value);
        SolverState& s = SOLVER_STATE;
        // A top side runs from corner 3 (a1, right) to corner 4 (a2, left): the top left element's
        // a2 is the corner node of the block.
        s.CONTACT_TOOL(b.node(0, b.rows)) = c.tool_of_last_node;
        const double sentinel = -12345.0;
        for (int e = 1; e <= s.ELEMENT_COUNT; ++e)
            s.ELEMENT_STRESS(1, e) = sentinel;
        const Assembled with = assemble();
        const int top_left = s.ELEMENT_COUNT - b.columns + 1;
        EXPECT_EQ(s.ELEMENT_STRESS(1, top_left) != sentinel, c.acts && c.tool_of_last_node == 1);
        EXPECT_EQ(s.ELEMENT_STRESS(1, s.ELEMENT_COUNT) != sentinel, c.acts);
        EXPECT_EQ(with.rhs != without.rhs, c.acts);
        EXPECT_EQ(s.ELEMENT_STRESS(1, 1), sentinel); // an element without a side on the tool
    }
}

TEST(Friction, StressOfTheLaws) {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    const double S = 90.0, root3 = 1.7320508075688772;
    auto law = [&](int kind, double value, double exponent, double p, double flow) {
        s.TOOL_FRICTION_LAW(1) = kind;
        s.TOOL_FRICTION_VALUE(1) = value;
        s.TOOL_FRICTION_EXPONENT(1) = exponent;
        return side_friction_stress(1, p, flow);
    };
    EXPECT_DOUBLE_EQ(law(1, 0.2, 0, 50.0, S), 10.0);
    EXPECT_DOUBLE_EQ(law(2, 0.5, 0, 50.0, S), 0.5 * S / root3);
    EXPECT_DOUBLE_EQ(law(2, 1.2, 0, 50.0, S), 0.999999999 * S / root3);
    EXPECT_EQ(s.TOOL_FRICTION_VALUE(1), 0.999999999);
    EXPECT_DOUBLE_EQ(law(4, 0.1, 0.5, 16.0, S), 0.4);
    // The general law: at P = L both branches give a0 S / sqrt 3; at high pressure it tends to v S / sqrt 3.
    const double v = 0.6, a0 = 1.0 - std::sqrt(1.0 - v);
    const double L = (std::acos(v) + std::numbers::pi / 2 + 1.0 + std::sqrt(1.0 - v * v)) /
                     ((1.0 + std::sqrt(1.0 - v)) * std::sqrt(3.0));
    EXPECT_NEAR(law(3, v, 0, L * S, S), a0 * S / root3, 1e-12);
    EXPECT_NEAR(law(3, v, 0, L * S * (1.0 + 1e-9), S), a0 * S / root3, 1e-6);
    EXPECT_NEAR(law(3, v, 0, 1e4 * S, S), v * S / root3, 1e-9);
    // Values the laws cannot take give no friction, never a value that is not finite.
    EXPECT_EQ(law(3, -2.0, 0, 50.0, S), 0.0);
    EXPECT_EQ(law(4, 0.3, -0.5, 0.0, S), 0.0);
    EXPECT_EQ(law(3, 0.5, 0, 50.0, 0.0), 0.0);
    EXPECT_EQ(law(1, -2.0, 0, 50.0, S), 0.0);
}

TEST(Friction, ZeroSlidingGivesTheFullTangentAndNoForce) {
    for (int method : {1, 0}) {
        SCOPED_TRACE(method);
        clear_solver_state();
        SolverState& s = SOLVER_STATE;
        s.ITERATION_METHOD = method;
        s.PROBLEM_TYPE = 0;
        s.TOOL_COUNT = 1;
        s.TOOL_FRICTION_LAW(1) = 1;
        s.TOOL_FRICTION_VALUE(1) = 0.5;
        s.ELEMENT_COUNT = 1;
        // Side (3, 4) of the element on the tool, 2 mm long; the pressure from a y stress of -40.
        const int nodes[4] = {1, 2, 3, 4};
        const double xy[8] = {0, 0, 2, 0, 2, 1, 0, 1};
        for (int n : {3, 4}) {
            s.CONTACT_CODES(2, n) = 3;
            s.CONTACT_TOOL(n) = 1;
        }
        for (int n = 1; n <= 4; ++n)
            s.ELEMENT_NODES(n, 1) = n;
        s.NODE_COUNT = 4;
        s.ELEMENT_STRAIN_RATE(2, 1) = -1e-5; // p = 3e6 x (-1e-5 / 3) + 2/3 S ...: only |stress y| counts
        ElementMatrix K = {};
        ElementVector r = {};
        add_side_friction(1, nodes, xy, K, r);
        const double C = 0.5 * std::fabs(s.ELEMENT_STRESS(2, 1));
        ASSERT_GT(C, 0.0);
        const double F = C * 2.0 / std::numbers::pi * 2.0 / 12.0, u0 = 0.0005;
        // Simpson's weights with the shape products: 4 F / u0 on the diagonal, 2 F / u0 off it.
        EXPECT_NEAR(K[6][6], 4.0 * F / u0, 1e-9 * F / u0);
        EXPECT_NEAR(K[4][4], 4.0 * F / u0, 1e-9 * F / u0);
        EXPECT_NEAR(K[4][6], 2.0 * F / u0, 1e-9 * F / u0);
        EXPECT_EQ(K[5][5], 0.0); // only the tangential components
        for (double x : r)
            EXPECT_EQ(x, 0.0);
        // A side on the axis of an axisymmetric model adds nothing.
        s.PROBLEM_TYPE = 1;
        const double axis[8] = {0, 0, 2, 0, 0, 1, 0, 0.5};
        ElementMatrix K2 = {};
        ElementVector r2 = {};
        add_side_friction(1, nodes, axis, K2, r2);
        EXPECT_EQ(K2[4][4] + K2[6][6] + K2[4][6], 0.0);
    }
}

} // namespace
