// make_starter_db <source folder> <program folder>
//
// Builds the starter material database from its readable source tables and writes Material.dbs and
// Material.nam into the program folder with the database's own writers. The text form is not written:
// the editor saves only the binary form, so a shipped text form would go stale at the first save.
//
// The source folder holds categories.txt (the category names in store order, one a line) and one table
// per material, <id>_<name>.txt. A table is a list of lines, "#" starting a comment:
//   id <n>                       name <text>                  category <name from categories.txt>
//   constants <HAZ °C> <solidus °C> <liquidus °C> <latent heat kJ/kg>
//   curve <TC|HC|MD|RE|SC|R|Rc|TEC|E|PR>, then one "<T> <value>" line a point, then end
//   flow, then one "<T> <C> <B> <n> <m>" line a point, then end
//   metallurgy <10 values>       auto_metallurgy <0|1>        codes <6 integers>
//   mechanics <4 values>         strength_factors <3 values>  composition <C Mn Cr Ni Mo Si V, %>
// A curve that a table leaves out keeps the store's reset value. Materials are stored category by
// category, by ID within a category.
#include "materials/material_copy.h"
#include "materials/material_files.h"

#include "platform/records/text_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kv;

struct Material {
    int id = 0;
    std::string name;
    std::string category;
    std::string file;
    int slot = 0; // position in a scratch store that holds its values
};

struct SourceError {
    std::string text;
};

std::string trim(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;)
        w.push_back(x);
    return w;
}

// The lines of a table without comments and blank lines, each with its line number.
std::vector<std::pair<int, std::string>> table_lines(const fs::path& p) {
    std::ifstream in(p);
    if (!in) throw SourceError{"cannot read " + p.string()};
    std::vector<std::pair<int, std::string>> lines;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = trim(line);
        if (!line.empty()) lines.emplace_back(number, line);
    }
    return lines;
}

class TableReader {
  public:
    TableReader(const fs::path& p, MaterialDb& db, int slot) : path_(p), db_(db), m_(slot) {}

    Material read() {
        Material mat;
        mat.file = path_.filename().string();
        mat.slot = m_;
        const auto lines = table_lines(path_);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            line_ = lines[i].first;
            const std::string& l = lines[i].second;
            const std::string key = l.substr(0, l.find(' '));
            const std::string rest = trim(l.substr(key.size()));
            const std::vector<std::string> v = words(rest);
            if (key == "id") {
                mat.id = integer(one(v));
            } else if (key == "name") {
                mat.name = rest;
            } else if (key == "category") {
                mat.category = rest;
            } else if (key == "constants") {
                reals(v, 4, [&](int k, double x) { db_.DB_CONSTANTS(m_, k) = x; });
            } else if (key == "metallurgy") {
                reals(v, 10, [&](int k, double x) { db_.DB_METALLURGY(m_, k) = x; });
            } else if (key == "mechanics") {
                reals(v, 4, [&](int k, double x) { db_.DB_MECHANICS(m_, k) = x; });
            } else if (key == "strength_factors") {
                reals(v, 3, [&](int k, double x) { db_.DB_STRENGTH_FACTORS(m_, k) = x; });
            } else if (key == "composition") {
                reals(v, 7, [&](int k, double x) { db_.DB_COMPOSITION(m_, k) = x; });
            } else if (key == "auto_metallurgy") {
                db_.DB_AUTO_METALLURGY(m_) = integer(one(v));
            } else if (key == "codes") {
                if (v.size() != 6) fail("codes need 6 values");
                for (int k = 1; k <= 6; ++k)
                    db_.DB_CODES(m_, k) = integer(v[static_cast<std::size_t>(k - 1)]);
            } else if (key == "curve" || key == "flow") {
                i = points(lines, i, key == "flow" ? CURVE_FS : curve_index(one(v)));
            } else {
                fail("unknown entry '" + key + "'");
            }
        }
        if (mat.id <= 0 || mat.name.empty() || mat.category.empty())
            fail("id, name and category are required");
        return mat;
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        throw SourceError{path_.filename().string() + ":" + std::to_string(line_) + ": " + what};
    }

    const std::string& one(const std::vector<std::string>& v) const {
        if (v.size() != 1) fail("one value expected");
        return v[0];
    }

    int integer(const std::string& s) const {
        int x = 0;
        if (!parse_int(s, x)) fail("not an integer: " + s);
        return x;
    }

    double real(const std::string& s) const {
        double x = 0.0;
        if (!parse_real(s, x)) fail("not a number: " + s);
        return x;
    }

    template <class F> void reals(const std::vector<std::string>& v, std::size_t n, F store) const {
        if (v.size() != n) fail(std::to_string(n) + " values expected");
        for (std::size_t k = 0; k < n; ++k)
            store(static_cast<int>(k + 1), real(v[k]));
    }

    int curve_index(const std::string& label) const {
        static const std::map<std::string, int> k{
            {"TC", CURVE_TC}, {"HC", CURVE_HC}, {"MD", CURVE_MD},   {"RE", CURVE_RE}, {"SC", CURVE_SC},
            {"R", CURVE_R},   {"Rc", CURVE_RC}, {"TEC", CURVE_TEC}, {"E", CURVE_E},   {"PR", CURVE_PR}};
        const auto it = k.find(label);
        if (it == k.end()) fail("unknown curve " + label);
        return it->second;
    }

    // The points after a "curve" or "flow" line up to its "end"; returns the index of the "end" line.
    std::size_t points(const std::vector<std::pair<int, std::string>>& lines, std::size_t i, int k) {
        const std::size_t width = k == CURVE_FS ? 5 : 2;
        int n = 0;
        double previous_t = -1e300;
        for (++i; i < lines.size(); ++i) {
            line_ = lines[i].first;
            const std::vector<std::string> v = words(lines[i].second);
            if (v.size() == 1 && v[0] == "end") {
                if (n == 0) fail("a curve without points");
                db_.DB_CURVE_COUNTS(m_, k) = n;
                return i;
            }
            if (v.size() != width) fail(std::to_string(width) + " values expected in a point");
            if (++n > DB_MAX_POINTS) fail("more than 50 points");
            const double t = real(v[0]);
            if (t <= previous_t) fail("temperatures must increase");
            previous_t = t;
            if (k == CURVE_FS)
                db_.DB_CURVES(m_).flow(n) =
                    FlowStressPoint{t, real(v[1]), real(v[2]), real(v[3]), real(v[4])};
            else
                db_.DB_CURVES(m_).pairs(n, k) = CurvePoint{t, real(v[1])};
        }
        fail("curve without end");
    }

    fs::path path_;
    MaterialDb& db_;
    int m_;
    int line_ = 0;
};

std::vector<std::string> category_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& [number, line] : table_lines(folder / "categories.txt"))
        names.push_back(line);
    if (names.empty() || names.size() > DB_MAX_CATEGORIES)
        throw SourceError{"categories.txt: 1 to 50 categories"};
    return names;
}

// Copies material `from` of `src` to position `to` of `dst`, its id and automatic-metallurgy switch
// included.
void copy_entry(const MaterialDb& src, int from, MaterialDb& dst, int to) {
    copy_material(db_material(dst, to), db_material(src, from), CurveCopy::Whole);
    dst.DB_MATERIAL_IDS(to) = src.DB_MATERIAL_IDS(from);
    dst.DB_AUTO_METALLURGY(to) = src.DB_AUTO_METALLURGY(from);
}

void build(const fs::path& source, MaterialDb& scratch) {
    const std::vector<std::string> categories = category_names(source);

    std::vector<fs::path> tables;
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().extension() == ".txt" && e.path().filename() != "categories.txt")
            tables.push_back(e.path());
    std::sort(tables.begin(), tables.end());
    if (tables.empty() || tables.size() > DB_MAX_MATERIALS)
        throw SourceError{"1 to 400 material tables expected"};

    reset_material_db(scratch);
    std::vector<Material> materials;
    for (const fs::path& p : tables) {
        const int slot = static_cast<int>(materials.size()) + 1;
        materials.push_back(TableReader(p, scratch, slot).read());
        scratch.DB_MATERIAL_IDS(slot) = materials.back().id;
        scratch.DB_MATERIAL_NAMES(slot) = materials.back().name;
    }

    MaterialDb& db = MATERIAL_DB;
    reset_material_db(db);
    db.DB_CATEGORY_COUNT = static_cast<int>(categories.size());
    int position = 0;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        std::vector<const Material*> members;
        for (const Material& m : materials)
            if (m.category == categories[c]) members.push_back(&m);
        std::sort(members.begin(), members.end(),
                  [](const Material* a, const Material* b) { return a->id < b->id; });
        for (const Material* m : members)
            copy_entry(scratch, m->slot, db, ++position);
        db.DB_CATEGORY_NAMES(static_cast<int>(c) + 1) = categories[c];
        db.DB_CATEGORY_LAST(static_cast<int>(c) + 1) = position;
    }
    for (const Material& m : materials)
        if (std::find(categories.begin(), categories.end(), m.category) == categories.end())
            throw SourceError{m.file + ": category '" + m.category + "' is not in categories.txt"};
    db.DB_MATERIAL_COUNT = position;

    std::vector<int> ids;
    for (const Material& m : materials)
        ids.push_back(m.id);
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) throw SourceError{"two tables share one id"};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_starter_db <source folder> <program folder>\n";
        return 2;
    }
    try {
        auto scratch = std::make_unique<MaterialDb>();
        build(argv[1], *scratch);
        MATERIAL_DB_FOLDER = argv[2];
        int binary = 0;
        WRITE_MATERIAL_DB(binary);
        WRITE_MATERIAL_NAMES();
        if (binary != MATERIAL_WRITE_OK) {
            std::cerr << "make_starter_db: cannot write the database into " << argv[2] << "\n";
            return 1;
        }
    } catch (const SourceError& e) {
        std::cerr << "make_starter_db: " << e.text << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "make_starter_db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
