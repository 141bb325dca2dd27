// The geometry file <job>.geo as the quadrilateral mesher takes it: QMESHING, which reads it
// (READ_GEO_FILE), prepares the contours and meshes what it accepted.
#include "meshing/qmeshing.h"
#include "tests/fuzz/fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = kv_fuzz::job_base();
    kv_fuzz::write_bytes(base + ".geo", {reinterpret_cast<const char*>(data), size});
    std::string field = base;
    field.resize(256, ' ');
    const int32_t length = 256;
    int32_t status = 8;
    const int32_t word = 0;
    const double versions[4] = {11.6, 11.6, 10.8, 11.35};
    QMESHING(field.data(), &length, &status, &word, versions);
    return 0;
}
