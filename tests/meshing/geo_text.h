#pragma once
// Geometry files for the mesher tests, written as the program lays them out (free-form values, one
// record per line), and a folder of its own for each test.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace mesher_test {

struct GeoObjectText {
    int kind = 2;
    int solid = 1;
    int ends[2] = {0, 0};
    double bulk = 1.0;
    std::vector<std::array<double, 3>> points; // x, y, r
};

struct GeoText {
    int target = 100;
    int refine = 0;
    int refine_target = 50;
    double threshold = 0.1;
    std::vector<GeoObjectText> objects;
    std::vector<std::array<double, 4>> density = {{0.0, 0.0, 1.0, 0.0}}; // x, y, density, influence
    std::vector<std::vector<std::array<double, 2>>> tools;               // per tool its profile (v1, v2)
};

inline std::string geo_text(const GeoText& g) {
    std::ostringstream out;
    out.precision(17);
    out << "11.60\r\nTest task \r\n \r\n     1     0     1     0\r\n";
    out << g.objects.size() << " " << g.target << " " << g.refine << " " << g.refine_target << " "
        << g.threshold << "\r\n";
    for (const GeoObjectText& o : g.objects) {
        out << "1 " << o.kind << " 0 0 0 -1 -1 1 20 0\r\n";
        out << o.points.size() << " " << o.solid << " " << o.ends[0] << " " << o.ends[1] << " 0 0 " << o.bulk
            << " 0 0 0 0 0 0\r\n";
        for (const auto& p : o.points)
            out << p[0] << " " << p[1] << " " << p[2] << "\r\n";
        if (o.points.empty()) out << "\r\n";
    }
    out << g.density.size() << "\r\n";
    for (const auto& d : g.density)
        out << d[0] << " " << d[1] << " " << d[2] << " " << d[3] << "\r\n";
    if (g.density.empty()) out << "\r\n";
    out << g.tools.size() << " 2 0 0 0 0 0 0\r\n";
    for (std::size_t t = 0; t < g.tools.size(); ++t) {
        out << t + 1 << "\r\n2\r\n1 0 0\r\n2 1 0\r\n";
        out << "1 0.2 0 0 0 0\r\n";
        out << "1 " << g.tools[t].size() << " 100 5000 2 0.15\r\n";
        for (std::size_t k = 0; k < g.tools[t].size(); ++k)
            out << k + 1 << " " << 10.0 * k << " " << g.tools[t][k][0] << " " << g.tools[t][k][1] << "\r\n";
        if (t == 0)
            out << "1 0.0002 50 0\r\n2 1\r\n2 200 40 80 8.5\r\n1 0 8500\r\n2 200 8500\r\n"
                   "0 100 0 100 6\r\n";
    }
    return out.str();
}

// A rectangle from (x0, y0) to (x1, y1), counter-clockwise from its lower left corner.
inline GeoObjectText rectangle(double x0, double y0, double x1, double y1) {
    GeoObjectText o;
    o.points = {{x0, y0, 0.0}, {x1, y0, 0.0}, {x1, y1, 0.0}, {x0, y1, 0.0}};
    return o;
}

class MesherFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        static int serial = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("kv_mesher_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(dir_);
        std::filesystem::remove_all(dir_); // left by a killed run under a process number now used again
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& leaf) const { return (dir_ / leaf).string(); }
    std::string put(const std::string& leaf, const std::string& text) const {
        std::ofstream(path(leaf), std::ios::binary) << text;
        return path(leaf);
    }
    std::filesystem::path dir_;
};

} // namespace mesher_test
