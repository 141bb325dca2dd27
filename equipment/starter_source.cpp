/*
 * Turns line-based text descriptions into table entries: caps and workpieces become outlines in a
 * ShapeDb, machines become columns of a MachineDb. Each public reader hands for_each_line a lambda
 * that looks at the first word of a line, parses the rest and returns an error text, and the first
 * non-empty text ends the file. Shape lines pass through a geometry builder that checks the
 * dimensions and lists the points, then through store, which copies them into the 1-based entry.
 * Machine lines instead build up one record between "machine" and "end". Entries are written in
 * place, so those taken before a bad line stay in the table.
 */
#include "equipment/starter_source.h"

#include "platform/records/io_status.h"
#include "platform/records/safe_file.h"
#include "platform/records/text_io.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <vector>

namespace kv {
namespace {

// Outlines are kept to 4 decimals, as the geometry editors keep them.
double mm4(double v) {
    return std::round(v * 1e4) / 1e4;
}

// One closed object of a half section, with x measured from the axis and the points running
// counterclockwise. The r of a point shapes the stretch from it to the next point: 0 is straight,
// and the sign tells to which side the arc bends.
struct Outline {
    std::vector<OutlinePoint> points;
    int cooling = COOLING_NONE;
    void add(double x, double y, double r = 0.0) { points.push_back({mm4(x), mm4(y), mm4(r)}); }
};

// Copies the outlines into one entry and returns an empty text on success. Only the slots up to
// the new counts are written; anything the entry held beyond them stays.
std::string store(ShapeEntry& entry, const std::string& name, const std::vector<Outline>& objects) {
    if (objects.size() > static_cast<std::size_t>(SHAPE_OBJECT_CAPACITY)) return "too many objects";
    entry.name = name;
    entry.object_count = static_cast<int32_t>(objects.size());
    for (std::size_t o = 0; o < objects.size(); ++o) {
        const auto& pts = objects[o].points;
        if (pts.size() > static_cast<std::size_t>(SHAPE_POINT_CAPACITY)) return "too many points";
        const int oi = static_cast<int>(o) + 1;
        entry.point_count(oi) = static_cast<int32_t>(pts.size());
        entry.cooling(oi) = objects[o].cooling;
        for (std::size_t p = 0; p < pts.size(); ++p)
            entry.points(static_cast<int>(p) + 1, oi) = pts[p];
    }
    return {};
}

// Calls `take` with a reader positioned on each line that is neither blank nor a remark; `take`
// returns an error text or an empty one. Errors come back with the file and line.
std::string for_each_line(const std::string& path,
                          const std::function<std::string(TextReader&, const std::string&)>& take) {
    std::string content;
    if (read_whole_file(path, content) != IO_OK) return path + ": cannot be read";
    std::size_t start = 0;
    // The counter steps in the loop header, so skipped blank lines and remarks still count and the
    // reported number matches a text editor's.
    for (int line_no = 1; start < content.size(); ++line_no) {
        std::size_t end = content.find('\n', start);
        // A last line without a newline runs to the end of the content; start then passes the size
        // and the loop ends.
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        // Files with CR LF line ends leave a CR here, which would otherwise make a blank line look
        // filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // A fresh reader for each line holds that line alone. It still stands before the key,
        // which is why the callers read a throwaway `word` first.
        TextReader rd;
        rd.assign(line);
        const std::string error = take(rd, line);
        if (!error.empty()) return path + ":" + std::to_string(line_no) + ": " + error;
    }
    return {};
}

// Peeks at the key without moving the reader. The line must hold a non-blank character, as
// for_each_line ensures; on a blank one substr would throw.
std::string first_word(const std::string& line) {
    const std::size_t a = line.find_first_not_of(" \t");
    const std::size_t b = line.find_first_of(" \t,", a);
    return line.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// ---------------------------------------------------------------- electrode caps

struct Cap {
    std::string shape;
    // d1, d and bore are diameters, halved in build_cap; depth is measured down from the top at
    // l1. R matters to the dome shapes only, but its column is read for every shape.
    double d1 = 0, l1 = 0, d = 0, R = 0, bore = 0, depth = 0;
    std::string cooling;
};

// Walks the section from the face centre out along the flank, up the side, across the top and down
// the bore back to the axis. The taper is the loss of bore diameter per unit depth: bore 10, depth
// 12 and taper 0.1 give radius 5 at the top and 4.4 at the bottom.
std::string build_cap(const Cap& c, double taper, double cone_angle, std::vector<Outline>& out) {
    const double rs = c.d1 / 2, a = c.d / 2, top = c.l1;
    const double bore_top = c.bore / 2, bore_bottom = bore_top - c.depth * taper / 2, yb = top - c.depth;
    // The conditions are written as !(...) so that a NaN fails them too.
    if (!(a > 0 && a < rs)) return "face diameter must lie between 0 and the cap diameter";
    if (!(bore_bottom > 0 && bore_top < rs && yb > 0)) return "the bore does not fit the cap";
    Outline cap;
    double side_y = 0.0; // where the flank meets the cylindrical side
    if (c.shape == "dome_radius" || c.shape == "dome") {
        // Keeps the square root below real and the divisor 1 - a / R positive.
        if (!(c.R > a)) return "the face radius must exceed half the face diameter";
        const double face_y = c.R - std::sqrt(c.R * c.R - a * a);
        // The flank circle touches the face sphere at the face edge and the side x = rs.
        const double flank = (rs - a) / (1.0 - a / c.R);
        // The flank's centre lies on the line from the face edge to the sphere centre, at the
        // height where the side begins, so the flank meets the side vertically. With R = 5, a = 3
        // and rs = 8, face_y is 1, flank is 5 / 0.4 = 12.5 and side_y is 1 + 2.5 * 4 = 11.
        side_y = face_y + flank / c.R * (c.R - face_y);
        cap.add(0, 0, c.R);
        cap.add(a, face_y, flank);
    } else if (c.shape == "flat") {
        // A quarter circle of radius rs - a rises as far as it runs outward.
        side_y = rs - a;
        cap.add(0, 0);
        cap.add(a, 0, rs - a);
    } else if (c.shape == "pointed") {
        // cone_angle is the full angle at the tip: 120 gives a flank 30 degrees above the
        // horizontal. Left at 0 it gives a nearly vertical flank, which the bore check below
        // rejects.
        side_y = (rs - a) * std::tan((90.0 - cone_angle / 2) * std::numbers::pi / 180.0);
        cap.add(0, 0);
        cap.add(a, 0);
    } else {
        return "unknown cap shape " + c.shape;
    }
    if (!(side_y < yb)) return "the flank reaches the bore bottom";
    cap.add(rs, side_y);
    cap.add(rs, top);
    cap.add(bore_top, top);
    cap.add(bore_bottom, yb);
    cap.add(0, yb);
    out.push_back(cap);
    // The water fills the bore as a second object built from the same corner values, so both
    // outlines share their boundary exactly.
    if (c.cooling == "water") {
        Outline channel;
        channel.cooling = COOLING_WATER;
        channel.add(0, yb);
        channel.add(bore_bottom, yb);
        channel.add(bore_top, top);
        channel.add(0, top);
        out.push_back(channel);
    } else if (c.cooling != "none") {
        return "cooling must be water or none";
    }
    return {};
}

// ---------------------------------------------------------------- workpieces

Outline sheet(double t, double half_width, double y0) {
    Outline o;
    o.add(0, y0);
    o.add(half_width, y0);
    o.add(half_width, y0 + t);
    o.add(0, y0 + t);
    return o;
}

// An embossed sheet whose projection tip touches y0: a spherical cap of diameter d and height h
// below, the same dimple above.
std::string embossed(double t, double half_width, double d, double h, double y0, Outline& o) {
    const double a = d / 2;
    if (!(h > 0 && h < a && a < half_width && t > 0)) return "projection does not fit the sheet";
    // Radius of the circle through the tip and the rim: a = 2 and h = 1 give 5 / 2 = 2.5.
    const double radius = (a * a + h * h) / (2 * h);
    o.add(0, y0, radius);
    o.add(a, y0 + h);
    o.add(half_width, y0 + h);
    o.add(half_width, y0 + h + t);
    // The outline runs back toward the axis here while the arc still has its centre above, so the
    // centre falls on the other side of the path and the sign turns.
    o.add(a, y0 + h + t, -radius);
    o.add(0, y0 + t);
    return {};
}

} // namespace

std::string read_starter_electrodes(const std::string& path, ShapeDb& db) {
    // Both settings hold for the cap lines after them, so they must come first in the file.
    double taper = 0.0, cone_angle = 0.0;
    int count = 0;
    std::string error = for_each_line(path, [&](TextReader& rd, const std::string& line) -> std::string {
        const std::string key = first_word(line);
        std::string word;
        if (key == "bore_taper") return rd.read({word, taper}) == IO_OK ? "" : "bad bore_taper";
        if (key == "cone_angle") return rd.read({word, cone_angle}) == IO_OK ? "" : "bad cone_angle";
        // Any other first word is taken as a cap shape, so a misspelt setting is reported as a cap
        // error.
        Cap c;
        std::string name;
        if (rd.read({c.shape, c.d1, c.l1, c.d, c.R, c.bore, c.depth, c.cooling, name}) != IO_OK)
            return "expected: shape d1 l1 d R bore depth cooling 'name'";
        if (count == SHAPE_ENTRY_CAPACITY) return "more than 100 electrodes";
        std::vector<Outline> objects;
        std::string e = build_cap(c, taper, cone_angle, objects);
        if (e.empty()) e = store(db.entry(++count), name, objects);
        return e;
    });
    // Set after a failure as well, so the count covers the entries already taken.
    db.count = count;
    return error;
}

std::string read_starter_workpieces(const std::string& path, ShapeDb& db) {
    int count = 0;
    std::string error = for_each_line(path, [&](TextReader& rd, const std::string& line) -> std::string {
        const std::string key = first_word(line);
        std::string word, name;
        std::vector<Outline> objects;
        if (key == "sheet") {
            double t = 0, w = 0;
            if (rd.read({word, t, w, name}) != IO_OK || !(t > 0 && w > 0))
                return "expected: sheet t half_width 'name'";
            objects.push_back(sheet(t, w, 0.0));
        } else if (key == "projection") {
            double t = 0, w = 0, d = 0, h = 0;
            if (rd.read({word, t, w, d, h, name}) != IO_OK)
                return "expected: projection t half_width d h 'name'";
            objects.emplace_back();
            if (std::string e = embossed(t, w, d, h, 0.0, objects.back()); !e.empty()) return e;
        } else if (key == "projection_on_sheet") {
            double tl = 0, t = 0, w = 0, d = 0, h = 0;
            // Only the lower thickness is tested here; embossed checks the other sizes, and its a
            // < half_width also forces a positive width.
            if (rd.read({word, tl, t, w, d, h, name}) != IO_OK || !(tl > 0))
                return "expected: projection_on_sheet t_lower t half_width d h 'name'";
            objects.push_back(sheet(tl, w, 0.0));
            objects.emplace_back();
            // The tip rests on top of the lower sheet: tl = 1, h = 0.5 and t = 1 put the tip at 1,
            // the flat underside at 1.5 and the top at 2.5.
            if (std::string e = embossed(t, w, d, h, tl, objects.back()); !e.empty()) return e;
        } else {
            return "unknown workpiece kind " + key;
        }
        if (count == SHAPE_ENTRY_CAPACITY) return "more than 100 workpieces";
        return store(db.entry(++count), name, objects);
    });
    db.count = count;
    return error;
}

std::string read_starter_machines(const std::string& path, MachineDb& db, int32_t& count) {
    using Real = Array1<double, MACHINE_CAPACITY> MachineDb::*;
    using Word = Array1<int32_t, MACHINE_CAPACITY> MachineDb::*;
    // Maps each key to the member array it fills at index m. A key added here or in `words`
    // becomes mandatory for every machine.
    const std::map<std::string, Real> reals = {
        {"v_max", &MachineDb::v_max},      {"i_max", &MachineDb::i_max},
        {"p_max", &MachineDb::p_max},      {"f_max", &MachineDb::f_max},
        {"t_min", &MachineDb::t_min},      {"t_max", &MachineDb::t_max},
        {"r_sys", &MachineDb::r_sys},      {"lw_sys", &MachineDb::lw_sys},
        {"c_sys", &MachineDb::c_sys},      {"m_sys", &MachineDb::m_sys},
        {"d_sys", &MachineDb::d_sys},      {"k_sys", &MachineDb::k_sys},
        {"vel_max", &MachineDb::vel_max},  {"acc_max", &MachineDb::acc_max},
        {"friction", &MachineDb::friction}};
    const std::map<std::string, Word> words = {{"power_source", &MachineDb::power_source},
                                               {"angle_unit", &MachineDb::angle_unit},
                                               {"fourth_word", &MachineDb::fourth_word}};
    int m = 0;
    bool open = false;
    std::set<std::string> seen;
    count = 0;
    std::string error = for_each_line(path, [&](TextReader& rd, const std::string& line) -> std::string {
        const std::string key = first_word(line);
        std::string word;
        if (key == "machine") {
            if (open) return "machine without end";
            if (m == MACHINE_CAPACITY) return "more than 100 machines";
            ++m;
            open = true;
            seen.clear();
            db.angle_rows(m) = 0;
            return rd.read({word, db.name(m)}) == IO_OK ? "" : "expected: machine 'name'";
        }
        if (!open) return "value outside a machine";
        if (key == "end") {
            // `seen` is a set, so a repeated key counts once and its last value stands. Unknown
            // keys enter it too but end the reading at once, so equal sizes mean that every key
            // was given.
            if (seen.size() != reals.size() + words.size() || db.angle_rows(m) < 1)
                return "machine '" + db.name(m) + "' lacks values or table rows";
            open = false;
            // Raised only at "end", so a machine cut short by an error is not counted.
            count = m;
            return {};
        }
        if (key == "angle") {
            const int j = db.angle_rows(m) + 1;
            if (j > ANGLE_ROW_CAPACITY) return "more than 50 table rows";
            TablePoint& row = db.angle_table(m)(j);
            if (rd.read({word, row.x, row.y}) != IO_OK) return "expected: angle current percent";
            if (j > 1 && !(row.x > db.angle_table(m)(j - 1).x)) return "table rows must ascend by current";
            // The row count grows only once the row has been read and its current is strictly
            // above the one before; a repeated current is refused.
            db.angle_rows(m) = j;
            return {};
        }
        seen.insert(key);
        if (auto r = reals.find(key); r != reals.end())
            return rd.read({word, (db.*(r->second))(m)}) == IO_OK ? "" : "bad value of " + key;
        if (auto w = words.find(key); w != words.end())
            return rd.read({word, (db.*(w->second))(m)}) == IO_OK ? "" : "bad value of " + key;
        return "unknown key " + key;
    });
    // Reached without a line number, since the fault shows only at the end of the file; an earlier
    // error takes precedence.
    if (error.empty() && open) error = path + ": last machine without end";
    return error;
}

} // namespace kv
