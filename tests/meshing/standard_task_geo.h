#pragma once
// The geometry file of a standard weld task, written by the program's own writer into the test folder.
#include "tests/workspace/sheet_stack_fixture.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"
#include "workspace/standard_tasks.h"

#include <string>

namespace mesher_test {

// Builds standard task `task`, writes <dir>/task.geo with JOB_BASE_NAME set to <dir>/task and returns that
// base name; empty when the task or its file cannot be made.
inline std::string write_standard_task_geo(int task, const std::filesystem::path& dir) {
    if (!kv::build_standard_task(task)) return {};
    const kv::ObjectModel& o = OBJECT_MODEL;
    for (int i = 1; i <= o.OBJECT_COUNT; ++i)
        for (int k = 1; k <= o.OUTLINE_POINT_COUNT(i); ++k)
            GEO_OUTLINE_Y(k, i) = o.OBJECT_OUTLINES(k, i).y;
    for (int t = 1; t <= MACHINE_MODEL.TOOL_COUNT; ++t)
        for (int k = 1; k <= MACHINE_MODEL.TOOL_POINT_COUNT(t); ++k)
            GEO_TOOL_Y(k, t) = MACHINE_MODEL.TOOL_POINTS(k, t).y;
    JOB_BASE_NAME = (dir / "task").string();
    int status = -1;
    WRITE_GEO_FILE(status);
    return status == 0 ? JOB_BASE_NAME : std::string();
}

} // namespace mesher_test
