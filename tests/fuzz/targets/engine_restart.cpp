// The engine's restart file <job>.ers as Continue reads it, for a task of one element of four nodes and
// one object without contact links: read_restart_file.
#include "engine/run_restart.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const kv::RunTask& one_element() {
    static const kv::RunTask task = [] {
        kv::RunTask t;
        t.mesh.x = {0.0, 1e-3, 1e-3, 0.0};
        t.mesh.y = {0.0, 0.0, 1e-3, 1e-3};
        t.mesh.corners = {{0, 1, 2, 3}};
        t.mesh.object = {0};
        t.object_kind = {2};
        t.file_nodes = 4;
        return t;
    }();
    return task;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kv_fuzz::job_base() + ".ers";
    kv_fuzz::write_bytes(path, {reinterpret_cast<const char*>(data), size});
    kv::RunRestart r;
    kv::read_restart_file(path, one_element(), r);
    return 0;
}
