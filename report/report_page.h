#pragma once
// The "Report of Simulation" page of a simulated job (display mode 101): the header with the version,
// the end date, the file, the computation time and the element count; the materials list; the weld
// combination; the machine; the planned process chart; the final temperature field with the nugget
// sizes and the splash grade; and one result curve or the weldability lobe.
#include "platform/system/host_slot.h"

#include <string>
#include <vector>

namespace kv {

// The routines of other parts of the program that the page draws through.
class ReportHost {
  public:
    virtual ~ReportHost() = default;
    virtual void set_drawing_area(int layout) = 0;       // SET_DRAWING_AREA
    virtual void enable_menus() = 0;                     // ENABLE_MENUS
    virtual void fit_view(double aspect, int apply) = 0; // FIT_VIEW
    virtual void draw_filled_objects(int page) = 0;      // DRAW_FILLED_OBJECTS
    virtual void plot_lobes() = 0; // the weldability lobe of the last lobe plot, in its variant
};

// The page without the program's frame: the frame steps and the lobe are skipped, the tools drawn by
// DRAW_FILLED_OBJECTS.
class HeadlessReportHost : public ReportHost {
  public:
    void set_drawing_area(int) override {}
    void enable_menus() override {}
    void fit_view(double, int) override {}
    void draw_filled_objects(int page) override;
    void plot_lobes() override {}
};

HostSlot<ReportHost>& report_slot();
inline ReportHost& report_host() {
    return report_slot().get();
}

// The page geometry of the last full page and the values it computed for later partial redraws.
struct ReportLayout {
    int W = 0, S = 0, L = 0, MID = 0, RIGHT = 0, c = 0, TOP2 = 0, H2 = 0;
    double rms_current = 0.0, peak_power = 0.0, energy = 0.0;
    std::string job; // the data file the page is of; empty before the first full page
    // The weld planning report: numbers in their full fixed-width fields (leading blanks kept), the
    // machine's maximum force converted from the preferred force unit, its own heading of the result
    // quarter and no splash line.
    bool planning = false;
    // A planning that found its optimal schedule; a failed one shows the planned parameters as such.
    bool optimal = true;
};
const ReportLayout& last_report_layout();
// The texts the last drawing wrote, in order (the redraw adds to those of its full page).
const std::vector<std::string>& report_page_texts();
// Forgets the last full page (tests).
void forget_report_page();
// Starts the texts of a new page (the weld planning report writes its own through page_text).
void clear_report_page_texts();

} // namespace kv

// Mode 1 the full page, mode 8 the redraw of the weld combination, the machine and the process chart.
void DRAW_SIMULATION_REPORT(int mode);
// The menu routine of "Report of Simulation".
void MENU_SIMULATION_REPORT(bool& done);
