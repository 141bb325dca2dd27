#include "app/menu_enabling.h"

#include "platform/records/binary_io.h"

namespace kv {

int read_planning_progress(const std::string& path) {
    RecordReader in;
    if (in.open(path) != IO_OK) return 0;
    double a = 0, b = 0, c = 0;
    int32_t first = 0, progress = 0;
    if (in.read({a, b, c, first, progress}) != IO_OK) return 0;
    // One further record for each stage the chart has passed, at most three.
    for (int stage = 1; stage <= 3 && progress >= stage; ++stage) {
        int32_t next = 0;
        if (in.read({a, b, c, next}) != IO_OK) break;
        progress = next;
    }
    return progress;
}

} // namespace kv
