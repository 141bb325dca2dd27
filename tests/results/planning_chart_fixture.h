#pragma once
// Planning chart files (.wss) as a weld-planning run leaves them, written record by record.
#include "platform/records/binary_io.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kv::test {

struct ChartPointRecord {
    double current = 0.0; // kA
    double size = 0.0;    // mm
    int32_t count = 0;    // the point count the record carries
};

// A header with `count`, the point records given and, unless `criterion` is empty, the closing record.
inline void write_planning_chart(const std::string& path, int32_t count,
                                 const std::vector<ChartPointRecord>& points,
                                 std::optional<int32_t> criterion) {
    RecordWriter w(path);
    w.put(1.5).put(2.5).put(3.5).put(int32_t{7}).put(count);
    w.end_record();
    for (const ChartPointRecord& p : points) {
        w.put(p.current).put(p.size).put(0.25).put(p.count);
        w.end_record();
    }
    if (criterion) {
        w.put(int32_t{9}).put(*criterion);
        w.end_record();
    }
    ASSERT_EQ(w.commit(), IO_OK);
}

} // namespace kv::test
