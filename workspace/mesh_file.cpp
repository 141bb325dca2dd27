// The program's writer of the mesh file: all four sections, the tool contours last.
#include "platform/ask/internal_error.h"
#include "platform/records/text_io.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <new>

void WRITE_MESH_FILE(int& status) {
    status = kv::STATUS_NONE;
    std::string name;
    if (!kv::new_job_file("msh", name)) {
        status = kv::STATUS_MESH_FILE_WRITE;
        return;
    }
    try {
        static const kv::Format count("(I4)");
        static const kv::Format node("(I8,2E14.6)");
        static const kv::Format element("(I8,5I5,E14.6)");
        static const kv::Format edge("(I8,3I5)");
        static const kv::Format tool("(2I5)");
        static const kv::Format point("(2E14.6)");

        kv::TextWriter out(name);
        const int nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
        out.write(count, {nodes});
        for (int k = 1; k <= nodes; ++k)
            out.write(node, {k, MESH_NODES(1, k), MESH_NODES(2, k)});
        if (nodes <= 0) out.line("");

        const int elements = MESH_COUNTS(kv::MESH_ELEMENT_COUNT);
        out.write(count, {elements});
        for (int e = 1; e <= elements; ++e)
            out.write(element, {e, MESH_ELEMENTS(1, e), MESH_ELEMENTS(2, e), MESH_ELEMENTS(3, e),
                                MESH_ELEMENTS(4, e), MESH_ELEMENTS(5, e), MESH_ELEMENT_WIDTH(e)});
        if (elements <= 0) out.line("");

        const int edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT);
        out.write(count, {edges});
        for (int j = 1; j <= edges; ++j)
            out.write(edge, {j, MESH_BOUNDARY(1, j), MESH_BOUNDARY(2, j), MESH_BOUNDARY(3, j)});
        if (edges <= 0) out.line("");

        const kv::MachineModel& m = MACHINE_MODEL;
        out.write(count, {m.TOOL_COUNT});
        for (int t = 1; t <= m.TOOL_COUNT; ++t) {
            const int points = m.TOOL_POINT_COUNT(t);
            out.write(tool, {t, points});
            for (int k = 1; k <= points; ++k)
                out.write(point, {m.TOOL_POINTS(k, t).x, GEO_TOOL_Y(k, t)});
            if (points <= 0) out.line("");
        }
        if (m.TOOL_COUNT <= 0) out.line("");

        if (out.commit() != kv::IO_OK) status = kv::STATUS_MESH_FILE_WRITE;
    } catch (const std::bad_alloc&) {
        status = kv::STATUS_MESH_FILE_WRITE;
    } catch (...) {
        kv::show_internal_fault("WRITE_MESH_FILE");
        status = kv::STATUS_MESH_FILE_WRITE;
    }
}
