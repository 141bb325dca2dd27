#pragma once
// The panels of the simulation report page, each in its own viewport of the page geometry.
#include "report/report_page.h"

#include <string>

namespace kv {

void draw_materials_list(const ReportLayout& g);               // electrodes and workpieces
void draw_weld_combination(const ReportLayout& g);             // the model's objects and tools
void draw_machine_strip(const ReportLayout& g);                // the machine of the model
void draw_result_panel(const ReportLayout& g);                 // temperature field, nugget sizes, splash
void draw_curve_panel(const ReportLayout& g, bool par_exists); // a result curve or the lobe

// Whether the nugget of the final state, shown in the full symmetric view, reaches the symmetry line
// x = 0 (SYMMETRY_LINES 1) or y = 0 (2); never without a nugget. Read after TRACE_NUGGET_CONTOUR.
struct NuggetMirrors {
    bool x = false, y = false;
};
NuggetMirrors nugget_mirrors();
// The size line of sheet o in the sheet table of the nugget sizes: width, diameter or height at its
// faces by the data version, its place in the stack and the mirrors; `full` keeps the numbers' fields.
std::string sheet_size_line(int o, const NuggetMirrors& mir, bool full);

// The name of the database electrode of object o: by its database number, else by its outline;
// empty when none is found.
std::string electrode_name(int o);

// Writes a text at (x, y) of the current viewport in `font` (nullptr: the font last set) and keeps it in the
// texts of the page.
void page_text(int x, int y, const std::string& text, const char* font);

} // namespace kv
