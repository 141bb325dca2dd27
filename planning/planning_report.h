#pragma once
// The weld planning report (display mode 101): the one page a welding engineer prints after a
// weld-planning run. The head with the version the results are credited to, the end of the run, the
// weld task, the file and the computation time; the materials, the weld combination and the machine;
// the planned force and current with the summary of the simulated process; the weld quality at the
// optimal parameters (the final temperature field with the nugget sizes); and the process-window
// chart of the job's .wss file.
#include "report/report_page.h"

#include <string>

namespace kv {

// The program's routines the command calls beside those of the simulation report's host.
class PlanningReportHost {
  public:
    virtual ~PlanningReportHost() = default;
    virtual void clear_screen() = 0;       // MENU_CLEAR_SCREEN: grey area, picture, DISPLAY_MODE -1, menus
    virtual void enter_no_job_state() = 0; // after a data file that does not load
};

// The command without the program's shell: both steps are skipped.
class HeadlessPlanningReportHost : public PlanningReportHost {
  public:
    void clear_screen() override {}
    void enter_no_job_state() override {}
};

HostSlot<PlanningReportHost>& planning_report_slot();
inline PlanningReportHost& planning_report_host() {
    return planning_report_slot().get();
}

// The summary of the simulated process the last page printed: I_rms (kA), P_max (kW), E_tot (J).
struct PlanningProfileSummary {
    double rms_current = 0.0;
    double peak_power = 0.0;
    double energy = 0.0;
};
const PlanningProfileSummary& planning_profile_summary();

// The version of the head, F5.1 of the version the results are credited to less 0.049: that of the
// data file, or 6.6 when its process file holds the ten values of the versions before 6.7.
std::string planning_version_text(double data_version, int process_values);
// The computation time of the head, whole seconds as hours (three characters), minutes and seconds.
std::string planning_computation_time(long long seconds);

// The geometry of the last page; its texts are those of report_page_texts().
const ReportLayout& last_planning_layout();

} // namespace kv

// Draws the whole page (mode 1) into the drawing area the command prepared.
void DRAW_PLANNING_REPORT(int mode);
// The menu routine of "WSS - Weld Schedule Specifications".
void MENU_WSS(bool& done);
