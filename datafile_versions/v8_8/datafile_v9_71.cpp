// Version 9.71 as an edit of the 9.87 layout, its reader and writer.
#include "datafile_versions/v8_8/datafile_v9_71.h"

#include "datafile_versions/v9_87/datafile_v9_89.h"
#include "model/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

namespace kv {

namespace {

Layout build_v9_71() {
    Layout t = layout_v9_87();
    for (const int number : {49, 50, 51, 61})
        remove_record(t, number);
    keep_items(t, 60, 2, "(I6,3E14.6)");
    return t;
}

double label_9_71() {
    return f32(9.71);
}

const DataFileVersion& data_file_v9_71() {
    static const DataFileVersion v{layout_v9_71, label_9_71, derive_after_reading, false};
    return v;
}

} // namespace

const Layout& layout_v9_71() {
    static const Layout t = build_v9_71();
    return t;
}

void register_v9_71_readers() {
    register_data_file_reader("READ_DAT_V9_71", &READ_DAT_V9_71);
}

} // namespace kv

void READ_DAT_V9_71(int& status) {
    kv::read_data_file_version(kv::data_file_v9_71(), status, 0);
}

void WRITE_DAT_V9_71(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v9_71(), false, nullptr, true, true};
    kv::write_data_file_version(writer, status);
}
