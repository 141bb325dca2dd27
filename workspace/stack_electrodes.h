#pragma once
// The electrodes and tools of the sheet stack: the steps of the sheet-stack builder that put the
// electrodes of ELECTRODE_DB below and above the stacked sheets, turn their cooling channels into
// tools, and add the rams, the gap tools and the clamps. The builder checks every capacity before it
// calls them; each step still stops at the capacity of the areas it fills.
#include "equipment/equipment_db.h"
#include "model/weld_task_model.h"

namespace kv {

// The objects of an electrode entry split into its solid (mesh) objects and its cooling channels
// (cooling word 9 or 10), each in entry order.
struct ElectrodeParts {
    int entry = 0;
    bool flip = false;   // mirrored in y (the up/down switch)
    int material = 0;    // material id of the electrode
    int side = 1;        // row of ELECTRODE_COOLING and of COOLING_CHANNEL_COUNTS: 1 upper, 2 lower
    bool cooled = false; // water cooling on: the channels become tools
    int solid_count = 0;
    int channel_count = 0;
    Array1<int, SHAPE_OBJECT_CAPACITY> solids{"ElectrodeParts.solids"};
    Array1<int, SHAPE_OBJECT_CAPACITY> channels{"ElectrodeParts.channels"};
    // The channels that become tools.
    int tool_count() const { return cooled ? channel_count : 0; }
};

// The parts of entry `entry` of ELECTRODE_DB; false when the entry is not in the database.
bool electrode_parts(int entry, ElectrodeParts& parts);
// The upper (side 1) or lower (side 2) electrode of ELECTRODE_PAIR and STACK_OPTIONS; false when its
// form is not in the database.
bool stack_electrode(int side, ElectrodeParts& parts);

// Point j of object o (n points) of an electrode entry as the model takes it: as stored, or with the
// flip mirrored in y and in reversed order, each segment keeping its signed radius.
OutlinePoint electrode_point(const ShapeEntry& entry, int o, int j, int n, bool flip);
// Largest minus smallest x over every point of every object of an entry (-2e10 for none).
double electrode_width(int entry);

// Moves the whole record of object `from` to number `to`: outline, point count, every per-object
// attribute, INTERFACE_THICKNESS and OBJECT_GAP_BELOW.
void move_object_record(int from, int to);

// Inserts the lower electrode's solid objects in front of the stack (objects 1 .. m), its face
// touching the bottom of the stack and its smallest x at the stack's smallest x, and turns its
// channels into tools 3, 4, ... when it is cooled. TOOL_COUNT := 2 + those tools.
void place_lower_electrode(const ElectrodeParts& lower);
// Appends the upper electrode's solid objects on top of everything so far and its channels as the
// next tools when it is cooled.
void place_upper_electrode(const ElectrodeParts& upper);
// Tools 1 (above) and 2 (below) press on the electrodes, 1 mm high, across their whole width.
void place_rams();
// A gap tool in every gap that the builder left, at the outer edge of the object below the gap.
void place_gap_tools();
// The two clamps at the outer ends of the stack's top object `top` and bottom object `bottom`.
void place_end_clamps(int bottom, int top);

// An inner interface whose contact was narrowed: the wedge of depth r opens on its lower face
// (between it and the sheet below) or on its upper face, and reaches the interface's outer edge at
// x = edge_x between y_lo and y_hi.
struct NarrowedInterface {
    int object = 0;
    bool lower_face = false;
    double edge_x = 0.0;
    double y_lo = 0.0;
    double y_hi = 0.0;
};
// Narrows every inner interface (each interface id of CONTACT_LIST but the first and the last, the
// layers against the electrodes) without a gap beside it to the contact zone under the electrodes of
// entries `lower_entry` and `upper_entry`: full thickness out to the contact radius, thinner beyond
// it on the side away from the sheet it keeps to (the stronger, else the thicker, else the lower).
// Returns how many were narrowed, listed in `narrowed`. Needs the interface sides and heights of
// FIND_NEIGHBOURS and the materials of COPY_DB_MATERIALS.
int narrow_inner_interfaces(int lower_entry, int upper_entry,
                            Array1<NarrowedInterface, OBJECT_CAPACITY>& narrowed);

// A clamp 0.1 mm wide that fills the opening of the wedge at the outer edge of a narrowed interface.
void place_step_clamp(const NarrowedInterface& narrowed);
// The shunt bridge (8 points, loading kind 6) that joins the outer ends of the bottom sheet object
// `bottom` and the top sheet object `top` around the stack, outside the widest sheet `width`.
void place_shunt_bridge(int bottom, int top, double width);

} // namespace kv
