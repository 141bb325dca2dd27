#pragma once
// The planning chart file (.wss) that a weld-planning run of the engine leaves beside the job: a header,
// up to three points of nugget size against weld current, and a closing record with the nugget
// criterion. Binary sequential records:
//   header   three doubles, int32, int32 point count N
//   point k  double weld current (kA), double nugget size (mm), double, int32 point count
//   closing  int32, int32 criterion (2 nugget height, any other value the diameter)
// The engine writes the header as the minimum nugget size (mm), the splash-limit percentage and the
// weld time (ms), then 0 and N; point k as its current, its nugget size by the criterion and the
// nugget height in % of the thinnest outer sheet, then N; the closing record as 0 and the criterion.
// Every record carries the same N, the planning progress (the stages done, 1 to 3), so the chart and
// the menus read the same points.
// Point k follows only when the count of the record before it is at least k; the closing record
// follows the last point read (the header when its count is 0 or less). A record longer than its items
// is read up to them.
#include "results/result_files.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int PLANNING_CHART_POINTS = 3;

struct PlanningChartPoint {
    double current = 0.0; // kA
    double size = 0.0;    // mm
    double third = 0.0;   // written by the engine, not shown
    int32_t count = 0;    // the point count this record carries
};

struct PlanningChart {
    std::array<double, 3> header{}; // written by the engine, not shown
    int32_t header_word = 0;
    int32_t count = 0; // the point count of the header
    int points = 0;    // point records read, 0 .. 3; points[0 .. points - 1] hold them
    std::array<PlanningChartPoint, PLANNING_CHART_POINTS> point{};
    bool closed = false; // the closing record was read
    int32_t closing_word = 0;
    int32_t criterion = 1; // 1 when the closing record is missing
    // The point count of the last record read: the planning progress.
    int32_t progress() const { return points > 0 ? point[static_cast<size_t>(points - 1)].count : count; }
};

// Reads the chart file at `path` into `chart` (a fresh value: nothing of an earlier file stays).
// READ_DONE when read (also when the file ends before the closing record or a point); READ_END when
// the file does not exist; READ_DAMAGED when it cannot be opened, a frame is broken, or the header or a
// point record is shorter than its items.
int read_planning_chart(const std::string& path, PlanningChart& chart);

// The planning progress of the chart file at `path` (0 to 3, as the menus read it): the count of the
// last record read; 0 when the file does not exist or its header cannot be read.
int read_planning_progress(const std::string& path);

// Writes `chart` at `path` whole and by rename, as the engine leaves it after a stage: the header,
// points 1 .. chart.count (at most 3), each carrying chart.count, and the closing record with the
// criterion. IO_OK; IO_WRITE (the old file left as it was) or IO_BAD for a count outside 0 .. 3.
int save_planning_chart(const std::string& path, const PlanningChart& chart);

} // namespace kv
