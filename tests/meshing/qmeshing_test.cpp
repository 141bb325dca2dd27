// The Meshing library as the program loads it: one exported entry, no Qt, the entry status, and input
// that is refused with a status and never meshed.
#include "geo_text.h"
#include "meshing/mesh_pipeline.h"
#include "meshing/mesh_tables.h"
#include "meshing/mesher_input.h"
#include "platform/records/safe_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace {

using Entry = void (*)(const char*, const int32_t*, int32_t*, const int32_t*, const double*);

std::string command_output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
        out += buffer;
    return out;
}

TEST(MeshingLibrary, ExportsQmeshingOnlyAndLinksNoQt) {
    const std::string lib = KV_MESHING_LIBRARY;
    const std::string symbols = command_output("nm -D --defined-only '" + lib + "'");
    ASSERT_FALSE(symbols.empty()) << "nm could not read " << lib;
    int count = 0;
    std::size_t at = 0;
    while ((at = symbols.find('\n', at)) != std::string::npos)
        ++count, ++at;
    EXPECT_EQ(count, 1) << symbols;
    EXPECT_NE(symbols.find(" T QMESHING\n"), std::string::npos) << symbols;
    const std::string dynamic = command_output("readelf -d '" + lib + "'");
    ASSERT_NE(dynamic.find("NEEDED"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("Qt"), std::string::npos) << dynamic;
}

class Qmeshing : public mesher_test::MesherFolder {
  protected:
    void SetUp() override {
        MesherFolder::SetUp();
        handle_ = dlopen(KV_MESHING_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        entry_ = reinterpret_cast<Entry>(dlsym(handle_, "QMESHING"));
        ASSERT_NE(entry_, nullptr);
    }
    void TearDown() override {
        if (handle_ != nullptr) dlclose(handle_);
        MesherFolder::TearDown();
    }
    // Calls the entry with the job base name blank-padded to 256 characters.
    int run(int status_in = 8) {
        std::string field = path("job");
        field.resize(256, ' ');
        const int32_t length = 256, word = 0;
        const double versions[4] = {11.6, 11.6, 10.8, 11.35};
        int32_t status = status_in;
        entry_(field.data(), &length, &status, &word, versions);
        return status;
    }
    bool exists(const std::string& ext) const { return std::filesystem::exists(path("job." + ext)); }
    void* handle_ = nullptr;
    Entry entry_ = nullptr;
};

mesher_test::GeoText two_blocks() {
    mesher_test::GeoText g;
    g.objects = {mesher_test::rectangle(0, 0, 10, 5), mesher_test::rectangle(0, 5, 10, 10)};
    g.density = {{5, 5, 1, 0}};
    return g;
}

TEST_F(Qmeshing, AWrongEntryStatusOrAMissingFileWritesNothing) {
    EXPECT_EQ(run(7), -100);
    EXPECT_EQ(run(0), -100);
    EXPECT_EQ(run(8), -100) << "no geometry file";
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    put("job.geo", geo_text(two_blocks()));
    EXPECT_EQ(run(9), -100);
    EXPECT_FALSE(exists("bry"));
}

TEST_F(Qmeshing, DamagedOrUnusableGeometryIsRefusedAndNeverMeshed) {
    const std::string good = geo_text(two_blocks());
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    mesher_test::GeoText arc = two_blocks();
    arc.objects[0].points[0][2] = 4.0; // an arc of radius 4 over a chord of 10
    struct Case {
        const char* what;
        std::string text;
        int status;
    };
    const Case cases[] = {
        {"cut inside an object", good.substr(0, good.find("10 5 0\r\n")), -100},
        {"object count beyond capacity", replace("2 100 0 50", "3001 100 0 50"), -100},
        {"target 0", replace("2 100 0 50", "2 0 0 50"), -100},
        {"density 0", replace("5 5 1 0\r\n", "5 5 0 0\r\n"), -100},
        {"a side of zero length", replace("10 0 0\r\n", "0 0 0\r\n"), -100},
        {"an arc too small for its chord", geo_text(arc), -201},
    };
    for (const Case& c : cases) {
        put("job.geo", c.text);
        EXPECT_EQ(run(), c.status) << c.what;
        EXPECT_FALSE(exists("bry")) << c.what;
        EXPECT_FALSE(exists("msh")) << c.what;
        EXPECT_TRUE(exists("geo")) << "the geometry file is the driver's to delete";
    }
    // The sound file's input stage writes its segment file, which a call removes again.
    put("job.geo", good);
    const kv::mesher::MesherFiles files = kv::mesher::mesher_files(path("job").c_str());
    EXPECT_EQ(kv::mesher::prepare_mesher_input(files), 0);
    EXPECT_TRUE(exists("bry"));
}

// The element count of a mesh file (its second section's count line); -1 when the file does not read.
int mesh_file_elements(const std::string& text) {
    std::istringstream in(text);
    int nodes = -1;
    if (!(in >> nodes) || nodes < 0) return -1;
    std::string line;
    std::getline(in, line);
    for (int k = 0; k < nodes; ++k)
        if (!std::getline(in, line)) return -1;
    int elements = -1;
    return in >> elements ? elements : -1;
}

TEST_F(Qmeshing, MeshesWithinTheBandReplacingAnOlderMeshAndRemovesItsTemporaryFiles) {
    for (const int target : {150, 400}) {
        mesher_test::GeoText g = two_blocks();
        g.target = target;
        put("job.geo", geo_text(g));
        put("job.msh", "an older mesh\r\n");
        put("job.yaf", "left from an earlier call\r\n");
        ASSERT_EQ(run(), 0) << target;
        EXPECT_FALSE(exists("bry"));
        EXPECT_FALSE(exists("yaf"));
        std::ifstream in(path("job.msh"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int elements = mesh_file_elements(text);
        // The band of -3 % to +5 % holds for the mesh as written, after its clean-up.
        EXPECT_GE(elements, target * 0.97) << target;
        EXPECT_LE(elements, target * 1.05) << target;
        EXPECT_NE(text.find("\r\n"), std::string::npos);
    }
}

TEST_F(Qmeshing, AFailedMeshWriteKeepsTheOlderMesh) {
    put("job.geo", geo_text(two_blocks()));
    const std::string old = "an older mesh\r\n";
    put("job.msh", old);
    const kv::mesher::MesherFiles files = kv::mesher::mesher_files(path("job").c_str());
    ASSERT_EQ(kv::mesher::prepare_mesher_input(files), 0);
    kv::set_write_failure_after(300);
    const int status = kv::mesher::mesh_and_write(files);
    kv::set_write_failure_after(-1);
    EXPECT_EQ(status, -108);
    std::ifstream in(files.msh, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old);
}

TEST_F(Qmeshing, ElementValuesAreWidthsOnlyInAPlaneModel) {
    // Two flat blocks of bulk 1.5 with two symmetric divisions: widths 3.0 in a plane model, the bulk
    // thickness unmultiplied in an axisymmetric one.
    mesher_test::GeoText g = two_blocks();
    g.target = 30;
    for (auto& o : g.objects)
        o.bulk = 1.5;
    std::string text = geo_text(g);
    const std::string header = "     1     0     1     0\r\n";
    for (const auto& [problem, value] : {std::pair{0, 3.0}, std::pair{1, 1.5}}) {
        std::string t = text;
        t.replace(t.find(header), header.size(),
                  "     1     " + std::to_string(problem) + "     1     2\r\n");
        put("job.geo", t);
        const kv::mesher::MesherFiles files = kv::mesher::mesher_files(path("job").c_str());
        ASSERT_EQ(kv::mesher::prepare_mesher_input(files), 0);
        ASSERT_EQ(kv::mesher::mesh_and_write(files), 0);
        ASSERT_GT(kv::mesher::MESHER_ELEMENTS.count(), 0);
        for (int e = 1; e <= kv::mesher::MESHER_ELEMENTS.count(); ++e)
            ASSERT_EQ(kv::mesher::MESHER_ELEMENTS(e).value, value) << problem << " element " << e;
    }
}

TEST(MesherFiles, NamesComeFromTheBlankPaddedField) {
    std::string field = "/work/job 1";
    field.resize(256, ' ');
    const kv::mesher::MesherFiles f = kv::mesher::mesher_files(field.data());
    EXPECT_EQ(f.geo, "/work/job 1.geo");
    EXPECT_EQ(f.bry, "/work/job 1.bry");
    EXPECT_EQ(f.msh, "/work/job 1.msh");
    EXPECT_EQ(f.yaf, "/work/job 1.yaf");
    EXPECT_EQ(kv::mesher::mesher_files(nullptr).geo, ".geo");
}

} // namespace
