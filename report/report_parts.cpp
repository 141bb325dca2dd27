// The pieces the two report pages share.
#include "report/report_parts.h"

#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "platform/system/date_time.h"
#include "report/profile_summary.h"
#include "report/report_texts.h"
#include "results/process_parameters.h"
#include "results/result_files.h"
#include "words/shell_state.h"
#include "workspace/job_files.h"

#include <algorithm>
#include <optional>
#include <span>

namespace kv {

ReportLayout report_layout(int x1, int y1, int x2, int y2) {
    ReportLayout g;
    g.W = x2 - x1;
    g.S = (g.W - 4) / 2;
    g.L = x1 + 10;
    g.MID = x1 + g.S;
    g.RIGHT = g.W - 12;
    g.c = (y2 - 154) / 2;
    g.TOP2 = g.c + 152;
    g.H2 = y2 - y1 - 2;
    return g;
}

void draw_report_frame(const ReportLayout& g, int H) {
    const int W = g.W;
    gfx::set_color_rgb(rgb_word(255, 255, 255));
    gfx::rectangle(Paint::Filled, 0, 0, W, H);
    gfx::set_color_rgb(rgb_word(0, 0, 0));
    gfx::rectangle(Paint::Outline, 1, 1, W - 1, H - 1);
    gfx::rectangle(Paint::Outline, 2, 2, W - 2, H - 2);
    for (int y : {41, 42, 91, 92, 151, 152}) {
        gfx::move_to(2, y);
        gfx::line_to(W - 2, y);
    }
    gfx::move_to(g.S, 152);
    gfx::line_to(g.S, H - 2);
    gfx::move_to(2, g.TOP2);
    gfx::line_to(W - 2, g.TOP2);
}

bool report_results_present() {
    for (const char* ext : {"lst", "lsg"}) {
        std::string path;
        if (!report_job_file(ext, path)) {
            new_job_file(ext, path);
            report_missing_result(path, BoxIcon::Error);
            return false;
        }
    }
    return true;
}

bool report_job_file(std::string_view ext, std::string& path) {
    return existing_job_file(ext, path) && file_exists(path);
}

std::string report_data_file_name() {
    return with_extension(trim_blanks(JOB_BASE_NAME), "dat");
}

JobProcessSummary summarise_job_process(bool message) {
    JobProcessSummary out;
    std::string par;
    out.exists = report_job_file("par", par);
    if (!out.exists) return out;
    ProcessTable t;
    const int r = read_job_process_values(t);
    if (r == READ_DAMAGED && message) show_damaged_result_message();
    const int np = t.process_values;
    out.process_values = np;
    const bool pounds = MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND;
    const int n = t.rows();
    for (int k = 0; k < n; ++k) {
        double* row = t.values.data() + static_cast<size_t>(k) * t.width;
        row[2] /= 1000.0;
        row[3] /= 1000.0;
        out.peak_power = std::max(out.peak_power, row[3]);
        for (int c : {np - 3, np - 2}) {
            if (c < 1 || c > t.width) continue;
            row[c - 1] /= 1000.0;
            if (pounds) row[c - 1] /= f32(0.0044492);
        }
    }
    const ProfileSummary s = summarise_profile({t.values, t.width, n}, MACHINE_MODEL);
    out.rms_current = s.rms_current;
    out.energy = s.energy;
    return out;
}

std::string report_end_date(bool par_exists) {
    std::string path;
    if (!par_exists || !report_job_file("par", path))
        if (!report_job_file("lst", path)) report_job_file("tot", path);
    if (path.empty()) return {};
    const std::optional<LocalDateTime> t = file_modified_local(path);
    return t ? report_date_text(*t) : std::string();
}

int read_computation_time(const std::string& path, long long& seconds) {
    TextReader in;
    if (in.open(path, RESULT_LOCK_WAIT_MS) != IO_OK) return -1;
    double r1[6]{}, r2[11]{};
    int i1[3]{}, i2[5]{};
    if (in.read({std::span<double>(r1), std::span<int>(i1), std::span<double>(r2), std::span<int>(i2)}) !=
        IO_OK)
        return -1;
    // Positions 12, 13 and 14 are the reals 3, 4 and 5 of the second group (from position 10); 25
    // is the last integer.
    const double t = r2[4] - r2[3] + r2[2] + i2[4];
    seconds = t > 0.0 && t < 9.2e18 ? static_cast<long long>(t) : 0;
    return 1;
}

} // namespace kv
