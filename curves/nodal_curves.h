#pragma once
// The nodal curves of display modes 91 to 95: a quantity of the saved steps at the two nodes of
// ISOTHERM_SETTINGS (temperature, displacement of the pair, voltage, current density, resistance
// between the nodes), read from the job's step files into the curve's own rows (the mesh and the
// result areas in memory stay as they are), and their text exports <base>_N<i>-N<j>.<ext>.
#include "curves/curve_plan.h"

#include <string>
#include <vector>

namespace kv {

// The rows of a nodal curve: plotted time and the first and second column of each saved step.
struct NodalRows {
    std::vector<double> time, first, second;
    int count() const { return static_cast<int>(time.size()); }
};

enum NodalOutcome : int { NODAL_READ = 0, NODAL_MISSING = 1, NODAL_DAMAGED = 2 };

// The node pair that a mode draws: a node above the node count counts as missing; temperature and
// current density draw one curve for a node given twice, displacement, voltage and resistance take
// the other node for a missing one. ISOTHERM_SETTINGS takes the adjusted pair.
void adjust_node_pair(int mode);

// Reads the rows of `mode` for the node pair. NODAL_MISSING after the box "Result files do not
// exist. Cannot display results!" for a missing step file (modes 91 to 94); NODAL_DAMAGED for a step
// that cannot be read or a file that cannot be opened (no message here). The rows of the last read
// are kept per file state, mode and pair, so a redraw reads nothing.
int read_nodal_rows(int mode, NodalRows& rows);
void forget_nodal_rows();

// The current (A) at each step time: that of the first process record whose time is at or after it, or
// the previous step's where no record is (0 before any). Step and record times do not decrease, so
// one forward pass over the records serves every step.
std::vector<double> step_currents(const std::vector<double>& step_times,
                                  const std::vector<double>& record_times,
                                  const std::vector<double>& record_currents);

// The first column of the mode's quantity after B (NodalColumn) and the extension of its export.
int nodal_column(int mode);
const char* nodal_export_extension(int mode);

// The export file of the current job for the pair, and its text (CR LF lines).
std::string nodal_export_path(int mode, int node1, int node2);
std::string nodal_export_text(int mode, int node1, int node2, const NodalRows& rows);
// Writes the export by replace-and-rename; IO_OK or the write status (an older export stays).
int write_nodal_export(int mode, int node1, int node2, const NodalRows& rows);

} // namespace kv
