/*
 * Reads a foreign electrode or workpiece database into an import list, then copies the selected
 * entries behind those of the database in memory. The two steps are separate calls that share the
 * import list: a read empties the list and its selection, the selection is filled in from outside,
 * and the append functions use both. The electrode and workpiece functions are thin wrappers that
 * choose the list, the target table and the file layout. Appended entries get their names from
 * unique_entry_name.
 */
#include "equipment/other_db_file.h"

#include "equipment/db_file_common.h"
#include "equipment/shape_db_records.h"
#include "platform/ask/internal_error.h"
#include "platform/records/index_miss.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"

#include <algorithm>
#include <new>

namespace kv {
namespace {

// The comparison is strict and the limit lies just below 5.8, so a version stored as 5.8 in single
// or double precision passes while 5.51 fails.
constexpr double OLDEST_IMPORT_VERSION = 5.799999190734863; // 5.8 in single precision, less 1e-6

void empty_import_list(ShapeImportList& imp) {
    reset_shape_db(imp.list);
    // The selection holds entry numbers of the list, so it must go with the old content, or it
    // would point into the newly read file.
    imp.selection.fill(0);
    imp.selected_count = 0;
}

// Reads the file into the import list; `electrodes` chooses between the electrode layouts (with
// cooling words from version 8.0 on) and the workpiece layout.
void read_other_file(const std::string& path, bool electrodes, ShapeImportList& imp, int& status) {
    status = 1;
    empty_import_list(imp);
    bool ok = false;
    try {
        double v = 0.0;
        ok = read_db_version(path, v) == IO_OK && v > OLDEST_IMPORT_VERSION;
        if (ok) {
            // Only electrode files have the cooled layout; a workpiece file is read as Objects
            // whatever its version.
            const ShapeLayout layout =
                electrodes && v > 7.999999 ? ShapeLayout::ObjectsCooled : ShapeLayout::Objects;
            const IndexMissWatch watch; // entries read outside the list are no import
            ok = read_shape_entries(path, layout, imp.list) == IO_OK && !watch.missed();
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    } catch (...) {
        show_internal_fault("READ_OTHER_DB");
        status = -1;
        return;
    }
    // Running out of memory arrives here too and gets the same message as a damaged file.
    if (!ok) {
        status = refuse_database("The database was damaged or wrong version of database file.", -1);
    }
}

void read_other_db(const std::string& name, const std::string& folder, bool electrodes, ShapeImportList& imp,
                   int& status) {
    read_other_file(db_file_path(folder, std::string(trim_right(name)) + ".dbs"), electrodes, imp, status);
}

// Text cut to at most `n` characters (code points, which are Latin-1 characters in the file).
std::string cut_characters(const std::string& s, std::size_t n) {
    // The lead byte tells the length of each UTF-8 sequence, so a cut never splits a character: a
    // letter with lead byte 0xC3 advances i by 2 but chars by 1. The final min covers a sequence
    // that the string breaks off.
    std::size_t i = 0, chars = 0;
    while (i < s.size() && chars < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    return s.substr(0, std::min(i, s.size()));
}

int append_imported(ShapeImportList& imp, ShapeDb& db) {
    int appended = 0;
    const int selected = std::min(imp.selected_count, SHAPE_ENTRY_CAPACITY);
    for (int i = 1; i <= selected && db.count < SHAPE_ENTRY_CAPACITY; ++i) {
        const int from = imp.selection(i);
        // A selection number outside the list is skipped and does not end the loop.
        if (from < 1 || from > imp.list.count) continue;
        const int n = std::max(db.count, 0) + 1;
        db.entry(n) = imp.list.entry(from);
        // With 98 entries and 5 selected, two are appended, since the loop tests the count raised
        // here before each further copy.
        db.count = n;
        db.current = n;
        db.entry(n).name = unique_entry_name(db, n);
        ++appended;
    }
    return appended;
}

} // namespace

// Entry n must already hold its copied name, which serves as the base and also takes part in the
// search. "A" becomes "A_1", or "A_2" if "A_1" exists; an imported "A_1" becomes "A_1_1". The
// candidates all differ, so at most n can be taken and the loop ends by k = n + 1.
std::string unique_entry_name(const ShapeDb& db, int n) {
    const std::string base(trim_blanks(db.entry(n).name));
    for (int k = 1;; ++k) {
        const std::string suffix = "_" + std::to_string(k);
        // The suffix is plain ASCII, so its byte size is its character count: "_1" leaves 126
        // characters for the base, "_10" leaves 125.
        const std::string candidate =
            cut_characters(base, static_cast<std::size_t>(DB_NAME_LENGTH) - suffix.size()) + suffix;
        bool taken = false;
        for (int e = 1; e <= n && !taken; ++e)
            taken = trim_right(db.entry(e).name) == candidate;
        if (!taken) return candidate;
    }
}

void read_other_shape_file(const std::string& path, bool electrodes, int& status) {
    read_other_file(path, electrodes, electrodes ? IMPORT_ELECTRODE_LIST : IMPORT_WORKPIECE_LIST, status);
}

void read_other_workpiece_db(const std::string& name, const std::string& folder, int& status) {
    read_other_db(name, folder, false, IMPORT_WORKPIECE_LIST, status);
}

int append_imported_electrodes() {
    return append_imported(IMPORT_ELECTRODE_LIST, ELECTRODE_DB);
}
int append_imported_workpieces() {
    return append_imported(IMPORT_WORKPIECE_LIST, WORKPIECE_DB);
}

} // namespace kv

void READ_OTHER_ELECTRODE_DB(const std::string& name, const std::string& folder, int& status) {
    kv::read_other_db(name, folder, true, IMPORT_ELECTRODE_LIST, status);
}
