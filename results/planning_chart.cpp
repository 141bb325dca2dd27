// The reader of the planning chart file.
#include "results/planning_chart.h"

#include "platform/records/binary_io.h"
#include "platform/records/paths.h"

namespace kv {

int read_planning_chart(const std::string& path, PlanningChart& chart) {
    chart = PlanningChart{};
    if (!file_exists(path)) return READ_END;
    RecordReader in;
    if (in.open(path) != IO_OK) return READ_DAMAGED;
    auto outcome = [](int io) { return io == IO_END ? READ_DONE : READ_DAMAGED; };
    int io = in.read({chart.header[0], chart.header[1], chart.header[2], chart.header_word, chart.count});
    if (io != IO_OK) {
        chart = PlanningChart{};
        return outcome(io);
    }
    int32_t count = chart.count;
    while (chart.points < PLANNING_CHART_POINTS && count > chart.points) {
        PlanningChartPoint p;
        io = in.read({p.current, p.size, p.third, p.count});
        if (io != IO_OK) return outcome(io);
        chart.point[static_cast<size_t>(chart.points++)] = p;
        count = p.count;
    }
    int32_t word = 0, criterion = 1;
    if (in.read({word, criterion}) == IO_OK) {
        chart.closed = true;
        chart.closing_word = word;
        chart.criterion = criterion;
    }
    return READ_DONE;
}

int read_planning_progress(const std::string& path) {
    PlanningChart chart;
    return read_planning_chart(path, chart) == READ_END ? 0 : chart.progress();
}

int save_planning_chart(const std::string& path, const PlanningChart& chart) {
    if (chart.count < 0 || chart.count > PLANNING_CHART_POINTS) return IO_BAD;
    RecordWriter out(path);
    out.put(std::span<const double>(chart.header)).put(chart.header_word).put(chart.count);
    out.end_record();
    for (int k = 0; k < chart.count; ++k) {
        const PlanningChartPoint& p = chart.point[static_cast<size_t>(k)];
        out.put(p.current).put(p.size).put(p.third).put(chart.count);
        out.end_record();
    }
    out.put(chart.closing_word).put(chart.criterion);
    out.end_record();
    return out.commit();
}

} // namespace kv
