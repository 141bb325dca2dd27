#pragma once
// Insertion of whole objects into the contour-line model from the request the Inserting dialog left
// in GEOMETRY_EDIT_STATE: sheets, thin layers, database workpieces and electrodes, a new object, an
// imported outline or a copy of the current object, placed on top, under the bottom or at a point.
namespace kv {

// Gives object k the record of a newly inserted object: solid work piece of material 1, no electrode
// entry, coating or end face, surface and factor 1, 20 °C, bulk thickness 1 mm, squeeze-out words -1
// in automatic mode, no thin-layer ends and no points.
void default_object_record(int k);

enum class InsertOutcome {
    Nothing,  // no request, an empty source, or a model already at its capacity
    Inserted, // the objects are in the model
    TooMany,  // the choice has more objects than the model can still take: nothing inserted
};

struct InsertResult {
    InsertOutcome outcome = InsertOutcome::Nothing;
    int objects = 0;       // objects of the choice
    int room = 0;          // objects the model could still take
    bool relayout = false; // the first object of the model was one without area
};

// Objects the request would insert: the objects of the workpiece entry, the solid objects of the
// electrode entry (its cooling channels left out), else one; 0 for an entry that is not held.
int requested_object_count();

// Carries out the insert request: numbers the new objects after the current one (or in the place
// of a single object without area), moves the later objects up with their records and the mesh
// refinement with them, fills the new objects from their source and places them.
InsertResult insert_requested_objects();

} // namespace kv
