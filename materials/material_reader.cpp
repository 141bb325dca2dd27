// The reader frames shared by every layout: which file and form is read, the header, the records of the
// layout's table and the left-alignment of the names.
#include "materials/material_files.h"
#include "platform/records/binary_io.h"
#include "platform/records/text_io.h"

#include <new>

namespace kv {

namespace {

struct Header {
    double version = 0.0; // read and not used: the caller chose the reader by it
    int categories = 0;
    int materials = 0;
    int next_id = 0;
};

// Everything after a header read with status `s`: 0, or -1 when the file is damaged.
int read_after_header(int s, const Header& h, MaterialRecordSource& in, const MaterialReading& reading,
                      MaterialDb& db, bool keep_next_id) {
    if (s == IO_END) {
        no_materials_read(db);
        return 0;
    }
    if (s != IO_OK) return -1;
    db.DB_CATEGORY_COUNT = h.categories;
    db.DB_MATERIAL_COUNT = h.materials;
    if (keep_next_id) db.DB_NEXT_ID = h.next_id;
    if (read_material_records(in, *reading.layout, db, reading.loop) < 0) return -1;
    left_align_material_names(db);
    return 0;
}

} // namespace

void read_material_db(const MaterialReading& reading, int& status) {
    MaterialDb& db = MATERIAL_DB;
    try {
        RecordReader binary;
        TextReader text;
        std::unique_ptr<MaterialRecordSource> in;
        Header h;
        int s = IO_OK;
        const bool text_form = has_form(reading.forms, 1);

        if (db.DB_FORM == 2 && has_form(reading.forms, 2)) {
            if (binary.open(material_db_path()) == IO_OK) {
                in = binary_material_source(binary);
                s = in->header(h.version, h.categories, h.materials, h.next_id);
                if (s != IO_OK && text_form) in.reset(); // try the text form
            } else if (!text_form) {
                status = -1;
                return;
            }
        } else if (!text_form) {
            status = -1; // a text database of a layout that was only ever binary
            return;
        }
        if (!in) {
            if (text.open(material_text_source()) != IO_OK) {
                status = -1;
                return;
            }
            in = text_material_source(text);
            s = in->header(h.version, h.categories, h.materials, h.next_id);
        }
        if (read_after_header(s, h, *in, reading, db, true) < 0) status = -1;
    } catch (const std::bad_alloc&) {
        status = -1;
    }
}

void read_other_database(const MaterialReading& reading, const std::string& path, int form, MaterialDb& db,
                         int& status) {
    try {
        if (!has_form(reading.forms, form)) {
            status = -1;
            return;
        }
        RecordReader binary;
        TextReader text;
        std::unique_ptr<MaterialRecordSource> in;
        if (form == 1) {
            if (text.open(path) != IO_OK) {
                status = -1;
                return;
            }
            in = text_material_source(text);
        } else {
            if (binary.open(path) != IO_OK) {
                status = -1;
                return;
            }
            in = binary_material_source(binary);
        }
        Header h;
        const int s = in->header(h.version, h.categories, h.materials, h.next_id);
        if (read_after_header(s, h, *in, reading, db, false) < 0) status = -1;
    } catch (const std::bad_alloc&) {
        status = -1;
    }
}

} // namespace kv
