#pragma once
// The operations of the machine-settings page on the tools of MACHINE_MODEL: insert, delete, size,
// move, flip and rotate; the outline and mechanical-profile point lists of the current tool; and the
// rules that limit the roles (at most two tools loaded by force, at least one electrode driven).
// Qt-free; the page calls them and refreshes itself afterwards.
#include "model/weld_task_model.h"

#include <vector>

namespace kv {

// The signed area of tool t's outline, counter-clockwise positive; 0 for a tool out of range.
double tool_outline_area(int t);
// A tool is empty when its outline encloses (almost) nothing, whichever way it runs.
bool tool_is_empty(int t);

// What the Inserting dialog answered for a tool.
struct ToolInsert {
    enum Kind { Cancelled = 0, Duplicate = 1, Rectangle = 2, New = 3, FromFile = 4 };
    enum Place { NoPlace = 0, OnTop = 1, UnderBottom = 2, AtPosition = 3 };
    int kind = Cancelled;
    int place = NoPlace;
    double width = 12.0, height = 1.0; // the rectangle, mm
    double x = 0.0, y = 0.0;           // the lower-left corner for AtPosition
    std::vector<PlanePoint> points;    // the outline read from a text file
};

// Inserts a tool as the dialog asked: into the first empty tool, else as a new last tool, which
// becomes CURRENT_TOOL. False, with nothing changed, when the request was cancelled or 20 tools
// are in use.
bool insert_tool(const ToolInsert& request);

// Deletes CURRENT_TOOL when more than two tools are in use: each following tool moves down one
// place with its whole record (outline, role, profile, cooling and friction).
bool delete_current_tool();

// Scales the selected tools from the size w0 x h0 of the current tool to W x H, keeping the lower
// left corner of their joint box; a current tool without extent becomes the W x H rectangle.
void size_tools(double w0, double h0, double W, double H, const std::vector<int>& selected);

// What the Moving dialog answered.
struct ToolMove {
    enum Operation { None = 0, ByDisplacement, ToPoint, OnTop, UnderBottom, FlipX, FlipY, Rotate };
    int operation = None;
    double dx = 0.0, dy = 0.0; // the displacement, or the point for ToPoint
    double angle = 0.0;        // degrees, counter-clockwise
};
void move_tools(const ToolMove& move, const std::vector<int>& selected);

// The outline point list of CURRENT_TOOL; `selected` is the list item (1-based, 0 none).
enum class ToolPointEdit { Unchanged, Changed, Duplicate, ListFull };
ToolPointEdit add_tool_point(PlanePoint p, int selected);
bool replace_tool_point(PlanePoint p, int selected);
// Removes the selected point; the only point becomes (0, 0). True when "<<" stays usable.
bool delete_tool_point(int selected, bool& changed);

// The mechanical profile of CURRENT_TOOL, kept in time order.
ToolPointEdit add_profile_point(ProfilePoint p);
bool replace_profile_point(ProfilePoint p, int selected);
bool delete_profile_point(int selected, bool& changed);

// The role rules: a third tool loaded by force is refused; "Free" is refused when it would leave no
// electrode driven.
bool force_role_allowed(int t);
bool free_role_allowed(int t);

// The tools whose role is `kind`, in tool order.
std::vector<int> tools_with_role(int kind);

} // namespace kv
