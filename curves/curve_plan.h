#pragma once
// The column plan of a curve plot and the texts around it, as plain code: the work table, the axis
// titles in both languages, the tick-label numbers and the fonts by the height of the graphics window.
//
// Columns of the work table (P process values per record, M materials, C interfaces, B = P + M + C):
//   1 process time (ms; weld current in kA for growth curves), 2 .. P the process values, P+1 .. P+M
//   the peak temperature of each material, P+M+1 .. B the contact resistance of each interface,
//   B+1/B+2 temperature at node 1/2, B+3/B+4 displacement of the pair/0, B+5/B+6 voltage at node 1/2,
//   B+7/B+8 current density at node 1/2, B+9/B+10 resistance between the nodes/0, B+11/B+12 the two
//   growth curves.
#include <string>
#include <vector>

namespace kv {

struct CurvePlan {
    int P = 11; // process values per record
    int M = 0;  // materials
    int C = 0;  // interfaces
    int B() const { return P + M + C; }
    int width() const { return B() + 12; }
};
// The plan of the current job for `process_values` (M and C from the model, within its capacities).
CurvePlan current_curve_plan(int process_values);

// The first column of each nodal quantity (its second column follows).
enum NodalColumn : int {
    NODAL_TEMPERATURE = 1,
    NODAL_DISPLACEMENT = 3,
    NODAL_VOLTAGE = 5,
    NODAL_CURRENT_DENSITY = 7,
    NODAL_RESISTANCE = 9,
    GROWTH_CURVES = 11,
};

// The rows of one plot, `width` values each; rows and columns count from 1. Access outside the table
// reads and writes a scratch value, so a row or column from a file never reaches past it.
class CurveTable {
  public:
    void reset(int rows, int width); // all zeros
    int rows() const { return rows_; }
    int width() const { return width_; }
    double& at(int row, int column);
    double at(int row, int column) const;

  private:
    int rows_ = 0;
    int width_ = 0;
    std::vector<double> v_;
    mutable double scratch_ = 0.0;
};

// The vertical-axis title of column c, padded to 48 characters; false (title unchanged) for a column
// without a title of its own. mode: the display mode (the nodal titles also serve the report).
bool vertical_axis_title(const CurvePlan& plan, int c, int language, int force_unit, std::string& title);
// "Process time (ms)" or, for the growth curves, "Weld current (kA)", by language.
std::string horizontal_axis_title(bool growth, int language);

// A tick-label value: ES10.3 when `wide`, else F10.1 when `medium`, else F10.3, left-adjusted.
std::string curve_number(double v, bool wide, bool medium);
// A value of the summary annotation: ES10.3 from 999999.999999 on, F10.1 from 999.999999, else F10.3.
std::string summary_number(double v);

// The font option strings by the graphics height h (pixels) and the report.
enum class CurveFont { AxisTitle, TickLabel, MaterialLine, CurveLabel, SplashText };
const char* curve_font(CurveFont text, int h, bool report);

// Leading blanks moved behind the text (left adjustment within the field).
std::string left_adjusted(const std::string& field);

} // namespace kv
