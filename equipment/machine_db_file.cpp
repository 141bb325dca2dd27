#include "equipment/machine_db_file.h"

#include "equipment/db_file_common.h"
#include "platform/ask/internal_error.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "platform/records/index_miss.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <span>

namespace kv {
namespace {

using RealField = Array1<double, MACHINE_CAPACITY> MachineDb::*;
using WordField = Array1<int32_t, MACHINE_CAPACITY> MachineDb::*;

// The records of one machine: name; limits; constants; settings; row count x table row; mechanics.
constexpr RealField LIMITS_6[] = {&MachineDb::v_max, &MachineDb::i_max, &MachineDb::p_max,
                                  &MachineDb::f_max, &MachineDb::t_min, &MachineDb::t_max};
constexpr RealField CONSTANTS[] = {&MachineDb::r_sys, &MachineDb::lw_sys, &MachineDb::c_sys};
constexpr WordField SETTINGS_4[] = {&MachineDb::angle_rows, &MachineDb::angle_unit, &MachineDb::power_source,
                                    &MachineDb::fourth_word};
constexpr RealField MECHANICS_6[] = {&MachineDb::m_sys,   &MachineDb::d_sys,   &MachineDb::k_sys,
                                     &MachineDb::vel_max, &MachineDb::acc_max, &MachineDb::friction};

struct Records {
    std::span<const RealField> limits;
    std::span<const WordField> settings;
    std::span<const RealField> mechanics;
};

// M3 and older lack V.max, M2 and older the friction, M1 the power source and the fourth word.
Records records_of(MachineLayout layout) {
    const std::span<const RealField> limits6(LIMITS_6), mechanics6(MECHANICS_6);
    const std::span<const WordField> settings4(SETTINGS_4);
    switch (layout) {
    case MachineLayout::M4:
        return {limits6, settings4, mechanics6};
    case MachineLayout::M3:
        return {limits6.subspan(1), settings4, mechanics6};
    case MachineLayout::M2:
        return {limits6.subspan(1), settings4, mechanics6.first(5)};
    case MachineLayout::M1:
        break;
    }
    return {limits6.subspan(1), settings4.first(2), mechanics6.first(5)};
}

double newtons_per_unit(int force_unit) {
    return force_unit == 2 ? NEWTONS_PER_POUND : 1000.0;
}

int read_reals(RecordReader& rd, std::span<const RealField> fields, MachineDb& db, int m) {
    int s = rd.next();
    for (std::size_t i = 0; s == IO_OK && i < fields.size(); ++i)
        s = rd.get((db.*fields[i])(m));
    return s;
}

int read_words(RecordReader& rd, std::span<const WordField> fields, MachineDb& db, int m) {
    int s = rd.next();
    for (std::size_t i = 0; s == IO_OK && i < fields.size(); ++i)
        s = rd.get((db.*fields[i])(m));
    return s;
}

// One machine into slot m: IO_OK, IO_END when the file ended inside it, or a failure.
int read_machine(RecordReader& rd, const Records& rec, MachineDb& db, int m) {
    std::string raw;
    int s = rd.read({BinItem::text(raw, DB_NAME_LENGTH)});
    if (s != IO_OK) return s;
    db.name(m) = latin1_to_utf8(trim_right(raw));
    if ((s = read_reals(rd, rec.limits, db, m)) != IO_OK) return s;
    if ((s = read_reals(rd, CONSTANTS, db, m)) != IO_OK) return s;
    if ((s = read_words(rd, rec.settings, db, m)) != IO_OK) return s;
    const int rows = db.angle_rows(m);
    if (rows > ANGLE_ROW_CAPACITY) return IO_CAPACITY;
    for (int j = 1; j <= rows; ++j) {
        TablePoint& row = db.angle_table(m)(j);
        if ((s = rd.read({row.x, row.y})) != IO_OK) return s;
    }
    return read_reals(rd, rec.mechanics, db, m);
}

void run_reader(const std::string& path, MachineLayout layout, int force_unit, MachineDb& db, int32_t& count,
                int& status) {
    if (read_machine_entries(path, layout, force_unit, db, count) != IO_OK) status = -1;
}

} // namespace

int read_machine_entries(const std::string& path, MachineLayout layout, int force_unit, MachineDb& db,
                         int32_t& count) {
    RecordReader rd;
    if (rd.open(path) != IO_OK) return IO_OPEN;
    double version = 0.0;
    int s = rd.read({version});
    if (s != IO_OK) return s == IO_END ? IO_BAD : s;
    const Records rec = records_of(layout);
    for (int m = 1;; ++m) {
        if (m > MACHINE_CAPACITY) {
            if (!rd.at_end()) return IO_CAPACITY;
            count = MACHINE_CAPACITY;
            break;
        }
        s = read_machine(rd, rec, db, m);
        if (s == IO_END) {
            count = m - 1;
            break;
        }
        if (s != IO_OK) return s;
    }
    const double factor = newtons_per_unit(force_unit);
    for (int m = 1; m <= count; ++m)
        db.f_max(m) = db.f_max(m) / factor;
    return IO_OK;
}

int write_machine_entries(const std::string& path, MachineLayout layout, int force_unit, const MachineDb& db,
                          int32_t count, double version) {
    RecordWriter out(path);
    if (!out.ok()) return IO_WRITE;
    out.put(version);
    out.end_record();
    const Records rec = records_of(layout);
    const double factor = newtons_per_unit(force_unit);
    const int machines = std::min(count, MACHINE_CAPACITY);
    for (int m = 1; m <= machines; ++m) {
        out.put_text(utf8_to_latin1(db.name(m)), DB_NAME_LENGTH);
        out.end_record();
        for (RealField f : rec.limits)
            out.put(f == &MachineDb::f_max ? db.f_max(m) * factor : (db.*f)(m));
        out.end_record();
        for (RealField f : CONSTANTS)
            out.put((db.*f)(m));
        out.end_record();
        const int rows = std::min(db.angle_rows(m), ANGLE_ROW_CAPACITY);
        for (WordField f : rec.settings)
            out.put(f == &MachineDb::angle_rows ? rows : (db.*f)(m));
        out.end_record();
        for (int j = 1; j <= rows; ++j) {
            out.put(db.angle_table(m)(j).x).put(db.angle_table(m)(j).y);
            out.end_record();
        }
        for (RealField f : rec.mechanics)
            out.put((db.*f)(m));
        out.end_record();
    }
    return out.commit() == IO_OK ? IO_OK : IO_WRITE;
}

} // namespace kv

using kv::MachineDb;
using kv::MachineLayout;

void READ_MACHINE_DB_PRE8(const std::string& path, int force_unit, MachineDb& db, int32_t& count,
                          int& status) {
    kv::run_reader(path, MachineLayout::M1, force_unit, db, count, status);
}

void READ_MACHINE_DB_V8_0(const std::string& path, int force_unit, MachineDb& db, int32_t& count,
                          int& status) {
    kv::run_reader(path, MachineLayout::M2, force_unit, db, count, status);
}

void READ_MACHINE_DB_V9_71(const std::string& path, int force_unit, MachineDb& db, int32_t& count,
                           int& status) {
    kv::run_reader(path, MachineLayout::M3, force_unit, db, count, status);
}

void READ_MACHINE_DB_V11_35(const std::string& path, int force_unit, MachineDb& db, int32_t& count,
                            int& status) {
    kv::run_reader(path, MachineLayout::M4, force_unit, db, count, status);
}

namespace kv {
namespace {

constexpr const char* MACHINE_DB_DAMAGED = "A required machine database, MACHINE.DBS, was damaged. ";

int load_machine_db(const std::string& folder, int force_unit) {
    const std::string path = kv::db_file_path(folder, "Machine.dbs");
    double v = 0.0;
    if (kv::read_db_version(path, v) != kv::IO_OK)
        return kv::refuse_database(MACHINE_DB_DAMAGED, kv::DB_DAMAGED);

    // The angle unit of every slot survives a load: start from the current table.
    auto db = std::make_unique<MachineDb>(MACHINE_DB);
    int32_t count = 1, current = 1;
    kv::reset_machine_db(*db, count, current);
    int status = 0;
    const kv::IndexMissWatch watch; // a reader that indexed outside the table failed, whatever it says
    const double m3_low = kv::f32(9.71) - 1e-6, m4_low = kv::f32(11.35) - 1e-6;
    if (v < 7.999999)
        READ_MACHINE_DB_PRE8(path, force_unit, *db, count, status);
    else if (v - kv::f32(9.68) < 1e-6)
        READ_MACHINE_DB_V8_0(path, force_unit, *db, count, status);
    else if (std::fabs(v) > m3_low && std::fabs(v) < m4_low)
        READ_MACHINE_DB_V9_71(path, force_unit, *db, count, status);
    else if (std::fabs(v) > m4_low)
        READ_MACHINE_DB_V11_35(path, force_unit, *db, count, status);
    else
        return kv::refuse_database("Wrong version of the machine database, MACHINE.DBS. ",
                                   kv::DB_WRONG_VERSION);
    if (status < 0 || watch.missed()) return kv::refuse_database(MACHINE_DB_DAMAGED, kv::DB_DAMAGED);
    MACHINE_DB = *db;
    MACHINE_COUNT = count;
    CURRENT_MACHINE = current;
    return kv::DB_LOADED;
}

} // namespace
} // namespace kv

int LOAD_MACHINE_DB(const std::string& folder, int force_unit) {
    try {
        return kv::load_machine_db(folder, force_unit);
    } catch (const std::bad_alloc&) { // out of memory: the table stays as it was
        return kv::refuse_database(kv::MACHINE_DB_DAMAGED, kv::DB_DAMAGED);
    } catch (...) {
        kv::show_internal_fault("LOAD_MACHINE_DB");
        return kv::DB_DAMAGED;
    }
}

void WRITE_MACHINE_DB(const std::string& folder, int force_unit, int& status) {
    status = 1;
    try {
        if (kv::write_machine_entries(kv::db_file_path(folder, "Machine.dbs"), MachineLayout::M4, force_unit,
                                      MACHINE_DB, MACHINE_COUNT, kv::MACHINE_DB_VERSION) != kv::IO_OK)
            status = kv::DB_WRITE_FAILED;
    } catch (const std::bad_alloc&) { // the unfinished new file is discarded; the old one stays
        status = kv::DB_WRITE_FAILED;
    } catch (...) {
        kv::show_internal_fault("WRITE_MACHINE_DB");
        status = kv::DB_WRITE_FAILED;
    }
}
