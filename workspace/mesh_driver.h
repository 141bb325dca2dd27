#pragma once
// Generating the mesh of the current weld task, by the mesher of its geometry method, with the initial
// contact state of the new mesh. The core is Qt-free: the program's host clears the graphics area,
// paints the meshing notice and draws the mesh; the headless host skips those steps (build step, tests).
#include "forming/forming.h"
#include "gridlet/gridlet.h"
#include "meshing/qmeshing.h"
#include "platform/system/host_slot.h"
#include "residual/residual.h"

#include <cstdint>
#include <string>

namespace kv {

// What the driver leaves to the program.
class MeshDriverHost {
  public:
    virtual ~MeshDriverHost() = default;
    virtual void clear_screen() = 0;               // the graphics area cleared (MENU_CLEAR_SCREEN)
    virtual void paint_notice(int mode) = 0;       // the meshing notice painted (SHOW_MESHING_NOTICE)
    virtual void set_drawing_area(int layout) = 0; // SET_DRAWING_AREA
    virtual void draw_mesh(int mode) = 0;          // DRAW_MESH
};

// The driver without a screen: every step is skipped. Tests derive from it for the steps they watch.
class HeadlessMeshDriverHost : public MeshDriverHost {
  public:
    void clear_screen() override {}
    void paint_notice(int) override {}
    void set_drawing_area(int) override {}
    void draw_mesh(int) override {}
};

// The library entries the driver calls; the real ones unless a test puts its own in place.
struct MeshDriverEntries {
    decltype(&QMESHING) qmeshing = &QMESHING;
    decltype(&MESHING) meshing = &MESHING;
    decltype(&FORMING) forming = &FORMING;
    decltype(&RESIDUAL) residual = &RESIDUAL;
};

HostSlot<MeshDriverHost>& mesh_driver_slot();
inline MeshDriverHost& mesh_driver_host() {
    return mesh_driver_slot().get();
}
MeshDriverEntries& mesh_driver_entries();

// The answer word of the driver: the answer of the last results question (6 Yes, 7 No) or the number
// of geometry files removed by the last run; never negative.
int32_t& mesh_answer_word();

// The notice while the contour-line mesher runs: its text and where it starts, in viewport pixels
// from the viewport's centre rules (x = |width| / 2 - 68, or - 168 with the longer text of wizard
// step 7; y = |height| / 2 - 38).
struct MeshingNotice {
    std::string text;
    int x = 0;
    int y = 0;
};
MeshingNotice meshing_notice(int viewport_width, int viewport_height);

// Rounds the outline points to 4 decimals and fills GEO_OUTLINE_Y and GEO_TOOL_Y: the model's own y,
// or with an off time above 1e-6 ms the upper side of the stack raised and the lower side lowered by
// 0.01 mm (0.02 mm when some object's ELECTRODE_PART_FLAG ends at +1 or -1), ELECTRODE_PART_FLAG moved
// by each object's side.
void prepare_geo_heights();

} // namespace kv

// Generates the mesh of the current task and its contact codes. mode 0: the display is left alone; 4:
// the mesh is shown afterwards (DISPLAY_MODE 4). status: 0 done; -1 the results question was answered
// No; the negative code of the input check (shown by the check), of the save (-333 silent, -106), of the
// geometry file (-106), of a mesher (-100, -101, -102, -103, -108, -201), of the mesh file (-108) or of
// the contact evaluation (FORMING's code), each shown. After the data file is saved a failure leaves no
// mesh: the mesh areas are empty and the job has no mesh file.
void GENERATE_MESH(int mode, int& status);

// Paints the notice shown while the contour-line mesher runs (through the program's host). mode unused.
void SHOW_MESHING_NOTICE(int mode);

// Runs FORMING in mode 8 on the job's saved data file and mesh file and reads the per-node contact
// table <base>.tmp into NODE_CONTACT_CODES and NODE_CONTACT_VALUES. flag 0 or more: set to 0, every
// node's codes cleared and the table read (a short table leaves the later nodes at 0); negative: kept,
// nothing read. The table is deleted in either case and no table file is ever created. Returns FORMING's
// status (1 done, else its negative code), or -109 when the table is missing or damaged after a
// reported success.
int EVALUATE_CONTACT(int& flag);

// The Calculate Residuals command: asks first, with No as the default, whether to calculate again when
// the job's residual stresses (.rss) exist; then runs RESIDUAL in its final mode on the job and shows its
// status (the finished message, an error, or the warning of incomplete transformations).
void CALCULATE_RESIDUALS();
