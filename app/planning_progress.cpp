#include "app/menu_enabling.h"

#include "results/planning_chart.h"

namespace kv {

int read_planning_progress(const std::string& path) {
    PlanningChart chart;
    return read_planning_chart(path, chart) == READ_END ? 0 : chart.progress();
}

} // namespace kv
