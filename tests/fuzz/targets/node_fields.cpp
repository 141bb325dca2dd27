// A node-field file (.cr7 .t85 .aus .mar .hdv .bai .pel .tpk .crk, and the residual .rss .rsn) as the
// metallurgy and residual views load it, with a sound geometry file beside it (see view_files.h).
#include "tests/fuzz/view_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::Input in(data, size);
    kv_fuzz::load_view(in, kv_fuzz::ViewPart::Field);
    return 0;
}
