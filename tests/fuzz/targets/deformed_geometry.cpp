// The state file <job>.lsg as the result views read the deformed geometry from it (text up to data
// version 4.89, records above), loaded with a sound node field (see view_files.h).
#include "tests/fuzz/view_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::Input in(data, size);
    kv_fuzz::load_view(in, kv_fuzz::ViewPart::Geometry);
    return 0;
}
