#pragma once
// Helpers of the material database tests: a scratch folder that the database files go to, small stores,
// store comparison and a byte builder for hand-made binary fixtures.
#include "materials/material_files.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kv::test {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Points MATERIAL_DB_FOLDER at a fresh folder for the life of a test and resets the store.
class MaterialFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv_materials_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        saved_folder_ = MATERIAL_DB_FOLDER;
        MATERIAL_DB_FOLDER = folder_;
        reset_material_db(MATERIAL_DB);
    }
    void TearDown() override {
        MATERIAL_DB_FOLDER = saved_folder_;
        std::filesystem::remove_all(folder_);
    }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

    std::string folder_;
    std::string saved_folder_;
};

// Adds a material at the end of the store's last category with a few values in every group.
inline void add_material(MaterialDb& db, int id, const std::string& name, double base) {
    const int m = ++db.DB_MATERIAL_COUNT;
    db.DB_CATEGORY_LAST(db.DB_CATEGORY_COUNT) = m;
    db.DB_MATERIAL_IDS(m) = id;
    db.DB_MATERIAL_NAMES(m) = name;
    for (int i = 1; i <= 4; ++i)
        db.DB_CONSTANTS(m, i) = base + 100.0 * i;
    for (int k = 1; k <= DB_PAIR_CURVES; ++k) {
        const int n = k % 4; // 1, 2, 3, 0 (RE has none), ...
        db.DB_CURVE_COUNTS(m, k) = n;
        for (int j = 1; j <= n; ++j)
            db.DB_CURVES(m).pairs(j, k) = CurvePoint{20.0 * j, base + 0.25 * k + 0.5 * j};
    }
    db.DB_CURVE_COUNTS(m, CURVE_FS) = 3;
    for (int j = 1; j <= 3; ++j)
        db.DB_CURVES(m).flow(j) = FlowStressPoint{100.0 * j, base + j, 0.01, 0.2, j / 20.0};
    for (int i = 1; i <= 10; ++i)
        db.DB_METALLURGY(m, i) = base + 1.5 * i;
    db.DB_AUTO_METALLURGY(m) = 1;
    for (int i = 1; i <= 6; ++i)
        db.DB_CODES(m, i) = 10 * i + m;
    for (int i = 1; i <= 4; ++i)
        db.DB_MECHANICS(m, i) = base * 2 + i;
    for (int i = 1; i <= 3; ++i)
        db.DB_STRENGTH_FACTORS(m, i) = 0.5 + 0.125 * i;
    for (int i = 1; i <= 7; ++i)
        db.DB_COMPOSITION(m, i) = i / 100.0;
}

// A store of two categories and `count` materials (the first category holds one).
inline std::unique_ptr<MaterialDb> sample_store(int count = 3) {
    auto db = std::make_unique<MaterialDb>();
    reset_material_db(*db);
    db->DB_CATEGORY_COUNT = 1;
    db->DB_MATERIAL_COUNT = 0;
    db->DB_CATEGORY_NAMES(1) = "Steels";
    add_material(*db, 25, "Low-carbon steel", 1.0);
    if (count > 1) {
        db->DB_CATEGORY_COUNT = 2;
        db->DB_CATEGORY_NAMES(2) = "Électrode alloys"; // a Latin-1 letter
        for (int m = 2; m <= count; ++m)
            add_material(*db, 1000 + m, "Material " + std::to_string(m), 2.0 * m);
    }
    db->DB_NEXT_ID = 1000 + count;
    return db;
}

// Every member over the whole capacity, so that nothing is read into the wrong place either.
inline void expect_same_store(const MaterialDb& a, const MaterialDb& b) {
    EXPECT_EQ(a.DB_CATEGORY_COUNT, b.DB_CATEGORY_COUNT);
    EXPECT_EQ(a.DB_MATERIAL_COUNT, b.DB_MATERIAL_COUNT);
    EXPECT_EQ(a.DB_NEXT_ID, b.DB_NEXT_ID);
    int differences = 0;
    for (int i = 1; i <= DB_MAX_CATEGORIES; ++i) {
        differences += a.DB_CATEGORY_NAMES(i) != b.DB_CATEGORY_NAMES(i);
        differences += a.DB_CATEGORY_LAST(i) != b.DB_CATEGORY_LAST(i);
    }
    for (int m = 1; m <= DB_MAX_MATERIALS; ++m) {
        differences += a.DB_MATERIAL_IDS(m) != b.DB_MATERIAL_IDS(m);
        differences += a.DB_MATERIAL_NAMES(m) != b.DB_MATERIAL_NAMES(m);
        differences += a.DB_AUTO_METALLURGY(m) != b.DB_AUTO_METALLURGY(m);
        for (int i = 1; i <= 4; ++i)
            differences += a.DB_CONSTANTS(m, i) != b.DB_CONSTANTS(m, i);
        for (int i = 1; i <= 7; ++i)
            differences += a.DB_COMPOSITION(m, i) != b.DB_COMPOSITION(m, i);
        for (int i = 1; i <= 4; ++i)
            differences += a.DB_MECHANICS(m, i) != b.DB_MECHANICS(m, i);
        for (int i = 1; i <= 3; ++i)
            differences += a.DB_STRENGTH_FACTORS(m, i) != b.DB_STRENGTH_FACTORS(m, i);
        for (int i = 1; i <= 10; ++i)
            differences += a.DB_METALLURGY(m, i) != b.DB_METALLURGY(m, i);
        for (int i = 1; i <= 6; ++i)
            differences += a.DB_CODES(m, i) != b.DB_CODES(m, i);
        for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k)
            differences += a.DB_CURVE_COUNTS(m, k) != b.DB_CURVE_COUNTS(m, k);
        for (int j = 1; j <= DB_MAX_POINTS; ++j) {
            for (int k = 1; k <= DB_PAIR_CURVES; ++k) {
                const CurvePoint& p = a.DB_CURVES(m).pairs(j, k);
                const CurvePoint& q = b.DB_CURVES(m).pairs(j, k);
                differences += p.t != q.t || p.value != q.value;
            }
            const FlowStressPoint& p = a.DB_CURVES(m).flow(j);
            const FlowStressPoint& q = b.DB_CURVES(m).flow(j);
            differences += p.t != q.t || p.c != q.c || p.b != q.b || p.n != q.n || p.m != q.m;
        }
        if (differences > 0) {
            ADD_FAILURE() << "the stores differ at material " << m;
            return;
        }
    }
    EXPECT_EQ(differences, 0);
}

// A test name from the `what` of a case: its letters and digits, the rest as "_".
struct CaseName {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    }
};

// Framed unformatted records, built by hand.
class Records {
  public:
    Records& i4(int32_t v) {
        for (int k = 0; k < 4; ++k)
            rec_ += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
        return *this;
    }
    Records& r8(double v) {
        const auto u = std::bit_cast<uint64_t>(v);
        for (int k = 0; k < 8; ++k)
            rec_ += static_cast<char>((u >> (8 * k)) & 0xff);
        return *this;
    }
    Records& text(const std::string& s, std::size_t len) {
        std::string f = s;
        f.resize(len, ' ');
        rec_ += f;
        return *this;
    }
    Records& end() {
        const std::string body = rec_;
        rec_.clear();
        i4(static_cast<int32_t>(body.size()));
        const std::string frame = rec_;
        bytes_ += frame + body + frame;
        rec_.clear();
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string rec_;
    std::string bytes_;
};

} // namespace kv::test
