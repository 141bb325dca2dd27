/*
 * Reads and writes the entries of a shape database in its four record layouts. One set of
 * templates does the reading for text and unformatted files alike: read_file opens the source and
 * passes the version, read_all loops over the entries, and read_entry and read_points fill one
 * slot. BinarySource and TextSource offer the same functions, so the templates need not know the
 * file format. Since no entry count is stored, the code keeps the end of the file apart from a
 * real failure all the way up. Writing covers the unformatted layouts only.
 */
#include "equipment/shape_db_records.h"

#include "platform/records/binary_io.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <algorithm>

namespace kv {
namespace {

// The cut to 128 comes before the conversion, while one byte is still one character; in UTF-8 the
// name may take more bytes. Trailing blanks are dropped because the file pads names to the fixed
// length.
std::string name_from_file(std::string_view raw) {
    return latin1_to_utf8(trim_right(raw.substr(0, std::min<std::size_t>(raw.size(), DB_NAME_LENGTH))));
}

bool is_blank(std::string_view s) {
    // The carriage return counts as blank, so an empty line ending in CR LF is blank too.
    return s.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Outcome of reading one entry: the entry is complete, the file ended inside it, or a failure.
enum class Entry { Complete, Ended, Failed };

// The status matters only for Failed. Ended carries IO_OK because a file that stops inside an
// entry is accepted without that entry.
struct Read {
    Entry entry;
    int status = IO_OK;
};

Read ended_or_failed(int status) {
    if (status == IO_END) return {Entry::Ended, IO_OK};
    return {Entry::Failed, status};
}

// Points 1 .. n of object o, one record (text: one read) of x, y, r each.
template <class Source> Read read_points(Source& src, ShapeEntry& entry, int o, int n) {
    // The caller has checked n against the capacity. A count of 0 reads nothing and gives a
    // complete object.
    for (int p = 1; p <= n; ++p) {
        OutlinePoint& pt = entry.points(p, o);
        const int s = src.points(pt);
        if (s != IO_OK) return ended_or_failed(s);
    }
    return {Entry::Complete};
}

struct BinarySource {
    RecordReader rd;
    int name(std::string& raw) { return rd.read({BinItem::text(raw, DB_NAME_LENGTH)}); }
    int count(int32_t& n) { return rd.read({n}); }
    int object(int32_t& n, int32_t& cooling, bool cooled) {
        // In the cooled layout both numbers stand in one record, so they must be read in a single
        // call. Otherwise cooling keeps the value the caller put in.
        return cooled ? rd.read({n, cooling}) : rd.read({n});
    }
    int points(OutlinePoint& pt) { return rd.read({pt.x, pt.y, pt.r}); }
    bool more() { return !rd.at_end(); }
};

struct TextSource {
    TextReader rd;
    int name(std::string& raw) { return rd.read_line(raw); }
    int count(int32_t& n) { return ended(rd.read({n})); }
    int object(int32_t&, int32_t&, bool) { return IO_BAD; } // the text layout has no object records
    int points(OutlinePoint& pt) { return ended(rd.read({pt.x, pt.y, pt.r})); }
    // A read that runs into the end of the file ends the list, as one that finds no line does.
    int ended(int s) const { return s == IO_BAD && rd.ended_inside_read() ? IO_END : s; }
    // Looks for content after the last possible entry. Lines are used up on the way, so it suits
    // only the end of reading; trailing blank lines do not count as a further entry.
    bool more() {
        std::string line;
        while (rd.read_line(line) == IO_OK)
            if (!is_blank(line)) return true;
        return false;
    }
};

template <class Source> Read read_entry(Source& src, ShapeLayout layout, ShapeEntry& entry) {
    int s = IO_OK;
    if (layout == ShapeLayout::Text || layout == ShapeLayout::SingleObject) {
        entry.object_count = 1;
        int32_t n = 0;
        if ((s = src.count(n)) != IO_OK) return ended_or_failed(s);
        // The count is checked before it is stored or used, so 51 points end the reading with
        // IO_CAPACITY before a point is touched.
        if (n > SHAPE_POINT_CAPACITY) return {Entry::Failed, IO_CAPACITY};
        entry.point_count(1) = n;
        return read_points(src, entry, 1, n);
    }
    int32_t objects = 0;
    if ((s = src.count(objects)) != IO_OK) return ended_or_failed(s);
    if (objects > SHAPE_OBJECT_CAPACITY) return {Entry::Failed, IO_CAPACITY};
    entry.object_count = objects;
    for (int o = 1; o <= objects; ++o) {
        int32_t n = 0;
        // Starting from the word in the slot means that a layout without cooling words writes the
        // same value back, not 0.
        int32_t cooling = entry.cooling(o);
        if ((s = src.object(n, cooling, layout == ShapeLayout::ObjectsCooled)) != IO_OK)
            return ended_or_failed(s);
        if (n > SHAPE_POINT_CAPACITY) return {Entry::Failed, IO_CAPACITY};
        entry.point_count(o) = n;
        entry.cooling(o) = cooling;
        const Read r = read_points(src, entry, o, n);
        if (r.entry != Entry::Complete) return r;
    }
    return {Entry::Complete};
}

template <class Source> int read_all(Source& src, ShapeLayout layout, ShapeDb& db) {
    for (int e = 1;; ++e) {
        // Entry 101 has no slot, so the source is only asked whether anything follows. A file of
        // exactly 100 entries ends here with success.
        if (e > SHAPE_ENTRY_CAPACITY) {
            if (src.more()) return IO_CAPACITY;
            db.count = SHAPE_ENTRY_CAPACITY;
            return IO_OK;
        }
        std::string raw;
        const int s = src.name(raw);
        // The end of the file in place of a name is the regular end of the list: met at e = 4, it
        // gives a count of 3.
        if (s == IO_END) {
            db.count = e - 1;
            return IO_OK;
        }
        if (s != IO_OK) return s;
        ShapeEntry& entry = db.entry(e);
        entry.name = name_from_file(raw);
        const Read r = read_entry(src, layout, entry);
        // On a failure db.count is not set, so entries already stored are not announced as read.
        if (r.entry == Entry::Failed) return r.status;
        if (r.entry == Entry::Ended) {
            db.count = e - 1;
            return IO_OK;
        }
    }
}

// Opens the file, reads the version record again and then the entries.
template <class Source> int read_file(const std::string& path, ShapeLayout layout, ShapeDb& db) {
    Source src;
    if (src.rd.open(path) != IO_OK) return IO_OPEN;
    double version = 0.0;
    const int s = src.rd.read({version});
    // A file that ends before its version record is damaged; passing IO_END on would make it look
    // like a regular end.
    if (s != IO_OK) return s == IO_END ? IO_BAD : s;
    return read_all(src, layout, db);
}

} // namespace

int read_shape_entries(const std::string& path, ShapeLayout layout, ShapeDb& db) {
    if (layout == ShapeLayout::Text) return read_file<TextSource>(path, layout, db);
    return read_file<BinarySource>(path, layout, db);
}

int write_shape_entries(const std::string& path, ShapeLayout layout, const ShapeDb& db, double version) {
    // There is no writer for the text layout, so it is refused before the file is touched.
    if (layout == ShapeLayout::Text) return IO_WRITE;
    RecordWriter out(path);
    if (!out.ok()) return IO_WRITE;
    out.put(version);
    out.end_record();
    const int entries = std::min(db.count, SHAPE_ENTRY_CAPACITY);
    for (int e = 1; e <= entries; ++e) {
        const ShapeEntry& entry = db.entry(e);
        out.put_text(utf8_to_latin1(entry.name), DB_NAME_LENGTH);
        out.end_record();
        const bool single = layout == ShapeLayout::SingleObject;
        // The single-object layout has no object count record and keeps object 1 only; further
        // objects of the entry are not written.
        const int objects = single ? 1 : std::min(entry.object_count, SHAPE_OBJECT_CAPACITY);
        if (!single) {
            out.put(static_cast<int32_t>(objects));
            out.end_record();
        }
        for (int o = 1; o <= objects; ++o) {
            const int points = std::min(entry.point_count(o), SHAPE_POINT_CAPACITY);
            out.put(static_cast<int32_t>(points));
            // The cooling word goes into the same record as the point count, before end_record,
            // because the reader takes both from one record.
            if (layout == ShapeLayout::ObjectsCooled) out.put(entry.cooling(o));
            out.end_record();
            for (int p = 1; p <= points; ++p) {
                const OutlinePoint& pt = entry.points(p, o);
                out.put(pt.x).put(pt.y).put(pt.r);
                out.end_record();
            }
        }
    }
    // The single put calls are not checked here; after the opening, commit alone decides the
    // result.
    return out.commit() == IO_OK ? IO_OK : IO_WRITE;
}

} // namespace kv
