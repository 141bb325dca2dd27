#pragma once
// The result display driver: puts the field of DISPLAY_MODE (10 to 42) of the current job on the screen.
// It checks the mesh and the results list, sets the temperature ceiling of the temperature views, opens
// the field and geometry files of the mode (FIELD_FILE, GEOMETRY_FILE), lets LOAD_RESULT_STEP build the
// colour scale and hands over to the loader of the mode: the final results, a node-field loader or the
// animation worker with the animation control. DISPLAY_STATUS is -1 after a failed display and 1
// after a shown one; a message that ends the display before any file was read leaves it as it was.
// The menus are not enabled on success; the callers do that.

void DISPLAY_RESULTS();

namespace kv {
// Files of a display mode.
struct DisplayFiles {
    const char* field;    // extension without the dot
    const char* geometry; // "frm" or "lsg"
    bool field_text;      // the field file is text whatever the data version
};
DisplayFiles display_files(int mode, double version);
} // namespace kv
