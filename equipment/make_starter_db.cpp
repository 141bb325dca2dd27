// Writes the starter Electrode.dbs, Workpiece.dbs and Machine.dbs from the readable sources.
// Usage: kv_make_starter_db <source folder> <program folder>
#include "equipment/equipment_db.h"
#include "equipment/machine_db_file.h"
#include "equipment/shape_db_file.h"
#include "equipment/starter_source.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv_make_starter_db <source folder> <program folder>\n");
        return 2;
    }
    const std::string src = argv[1], out = argv[2];
    // The tables are reset before a source reader runs, so nothing the globals held at program
    // start mixes with the sources.
    kv::reset_shape_db(ELECTRODE_DB);
    kv::reset_shape_db(WORKPIECE_DB);
    kv::reset_machine_db(MACHINE_DB, MACHINE_COUNT, CURRENT_MACHINE);
    std::string error = kv::read_starter_electrodes(src + "/electrodes.txt", ELECTRODE_DB);
    // A reader runs only while error is empty, so the message printed is that of the first failing
    // source, and no database is written after a failure.
    if (error.empty()) error = kv::read_starter_workpieces(src + "/workpieces.txt", WORKPIECE_DB);
    if (error.empty()) error = kv::read_starter_machines(src + "/machines.txt", MACHINE_DB, MACHINE_COUNT);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Each writer sets status to 1 on success and the next runs only then. If the workpieces fail,
    // the new Electrode.dbs stays in place and the program returns 1.
    int status = 0;
    WRITE_ELECTRODE_DB(out, status);
    if (status == 1) WRITE_WORKPIECE_DB(out, status);
    if (status == 1) WRITE_MACHINE_DB(out, 1, status); // the sources give forces in kN
    if (status != 1) {
        std::fprintf(stderr, "cannot write the starter databases into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
