/*
 * Loads and saves the electrode and workpiece databases, choosing the record layout from the
 * version number at the head of the file. Each loader hands load_shape_db a function that maps the
 * version to one of the readers; these differ only in the layout they pass on and in whether they
 * set status first. The reading goes into a separate table that replaces the global one at the
 * end, so a failed load leaves the global table alone. Saving takes the global table as it stands
 * and uses one fixed layout for each kind.
 */
#include "equipment/shape_db_file.h"

#include "equipment/db_file_common.h"
#include "equipment/shape_db_records.h"
#include "platform/ask/internal_error.h"
#include "platform/records/f32.h"
#include "platform/records/index_miss.h"
#include "platform/records/io_status.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>

namespace kv {
namespace {

bool version_in(double v, std::initializer_list<double> versions) {
    for (double w : versions)
        if (version_equals(v, w)) return true;
    return false;
}

// Versions of the text layout and of the single-object unformatted layout.
bool text_version(double v) {
    return version_in(v, {3.0, 3.01});
}
// These versions share one layout, so a version missing from the list is not read as its
// neighbours are; it falls through to the later tests of the loader.
bool single_object_version(double v) {
    return version_in(v, {3.011, 3.1, 3.2,  3.3, 3.4,  4.0, 4.01, 4.1,  4.2, 4.3, 4.4, 4.5,
                          4.6,   4.7, 4.72, 4.8, 4.82, 4.9, 4.92, 4.95, 5.0, 5.5, 5.51});
}

// Status is written on failure only. A success therefore keeps what the caller had there, which is
// why some readers set 1 before calling and the others return with the loader's 0.
void read_layout(const std::string& path, ShapeLayout layout, ShapeDb& db, int& status) {
    if (read_shape_entries(path, layout, db) != IO_OK) status = -1;
}

// What differs between the two databases when loading: the file name in the program folder and the
// two messages shown on refusal.
struct ShapeFile {
    const char* file;
    const char* wrong_version;
    const char* damaged;
};

constexpr ShapeFile ELECTRODE_FILE{"Electrode.dbs",
                                   "Wrong version of the electrode database, ELECTRODE.DBS. ",
                                   "A required electrode database, ELECTRODE.DBS, was damaged. "};
constexpr ShapeFile WORKPIECE_FILE{"Workpiece.dbs",
                                   "Wrong version of the workpiece database, WORKPIECE.DBS. ",
                                   "A required workpiece database, WORKPIECE.DBS, was damaged. "};

// Reads the version, runs `choose` (which calls the readers and returns false for a wrong version)
// into a reset table and takes the table over when the reading succeeded.
template <class Choose>
int load_shape_db(const std::string& folder, const ShapeFile& f, ShapeDb& target, Choose choose) {
    try {
        const std::string path = db_file_path(folder, f.file);
        double version = 0.0;
        // A file whose version cannot be read counts as damaged, not as a wrong version, because
        // there is no number to judge.
        if (read_db_version(path, version) != IO_OK) return refuse_database(f.damaged, DB_DAMAGED);
        // The table has room for 100 entries of 100 objects with 50 points each, so it is
        // allocated and not a local variable; a failed allocation ends in the bad_alloc handler
        // below.
        auto db = std::make_unique<ShapeDb>();
        reset_shape_db(*db);
        // The readers that do not set status leave this 0, so the test below must treat only
        // negative values as failure.
        int status = 0;
        const IndexMissWatch watch; // a reader that indexed outside the table failed, whatever it says
        if (!choose(version, path, *db, status)) return refuse_database(f.wrong_version, DB_WRONG_VERSION);
        if (status < 0 || watch.missed()) return refuse_database(f.damaged, DB_DAMAGED);
        // The selected point is not part of the file, so it is carried over from the old table
        // before the assignment replaces everything else.
        db->selected_point = target.selected_point;
        target = *db;
        return DB_LOADED;
    } catch (const std::bad_alloc&) { // out of memory: the table stays as it was
        return refuse_database(f.damaged, DB_DAMAGED);
    } catch (...) {
        show_internal_fault("LOAD_SHAPE_DB");
        return DB_DAMAGED;
    }
}

void write_shape_db(const std::string& folder, const char* file, ShapeLayout layout, const ShapeDb& db,
                    int& status) {
    status = 1;
    try {
        // Every kind of write error becomes the one code DB_WRITE_FAILED; the caller cannot tell a
        // missing folder from a full disk.
        if (write_shape_entries(db_file_path(folder, file), layout, db, SHAPE_DB_VERSION) != IO_OK)
            status = DB_WRITE_FAILED;
    } catch (const std::bad_alloc&) { // the unfinished new file is discarded; the old one stays
        status = DB_WRITE_FAILED;
    } catch (...) {
        show_internal_fault("WRITE_SHAPE_DB");
        status = DB_WRITE_FAILED;
    }
}

} // namespace
} // namespace kv

using kv::ShapeDb;
using kv::ShapeLayout;

void READ_ELECTRODE_DB_V3_0(const std::string& path, ShapeDb& db, int& status) {
    kv::read_layout(path, ShapeLayout::Text, db, status);
}

void READ_ELECTRODE_DB_V3_011(const std::string& path, ShapeDb& db, int& status) {
    kv::read_layout(path, ShapeLayout::SingleObject, db, status);
}

void READ_ELECTRODE_DB_V5_8(const std::string& path, ShapeDb& db, int& status) {
    // The assignment is needed when this reader runs second on a version 8.0 file: the first
    // attempt left -1, read_layout would not clear it, and the loader would refuse a file that was
    // read properly.
    status = 1;
    kv::read_layout(path, ShapeLayout::Objects, db, status);
}

void READ_ELECTRODE_DB_V8_0(const std::string& path, ShapeDb& db, int& status) {
    status = 1;
    kv::read_layout(path, ShapeLayout::ObjectsCooled, db, status);
}

void READ_WORKPIECE_DB_V3_0(const std::string& path, ShapeDb& db, int& status) {
    kv::read_layout(path, ShapeLayout::Text, db, status);
}

void READ_WORKPIECE_DB_V3_011(const std::string& path, ShapeDb& db, int& status) {
    kv::read_layout(path, ShapeLayout::SingleObject, db, status);
}

void READ_WORKPIECE_DB_V5_8(const std::string& path, ShapeDb& db, int& status) {
    // Unlike its electrode counterpart this leaves the loader's 0 in place on success, which the
    // loader accepts.
    kv::read_layout(path, ShapeLayout::Objects, db, status);
}

int LOAD_ELECTRODE_DB(const std::string& folder) {
    // The tests run from exact old versions to an open range at the end. A version such as 7.5 is
    // in no list and below the range, so the function returns false and the file is refused as a
    // wrong version.
    return kv::load_shape_db(
        folder, kv::ELECTRODE_FILE, ELECTRODE_DB,
        [](double v, const std::string& path, ShapeDb& db, int& status) {
            if (kv::text_version(v)) {
                READ_ELECTRODE_DB_V3_0(path, db, status);
            } else if (kv::single_object_version(v)) {
                READ_ELECTRODE_DB_V3_011(path, db, status);
            } else if (kv::version_in(v, {5.8, 5.85, 6.0, 6.01, 6.6, 6.8, 7.0, 7.01, 7.02, 7.2})) {
                READ_ELECTRODE_DB_V5_8(path, db, status);
            } else if (kv::version_equals(v, 8.0)) {
                // Version 8.0 files exist in both object layouts: a file of the
                // older one fails on its first object record and is read again.
                READ_ELECTRODE_DB_V8_0(path, db, status);
                // The same table: cooling words that the first reading stored remain.
                if (status <= 0) READ_ELECTRODE_DB_V5_8(path, db, status);
            } else if (std::fabs(v) > kv::f32(8.2) - 1e-6) {
                // The limit is 8.2 in single precision less 1e-6, so 8.2 passes whether it was
                // stored in single or double precision, and so does each later version, such as
                // the 10.8 written today. The sign of the version is ignored.
                READ_ELECTRODE_DB_V8_0(path, db, status);
            } else {
                return false;
            }
            return true;
        });
}

int LOAD_WORKPIECE_DB(const std::string& folder) {
    // No second attempt is needed here, since the cooled layout exists for electrodes only; one
    // object layout serves from version 5.8 up to the current one.
    return kv::load_shape_db(folder, kv::WORKPIECE_FILE, WORKPIECE_DB,
                             [](double v, const std::string& path, ShapeDb& db, int& status) {
                                 if (kv::text_version(v)) {
                                     READ_WORKPIECE_DB_V3_0(path, db, status);
                                 } else if (kv::single_object_version(v)) {
                                     READ_WORKPIECE_DB_V3_011(path, db, status);
                                 } else if (kv::version_equals(v, 5.8) ||
                                            std::fabs(v) > kv::f32(5.81) - 1e-6) {
                                     READ_WORKPIECE_DB_V5_8(path, db, status);
                                 } else {
                                     return false;
                                 }
                                 return true;
                             });
}

void WRITE_ELECTRODE_DB(const std::string& folder, int& status) {
    // The layout must stay the one that LOAD_ELECTRODE_DB picks for the version being written, or
    // the file could not be loaded again.
    kv::write_shape_db(folder, kv::ELECTRODE_FILE.file, ShapeLayout::ObjectsCooled, ELECTRODE_DB, status);
}

void WRITE_WORKPIECE_DB(const std::string& folder, int& status) {
    kv::write_shape_db(folder, kv::WORKPIECE_FILE.file, ShapeLayout::Objects, WORKPIECE_DB, status);
}
