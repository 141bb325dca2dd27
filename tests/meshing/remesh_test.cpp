// The single-object remesh on whole meshes: shared sides keep the accepted nodes, free sides are divided
// anew, holes stay holes, failures keep the accepted mesh, and every mesh file reads back.
#include "geo_text.h"
#include "meshing/geo_objects.h"
#include "meshing/mesh_pipeline.h"
#include "meshing/mesher_status.h"
#include "meshing/remesh.h"
#include "platform/records/safe_file.h"
#include "words/shell_state.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace km = kv::mesher;

namespace {

using Point = std::pair<double, double>;

// Three blocks side by side: A [0, 4], B [4, 8], C [8, 12], all 3 high; B is object 2.
mesher_test::GeoText three_blocks(int refine, int refine_target) {
    mesher_test::GeoText g;
    g.objects = {mesher_test::rectangle(0, 0, 4, 3), mesher_test::rectangle(4, 0, 8, 3),
                 mesher_test::rectangle(8, 0, 12, 3)};
    g.density = {{6, 1.5, 1, 0}};
    g.target = 120;
    g.refine = refine;
    g.refine_target = refine_target;
    return g;
}

class Remesh : public mesher_test::MesherFolder {
  protected:
    int mesh(const mesher_test::GeoText& g, km::SizeIterationReport* remesh = nullptr) {
        put("job.geo", geo_text(g));
        files_ = km::mesher_files(path("job").c_str());
        const int status = km::prepare_mesher_input(files_);
        if (status != km::MESHER_OK) return status;
        return km::mesh_and_write(files_, nullptr, remesh);
    }
    std::string mesh_text() const {
        std::ifstream in(files_.msh, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The nodes of the tables on the line x = at (within 1e-9), sorted.
    static std::set<Point> nodes_on_x(double at) {
        std::set<Point> out;
        for (int k = 1; k <= km::MESHER_NODES.count(); ++k)
            if (std::fabs(km::MESHER_NODES(k).x - at) < 1e-9)
                out.insert({km::MESHER_NODES(k).x, km::MESHER_NODES(k).y});
        return out;
    }
    // The x of the nodes on the line y = at between x = 4 and x = 8, sorted.
    static std::vector<double> free_side_xs(double at) {
        std::vector<double> xs;
        for (int k = 1; k <= km::MESHER_NODES.count(); ++k) {
            const km::MeshNode& n = km::MESHER_NODES(k);
            if (std::fabs(n.y - at) < 1e-9 && n.x >= 4 - 1e-9 && n.x <= 8 + 1e-9) xs.push_back(n.x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    static std::map<int, int> elements_per_object() {
        std::map<int, int> out;
        for (int e = 1; e <= km::MESHER_ELEMENTS.count(); ++e)
            ++out[km::MESHER_ELEMENTS(e).object];
        return out;
    }
    // The merged mesh is conforming and covers the geometry once: no directed side twice, every side
    // without its reverse on the outline (x from x0 to x1, y from y0 to y1), every element
    // counter-clockwise, and the element areas sum to the area. Then the program's reader takes the file.
    void expect_sound(double x0, double y0, double x1, double y1, double area) {
        std::map<std::pair<int, int>, int> sides;
        double total = 0.0;
        for (int e = 1; e <= km::MESHER_ELEMENTS.count(); ++e) {
            const km::MeshElement& el = km::MESHER_ELEMENTS(e);
            double twice = 0.0;
            for (int c = 0; c < 4; ++c) {
                const km::MeshNode &p = km::MESHER_NODES(el.node[c]),
                                   &q = km::MESHER_NODES(el.node[(c + 1) % 4]);
                twice += p.x * q.y - q.x * p.y;
                const std::pair<int, int> side{el.node[c], el.node[(c + 1) % 4]};
                EXPECT_EQ(++sides[side], 1) << "side of element " << e;
            }
            EXPECT_GT(twice, 0.0) << "element " << e;
            total += twice / 2.0;
        }
        EXPECT_NEAR(total, area, 1e-6);
        auto on_outline = [&](const km::MeshNode& n) {
            return std::fabs(n.x - x0) < 1e-9 || std::fabs(n.x - x1) < 1e-9 || std::fabs(n.y - y0) < 1e-9 ||
                   std::fabs(n.y - y1) < 1e-9;
        };
        for (const auto& [side, count] : sides) {
            if (sides.contains({side.second, side.first})) continue;
            EXPECT_TRUE(on_outline(km::MESHER_NODES(side.first)) && on_outline(km::MESHER_NODES(side.second)))
                << "an open side inside the mesh at " << km::MESHER_NODES(side.first).x << ", "
                << km::MESHER_NODES(side.first).y;
        }
        JOB_BASE_NAME = path("job");
        READ_MESH_FILE();
        EXPECT_EQ(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), km::MESHER_ELEMENTS.count());
        EXPECT_EQ(MESH_COUNTS(kv::MESH_NODE_COUNT), km::MESHER_NODES.count());
    }
    km::MesherFiles files_;
};

TEST_F(Remesh, NoRemeshWithoutAnObject) {
    ASSERT_EQ(mesh(three_blocks(0, 60)), km::MESHER_OK);
    const std::string plain = mesh_text();
    EXPECT_FALSE(std::filesystem::exists(files_.yaf));
    // The same task again gives the same mesh: the remesh cases below compare against it.
    ASSERT_EQ(mesh(three_blocks(0, 60)), km::MESHER_OK);
    EXPECT_EQ(mesh_text(), plain);
}

TEST_F(Remesh, SharedSidesKeepTheirNodesAndFreeSidesAreDividedAnew) {
    ASSERT_EQ(mesh(three_blocks(0, 60)), km::MESHER_OK);
    const std::set<Point> left = nodes_on_x(4), right = nodes_on_x(8);
    const std::map<int, int> before = elements_per_object();
    const std::vector<double> accepted_bottom = free_side_xs(0.0);
    for (const int wanted : {40, 150}) {
        km::SizeIterationReport r;
        ASSERT_EQ(mesh(three_blocks(2, wanted), &r), km::MESHER_OK) << wanted;
        EXPECT_FALSE(std::filesystem::exists(files_.yaf));
        EXPECT_EQ(nodes_on_x(4), left) << wanted;
        EXPECT_EQ(nodes_on_x(8), right) << wanted;
        const std::map<int, int> after = elements_per_object();
        EXPECT_EQ(after.at(1), before.at(1));
        EXPECT_EQ(after.at(3), before.at(3));
        const double e = static_cast<double>(after.at(2) - wanted) / wanted;
        EXPECT_TRUE(r.final_pass || (e >= -0.03 && e <= 0.05)) << after.at(2) << " of " << wanted;
        // The free sides of B (y = 0 and y = 3) are divided anew by the uniform remesh size: both alike
        // (the top runs the other way), evenly, and not as the accepted mesh had them.
        std::vector<double> top = free_side_xs(3.0);
        for (double& x : top)
            x = 12.0 - x;
        std::sort(top.begin(), top.end());
        ASSERT_EQ(top.size(), free_side_xs(0.0).size()) << wanted;
        for (std::size_t i = 0; i < top.size(); ++i)
            EXPECT_NEAR(top[i], free_side_xs(0.0)[i], 1e-6) << wanted;
        EXPECT_NE(free_side_xs(0.0), accepted_bottom) << wanted;
        const std::vector<double> xs = free_side_xs(0.0);
        ASSERT_GE(xs.size(), 3u);
        const double step = (xs.back() - xs.front()) / static_cast<double>(xs.size() - 1);
        for (std::size_t i = 1; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i] - xs[i - 1], step, 0.15 * step) << "at " << xs[i];
        expect_sound(0, 0, 12, 3, 36);
    }
}

TEST_F(Remesh, HolesOfTheObjectStayHoles) {
    // A plate with a square hole (a void after it) and the insert filling the hole; the plate is
    // remeshed by itself.
    mesher_test::GeoText g;
    g.objects = {mesher_test::rectangle(0, 0, 10, 10), mesher_test::rectangle(3, 3, 7, 7),
                 mesher_test::rectangle(3, 3, 7, 7)};
    g.objects[1].solid = -1;
    g.density = {{5, 5, 1, 0}};
    g.target = 150;
    ASSERT_EQ(mesh(g), km::MESHER_OK);
    const int insert = elements_per_object().at(3);
    g.refine = 1;
    g.refine_target = 200;
    ASSERT_EQ(mesh(g), km::MESHER_OK);
    EXPECT_EQ(elements_per_object().at(3), insert);
    for (int e = 1; e <= km::MESHER_ELEMENTS.count(); ++e) {
        const km::MeshElement& el = km::MESHER_ELEMENTS(e);
        if (el.object != 1) continue;
        double cx = 0.0, cy = 0.0;
        for (int c = 0; c < 4; ++c) {
            cx += km::MESHER_NODES(el.node[c]).x / 4.0;
            cy += km::MESHER_NODES(el.node[c]).y / 4.0;
        }
        EXPECT_FALSE(cx > 3 && cx < 7 && cy > 3 && cy < 7) << "a plate element inside the hole";
    }
    expect_sound(0, 0, 10, 10, 100);
}

TEST_F(Remesh, AFailedRemeshKeepsTheAcceptedMeshAndSaysSo) {
    ASSERT_EQ(mesh(three_blocks(0, 60)), km::MESHER_OK);
    const std::string plain = mesh_text();
    struct Case {
        const char* what;
        int refine, wanted;
        long long fail_after; // bytes of the single-object file written before the disk fills; -1 never
    };
    for (const Case c : {Case{"the single-object file cannot be written", 2, 60, 100},
                         Case{"no object of that number", 9, 60, -1}}) {
        put("job.msh", "an older mesh\r\n");
        put("job.geo", geo_text(three_blocks(c.refine, c.wanted)));
        files_ = km::mesher_files(path("job").c_str());
        ASSERT_EQ(km::prepare_mesher_input(files_), km::MESHER_OK);
        km::SizeIterationReport sizes;
        // The hook counts every byte any file writes from here on: the mesh file comes after the
        // single-object file, so only the latter is cut when the hook fires before the mesh is written.
        if (c.fail_after >= 0) kv::set_write_failure_after(c.fail_after);
        const int status = km::mesh_and_write(files_, &sizes);
        kv::set_write_failure_after(-1);
        if (c.fail_after >= 0) {
            EXPECT_EQ(status, km::MESHER_MESH_FILE_WRITE) << c.what << ": the mesh file is refused too";
            EXPECT_EQ(mesh_text(), "an older mesh\r\n") << c.what;
        } else {
            EXPECT_EQ(status, km::MESHER_MESH_FAILED) << c.what;
            EXPECT_EQ(mesh_text(), plain) << c.what << ": the accepted mesh is written";
        }
        EXPECT_FALSE(std::filesystem::exists(files_.yaf)) << c.what;
    }
}

TEST_F(Remesh, AMergeBeyondTheCapacityIsRefusedAndKeepsTheAcceptedMesh) {
    // The merge check takes the reader's capacities by default; here they are set just below and at the
    // counts of the merged mesh of a small task, so the refusals need no mesh of thousands of elements.
    auto accept = [&] {
        EXPECT_EQ(mesh(three_blocks(0, 60)), km::MESHER_OK);
        km::REFINE_OBJECT = 2;
        km::REFINE_TARGET = 40;
        return std::make_pair(km::MESHER_ELEMENTS.count(), km::MESHER_NODES.count());
    };
    const auto [accepted_elements, accepted_nodes] = accept();
    ASSERT_EQ(km::REMESH_OBJECT(files_), km::MESHER_OK);
    const int elements = km::MESHER_ELEMENTS.count(), nodes = km::MESHER_NODES.count();
    ASSERT_GT(elements, accepted_elements);
    struct Case {
        const char* what;
        km::MergeCapacity capacity;
        int status;
    };
    for (const Case c : {Case{"one element too many", {elements - 1, nodes}, km::MESHER_ELEMENT_LIMIT},
                         Case{"one node too many", {elements, nodes - 1}, km::MESHER_NODE_LIMIT},
                         Case{"exactly at the capacity", {elements, nodes}, km::MESHER_OK}}) {
        // A refused merge leaves the accepted mesh for the next case; the first one meshes it again.
        if (c.status == km::MESHER_ELEMENT_LIMIT) accept();
        std::vector<Point> before;
        for (int k = 1; k <= km::MESHER_NODES.count(); ++k)
            before.emplace_back(km::MESHER_NODES(k).x, km::MESHER_NODES(k).y);
        EXPECT_EQ(km::REMESH_OBJECT(files_, nullptr, c.capacity), c.status) << c.what;
        EXPECT_FALSE(std::filesystem::exists(files_.yaf)) << c.what;
        if (c.status == km::MESHER_OK) {
            EXPECT_EQ(km::MESHER_ELEMENTS.count(), elements) << c.what;
            continue;
        }
        // Refused: the tables hold the accepted mesh as it was.
        EXPECT_EQ(km::MESHER_ELEMENTS.count(), accepted_elements) << c.what;
        ASSERT_EQ(km::MESHER_NODES.count(), accepted_nodes) << c.what;
        for (int k = 1; k <= accepted_nodes; ++k)
            EXPECT_EQ(Point(km::MESHER_NODES(k).x, km::MESHER_NODES(k).y),
                      before[static_cast<std::size_t>(k - 1)])
                << c.what << ", node " << k;
    }
}

TEST(YafFile, ReadsBackTheObjectWithUniformSizesAndRefusesDamage) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kv_yaf_" + std::to_string(::getpid()) + ".yaf")).string();
    km::clear_geo_objects();
    km::GeoObject o;
    o.number = 7;
    o.kind = 2;
    o.solid = 1;
    o.bulk_thickness = 1.0 / 3.0;
    o.end_face_type = 4;
    o.angle = 0.1;
    for (const auto& [x, y, r] :
         {std::array{0.1, 0.2, 0.0}, std::array{5.0, 0.2, 2.6}, std::array{5.0, 4.0, 0.0}})
        o.contour.append({x, y, r});
    km::GEO_OBJECTS.append(km::GeoObject{});
    km::GEO_OBJECTS.append(o);
    km::SIZE_POINTS.clear();
    km::SIZE_POINTS.append({1.0, 2.0, 0.7, 0.0});
    km::REFINE_TARGET = 77;
    km::GEO_PROBLEM_TYPE = 1;
    ASSERT_EQ(km::write_yaf_file(path, 2, 0), km::MESHER_OK);
    km::THIN_LAYERS.resize(2);
    km::THIN_LAYERS(1).flag = 1;
    ASSERT_EQ(km::READ_YAF_FILE(path), km::MESHER_OK);
    ASSERT_EQ(km::GEO_OBJECTS.count(), 1);
    const km::GeoObject& back = km::GEO_OBJECTS(1);
    EXPECT_EQ(back.number, 7);
    EXPECT_EQ(back.end_face_type, 4);
    EXPECT_EQ(back.bulk_thickness, 1.0 / 3.0) << "values round-trip exactly";
    EXPECT_EQ(back.angle, 0.1);
    ASSERT_EQ(back.point_count(), 3);
    EXPECT_EQ(back.contour(2).r, 2.6);
    EXPECT_EQ(km::MESH_TARGET, 77);
    EXPECT_EQ(km::GEO_PROBLEM_TYPE, 1);
    ASSERT_EQ(km::SIZE_POINTS.count(), 1);
    EXPECT_EQ(km::SIZE_POINTS(1).s, 1.0) << "the remesh size is set by its factor alone";
    EXPECT_EQ(km::THIN_LAYERS(1).flag, 0);

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string damaged[] = {text.substr(0, text.size() / 2),
                                   std::string(text).replace(text.find("     1    77"), 12, "  3001    77"),
                                   std::string(text).replace(text.find("     1    77"), 12, "     1     0")};
    for (const std::string& d : damaged) {
        std::ofstream(path, std::ios::binary) << d;
        EXPECT_EQ(km::READ_YAF_FILE(path), km::MESHER_INVALID_INPUT);
        EXPECT_EQ(km::GEO_OBJECTS.count(), 0);
        EXPECT_EQ(km::SIZE_POINTS.count(), 0);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(km::READ_YAF_FILE(path), km::MESHER_INVALID_INPUT) << "a missing file";
}

} // namespace
