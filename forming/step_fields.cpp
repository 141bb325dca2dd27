// Writing the frames of the saved-step field files.
#include "forming/step_fields.h"

#include "forming/call_profile.h"
#include "forming/forming.h"
#include "forming/solver_state.h"
#include "forming/state_file.h"
#include "forming/state_records.h"
#include "forming/tool_forces.h"
#include "platform/records/dat_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace kv::forming {
namespace {

const SolverState& st = SOLVER_STATE;

// Four values per node of one field file, node after node.
using NodeTable = std::vector<double>;

// The element quantity `value` averaged to the nodes into column `column` of `table`; the first column
// is never negative.
void average_into(NodeTable& table, int column, const std::function<double(int)>& value) {
    const int N = std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY),
              E = std::clamp(st.ELEMENT_COUNT, 0, ELEMENT_CAPACITY);
    std::vector<double> element(static_cast<std::size_t>(E) + 1), node(static_cast<std::size_t>(N) + 1);
    for (int e = 1; e <= E; ++e)
        element[static_cast<std::size_t>(e) - 1] = value(e);
    NODAL_AVERAGE(element.data(), node.data());
    for (int n = 1; n <= N; ++n) {
        double v = node[static_cast<std::size_t>(n) - 1];
        if (column == 0 && v < 0.0) v = 0.0;
        table[4 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(column)] = v;
    }
}

double effective_stress(int e) {
    const double s1 = st.ELEMENT_STRESS(1, e), s2 = st.ELEMENT_STRESS(2, e), s3 = st.ELEMENT_STRESS(3, e);
    return std::sqrt(0.5 * ((s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3) + (s3 - s1) * (s3 - s1)));
}

void put_time(RecordWriter& w) {
    w.put(st.NEW_TIME * 1000.0).put(st.WELD_NUMBER).end_record();
}

void put_contacts(RecordWriter& w) {
    put_time(w);
    for (int n = 1; n <= std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY); ++n) {
        w.put(st.CONTACT_CODES(1, n)).put(st.CONTACT_CODES(2, n)).put(st.CONTACT_TOOL(n));
        w.put(st.CONTACT_PARTNER(1, n)).put(st.CONTACT_PARTNER(2, n)).put(st.CONTACT_ANGLE(n));
    }
    w.end_record();
    const int tools = std::clamp(st.TOOL_COUNT, 0, TOOL_CAPACITY);
    w.put(tools).end_record();
    for (int t = 1; t <= tools; ++t) {
        const int points = std::clamp(st.TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY);
        w.put(t).put(points).end_record();
        for (int j = 1; j <= points; ++j)
            w.put(st.TOOL_CONTOUR_X(j, t)).put(st.TOOL_CONTOUR_Y(j, t));
        w.end_record();
    }
}

} // namespace

int APPEND_STEP_FIELDS(const char* base) {
    const PartTimer timer(CallPart::Writing);
    if (st.ENTRY_STATUS == FORMING_REQUEST_DAZ) return 1;
    const std::size_t N = static_cast<std::size_t>(std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY));
    NodeTable rate(4 * N), strain(4 * N), stress(4 * N);
    average_into(rate, 0, [](int e) { return st.ELEMENT_STRAIN_RATE(5, e); });
    average_into(rate, 1, [](int e) { return st.ELEMENT_STRAIN_RATE(1, e); });
    average_into(rate, 2, [](int e) { return st.ELEMENT_STRAIN_RATE(2, e); });
    average_into(rate, 3, [](int e) { return st.ELEMENT_STRAIN_RATE(4, e); });
    for (int k = 0; k < 4; ++k)
        average_into(strain, k, [k](int e) { return st.ELEMENT_STRAIN(e, k + 1); });
    average_into(stress, 0, effective_stress);
    average_into(stress, 1, [](int e) { return st.ELEMENT_STRESS(1, e); });
    average_into(stress, 2, [](int e) { return st.ELEMENT_STRESS(2, e); });
    average_into(stress, 3, [](int e) { return st.ELEMENT_STRESS(4, e); });

    const auto field = [](const NodeTable& table) {
        return [&table](RecordWriter& w) {
            put_time(w);
            w.put(std::span<const double>(table)).end_record();
        };
    };
    const bool fresh = st.WELD_NUMBER <= 1 && st.INCREMENT_NUMBER == 0;
    const auto mode = fresh ? SafeOutputFile::Mode::Replace : SafeOutputFile::Mode::Append;
    const std::array<const char*, 4> extensions = {"bcd", "stn", "str", "sts"};
    const std::array<std::function<void(RecordWriter&)>, 4> fills = {put_contacts, field(strain), field(rate),
                                                                     field(stress)};
    std::array<std::uintmax_t, 4> before{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string path = job_path(base, extensions[k]);
        std::error_code ec;
        before[k] = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
        if (ec) before[k] = 0;
        if (write_with_retry(path, fills[k], mode) == 1) continue;
        // The step is incomplete: its frames come off the files already written.
        if (!fresh)
            for (std::size_t j = 0; j < k; ++j)
                std::filesystem::resize_file(job_path(base, extensions[j]), before[j], ec);
        return STATUS_STATE_FILE_WRITE;
    }
    return 1;
}

} // namespace kv::forming
