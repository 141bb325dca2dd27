// The element count of the paving against the element-size factor, and the attempts of the size
// iteration, on one geometry file: shows where the paved count jumps between nearby factors, which makes
// the iteration step back and forth.
//   kv_paving_scan <file.geo> scan <F0> <F1> <steps>   one attempt per factor, geometric steps F0 .. F1:
//                                                      factor, fill status, elements paved, elements
//                                                      after the clean-up, nodes
//   kv_paving_scan <file.geo> iterate <target>         the size iteration towards target, one line per
//                                                      attempt, then the accepted mesh's figures and time
#include "meshing/boundary.h"
#include "meshing/mesh_tables.h"
#include "meshing/mesher_input.h"
#include "meshing/mesher_state.h"
#include "meshing/mesher_status.h"
#include "meshing/paving_attempts.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace km = kv::mesher;

namespace {

class ScanAttempts final : public km::PavingAttempts {
  public:
    ScanAttempts(const std::string& bry, bool trace) : bry_(bry), trace_(trace) {}
    void scale_sizes(double factor) override {
        factor_ = factor;
        PavingAttempts::scale_sizes(factor);
    }
    int discretise(bool& even) override {
        km::RESET_MESH_TABLES();
        const int status = km::DISCRETISE_BOUNDARIES(bry_);
        if (status < 0) return status;
        even = km::MESHER_OVERFLOW != 0 || km::region_fronts_even();
        if (trace_ && !even) std::printf("  F %.6f odd front\n", factor_);
        return km::MESHER_OK;
    }
    km::AttemptOutcome fill() override {
        const km::AttemptOutcome out = PavingAttempts::fill();
        if (trace_)
            std::printf("  F %.6f fill %2d paved %5d nodes %5d\n", factor_, out.fill_status, out.elements,
                        out.nodes);
        return out;
    }
    double factor_ = 0.0;

  private:
    std::string bry_;
    bool trace_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s file.geo scan F0 F1 steps | iterate target\n", argv[0]);
        return 2;
    }
    std::string base = argv[1];
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".geo") == 0) base.resize(base.size() - 4);
    char field[257];
    std::memset(field, ' ', 256);
    field[256] = 0;
    std::memcpy(field, base.data(), std::min<std::size_t>(base.size(), 256));
    km::reset_mesher_state();
    const km::MesherFiles files = km::mesher_files(field);
    if (km::prepare_mesher_input(files) != km::MESHER_OK) {
        std::fprintf(stderr, "cannot read %s\n", files.geo.c_str());
        return 1;
    }
    const std::string mode = argv[2];
    int rc = 0;
    if (mode == "scan" && argc >= 6) {
        const double f0 = std::atof(argv[3]), f1 = std::atof(argv[4]);
        const int steps = std::max(1, std::atoi(argv[5]));
        ScanAttempts attempts(files.bry, false);
        for (int i = 0; i <= steps; ++i) {
            const double f = f0 * std::pow(f1 / f0, static_cast<double>(i) / steps);
            attempts.scale_sizes(f);
            bool even = false;
            if (attempts.discretise(even) != km::MESHER_OK) break;
            if (!even) {
                std::printf("%.6f odd\n", f);
                continue;
            }
            km::AttemptOutcome out = attempts.fill();
            const int paved = out.elements;
            if (out.fill_status == 28 && out.overflow == 0) attempts.clean(out);
            std::printf("%.6f %2d %5d %5d %5d\n", f, out.fill_status, paved, out.elements, out.nodes);
        }
    } else if (mode == "dump" && argc >= 5) {
        // The paved elements at one factor, one line each: its number and its four corners (x y).
        ScanAttempts attempts(files.bry, false);
        attempts.scale_sizes(std::atof(argv[3]));
        bool even = false;
        if (attempts.discretise(even) == km::MESHER_OK && even) {
            const km::AttemptOutcome out = attempts.fill();
            std::FILE* f = std::fopen(argv[4], "w");
            for (int k = 1; f != nullptr && k <= km::MESHER_ELEMENTS.count(); ++k) {
                std::fprintf(f, "%d", k);
                for (const int n : km::MESHER_ELEMENTS(k).node)
                    std::fprintf(f, " %.6f %.6f", km::MESHER_NODES(n).x, km::MESHER_NODES(n).y);
                std::fprintf(f, "\n");
            }
            if (f != nullptr) std::fclose(f);
            std::printf("fill %d elements %d nodes %d\n", out.fill_status, out.elements, out.nodes);
        }
    } else if (mode == "iterate") {
        const int target = std::atoi(argv[3]);
        ScanAttempts attempts(files.bry, true);
        km::SizeIterationReport report;
        const auto t0 = std::chrono::steady_clock::now();
        rc = km::run_size_iteration(attempts, target, km::iteration_limit(km::SIZE_POINTS.count()), &report);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("target %d status %d attempts %d factor %.6f paved %d written %d nodes %d final %d "
                    "stalled %d raises %d unsound %d time %.3f s\n",
                    target, rc, report.attempts, report.factor, report.paved, report.elements, report.nodes,
                    report.final_pass ? 1 : 0, report.stalled ? 1 : 0, report.target_raises, report.unsound,
                    s);
    }
    std::remove(files.bry.c_str());
    return rc == 0 ? 0 : 1;
}
