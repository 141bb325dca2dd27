#include "forming/sparse_system_solve.h"

#include "geometry/skyline_solve.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace kv::forming {
namespace {

using Sparse = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// The factorisation with the column counts of its factor, known from the analysis.
class Factor : public Eigen::SimplicialLDLT<Sparse, Eigen::Upper, Eigen::AMDOrdering<int>> {
  public:
    std::int64_t operations() const {
        std::int64_t sum = 0;
        for (Eigen::Index j = 0; j < m_nonZerosPerCol.size(); ++j) {
            const std::int64_t c = m_nonZerosPerCol[j];
            sum += c * (c + 1) / 2;
        }
        return sum;
    }
};

// Multiply-adds of the skyline factorisation: each column is reduced against the rows above it.
std::int64_t skyline_operations(const int* diag, int n) {
    std::int64_t sum = 0;
    for (int j = 1; j <= n; ++j) {
        const std::int64_t c = skyline_height(diag, j) - 1;
        sum += c * (c + 1) / 2;
    }
    return sum;
}

struct Kept {
    std::vector<int> diag; // the skyline profile the pattern was taken from, 0 .. n
    Sparse matrix;         // upper triangle, columns in equation order
    std::unique_ptr<Factor> factor;
    bool sparse = false; // the choice for this pattern
};

Kept kept;
SparseSolveCounts counts;

bool same_profile(const int* diag, int n) {
    return static_cast<int>(kept.diag.size()) == n + 1 &&
           std::equal(kept.diag.begin(), kept.diag.end(), diag);
}

bool in_pattern(double v, int i, int j) {
    return v != 0.0 || i == j;
}

// Copies the values of the store into the kept pattern; false when the store's pattern is another.
bool gather(const double* a, const int* diag, int n) {
    if (!kept.factor || !same_profile(diag, n)) return false;
    const int* outer = kept.matrix.outerIndexPtr();
    const int* row = kept.matrix.innerIndexPtr();
    double* value = kept.matrix.valuePtr();
    for (int j = 1; j <= n; ++j) {
        const int h = skyline_height(diag, j);
        const int top = j - h + 1;
        const double* col = a + (diag[j] - h); // col[i - top] is entry (i, j)
        int p = outer[j - 1];
        const int end = outer[j];
        for (int i = top; i <= j; ++i) {
            const double v = col[i - top];
            const bool kept_entry = p < end && row[p] == i - 1;
            if (kept_entry != in_pattern(v, i, j)) return false;
            if (kept_entry) value[p++] = v;
        }
    }
    return true;
}

// Takes the store's pattern and values, analyses the pattern and chooses the factorisation.
void analyse(const double* a, const int* diag, int n) {
    forget_sparse_analysis();
    Sparse m(n, n);
    m.reserve(static_cast<Eigen::Index>(diag[n]));
    for (int j = 1; j <= n; ++j) {
        const int h = skyline_height(diag, j);
        const int top = j - h + 1;
        const double* col = a + (diag[j] - h);
        m.startVec(j - 1);
        for (int i = top; i <= j; ++i) {
            const double v = col[i - top];
            if (in_pattern(v, i, j)) m.insertBack(i - 1, j - 1) = v;
        }
    }
    m.finalize();
    auto factor = std::make_unique<Factor>();
    factor->analyzePattern(m);
    counts.sparse_operations = factor->operations();
    counts.skyline_operations = skyline_operations(diag, n);
    ++counts.analyses;
    kept.matrix = std::move(m);
    kept.diag.assign(diag, diag + n + 1);
    kept.factor = std::move(factor);
    kept.sparse = SPARSE_OPERATION_COST * static_cast<double>(counts.sparse_operations) <
                  static_cast<double>(counts.skyline_operations);
}

} // namespace

bool solve_sparse_when_cheaper(const double* a, double* b, const int* diag, int n) {
    if (n < 1) return false;
    try {
        if (!gather(a, diag, n)) analyse(a, diag, n);
        if (!kept.sparse) {
            ++counts.skyline;
            return false;
        }
        Factor& f = *kept.factor;
        f.factorize(kept.matrix);
        Eigen::Map<Eigen::VectorXd> x(b, n);
        if (f.info() != Eigen::Success)
            x.setConstant(std::numeric_limits<double>::quiet_NaN()); // a zero pivot, as the skyline's
        else
            x = f.solve(x).eval();
        ++counts.sparse;
        return true;
    } catch (const std::bad_alloc&) {
        forget_sparse_analysis(); // the skyline solves it
        return false;
    }
}

void forget_sparse_analysis() {
    kept = Kept{};
}

SparseSolveCounts sparse_solve_counts() {
    return counts;
}

} // namespace kv::forming
