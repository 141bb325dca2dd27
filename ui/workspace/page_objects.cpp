// The object operations of the geometry page: the insertion of the Inserting dialog's choice and the
// Sizing, Moving and Merging results applied to the selection.
#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "ui/workspace/geometry_page_cb.h"
#include "ui/workspace/inserting.h"
#include "ui/workspace/merging.h"
#include "ui/workspace/sizing.h"
#include "ui/workspace/workspace_shell.h"
#include "words/view_state.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/object_insertion.h"
#include "workspace/object_merging.h"
#include "workspace/object_relations.h"
#include "workspace/selection_transforms.h"

#include <string>

namespace kv {

namespace {

void too_many_objects(const InsertResult& r) {
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    const std::string text =
        german ? "Die Auswahl hat " + std::to_string(r.objects) + " Objekte, das Modell kann nur noch " +
                     std::to_string(r.room) + " aufnehmen (höchstens " + std::to_string(OBJECT_CAPACITY) +
                     ").\n\nEs wurde nichts eingefügt."
               : "The choice has " + std::to_string(r.objects) + " objects, but the model can take only " +
                     std::to_string(r.room) + " more (at most " + std::to_string(OBJECT_CAPACITY) +
                     ").\n\nNothing was inserted.";
    message_box(german ? "Einfügen" : "Inserting", text, BoxButtons::Ok, BoxIcon::Warning);
}

} // namespace

void page_insert_objects(dialogs::Dialog& page) {
    if (object_count() >= OBJECT_CAPACITY) return;
    const Array1<double, 4> window = WORLD_WINDOW;
    INSERT_OBJECT();
    WORLD_WINDOW = window; // the previews drew into their own window
    const InsertResult r = insert_requested_objects();
    if (r.outcome == InsertOutcome::TooMany) too_many_objects(r);
    if (r.outcome != InsertOutcome::Inserted) {
        // A cancelled or refused insertion still puts the model back over the previews.
        refresh_geometry_model(page);
        return;
    }
    if (r.relayout) {
        workspace_host().set_drawing_area(1);
    }
    refill_and_refresh(page);
}

void page_merge_objects(dialogs::Dialog& page) {
    MERGE_OBJECTS();
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    for (const RefusedMerge& r : MERGE_SELECTED_OBJECTS()) {
        const std::string a = std::to_string(r.a), b = std::to_string(r.b);
        const std::string text = german
                                     ? "Die Objekte " + a + " und " + b +
                                           " wurden nicht zusammengeführt: das neue Objekt hätte mehr als " +
                                           std::to_string(OUTLINE_POINT_CAPACITY) + " Punkte."
                                     : "Objects " + a + " and " + b +
                                           " were not merged: the merged object would have more than " +
                                           std::to_string(OUTLINE_POINT_CAPACITY) + " points.";
        message_box(german ? "Zusammenführen" : "Merging", text, BoxButtons::Ok, BoxIcon::Warning);
    }
    clear_selection();
    refill_and_refresh(page);
}

void apply_sizing() {
    // Only what OK confirmed is applied: a Cancel or a missing dialog leaves the model as it is.
    if (SIZE_OBJECT()) size_selection();
    clear_selection();
}

void apply_moving() {
    if (MOVE_OBJECT()) move_selection();
    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    s.MOVE_POINT = {0.0, 0.0};
    s.MOVE_OFFSET = {0.0, 0.0};
    s.MOVE_ANGLE = 0.0;
    clear_selection();
}

void page_size_objects(dialogs::Dialog& page) {
    apply_sizing();
    refill_and_refresh(page);
}

void page_move_objects(dialogs::Dialog& page) {
    apply_moving();
    refill_and_refresh(page);
}

} // namespace kv
