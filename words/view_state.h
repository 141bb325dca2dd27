#pragma once
// Shell and view words that start-up sets and that the file, batch, view and result commands share.
// Every word starts at the value start-up gives it, so code that runs before START_PROGRAM (tests)
// sees the same state a fresh program does.
#include "platform/records/fixed_array.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr int LANGUAGE_ENGLISH = 1;
inline constexpr int LANGUAGE_GERMAN = 2;

// Capacity of DEFORMED_NODE_BUFFER: the most nodes a mesh may have.
inline constexpr int DEFORMED_NODE_CAPACITY = 5500;

// Entries of VIEWPORT.pixels and of the windows in WORLD_WINDOW and SAVED_WORLD_WINDOWS.
enum RectWord : int { RECT_X1 = 1, RECT_Y1 = 2, RECT_X2 = 3, RECT_Y2 = 4 };
// The fitted window is stored xmin, xmax, ymin, ymax.
enum FittedWord : int { FIT_XMIN = 1, FIT_XMAX = 2, FIT_YMIN = 3, FIT_YMAX = 4 };
// Columns of SAVED_WORLD_WINDOWS.
enum SavedWindow : int { SAVED_FITTED = 1, SAVED_LAST_FILE = 2, SAVED_RESULT_RESET = 3 };
// Words of ZOOM_SLIDERS: 1 to 3 the current view, 5 the layout of the last fit, 6 to 8 the last data file.
enum ZoomWord : int { ZOOM_FIT_LAYOUT = 5, ZOOM_LAST_FILE = 6 };
inline constexpr int ZOOM_RESET_1 = 2000;
inline constexpr int ZOOM_RESET_2 = 200;
inline constexpr int ZOOM_RESET_3 = 200;

// The pixel rectangle of the current viewport in the graphics window (x1, y1, x2, y2, 1-based by
// RectWord, pixels) and the pixel width and height that the last fit used.
struct Viewport {
    Array1<int32_t, 4> pixels{"Viewport.pixels"};
    double fit_width = 0.0;
    double fit_height = 0.0;
};

// The result-view words that the shell touches.
struct ResultViewState {
    int32_t mesh_overlay = 0;      // 0 off, 1 mesh lines, 2 mesh lines with node numbers
    int32_t full_symmetry = 0;     // 1 the mirrored full view (View > Show Full in Symmetry); the one switch
    int32_t animation_command = 1; // 1 idle
    int32_t full_redraw = 0; // 1: the next result drawing whitens the whole window, 0 only outside the parts
    // The splash of the last evaluation: kind 0 none, 1 electrode, 2 interface, 3 free surface, and
    // where: an element for kinds 1 and 2, a boundary edge (of MESH_BOUNDARY) for kind 3, 0 none.
    int32_t splash_kind = 0;
    int32_t splash_location = 0;
};

// The view switches that the shell touches.
struct ViewOptions {
    int32_t splash = 1;        // 1 shown, 0 hidden
    int32_t electrodes = 1;    // 1 shown, 0 hidden
    int32_t workpieces = 1;    // 1 shown, 0 hidden
    int32_t nugget_fill = 0;   // 0, 1, 2
    int32_t nugget_sizes = 2;  // 0 hidden, 1 in the workpiece, 2 at the interfaces
    int32_t report_date = 1;   // 1 the simulation report shows its end date, 0 whitens it
    int32_t report_option = 0; // 1 once a report page has been drawn (the weld planning report sets it)
};

} // namespace kv

// 1 English, 2 German; dialogs and bilingual messages choose their text by it.
extern int32_t LANGUAGE;
// The folder of the data files: Work below the program folder at start-up, afterwards the folder of
// the file last chosen in a file prompt.
extern std::string WORK_FOLDER;
// The folder of the last data file opened; empty for none.
extern std::string LAST_DATA_FOLDER;
// Data files in BATCH_LIST (0 .. 2500) and the position of the current one (1 .. BATCH_COUNT, 0 none).
extern int32_t BATCH_COUNT;
extern int32_t BATCH_INDEX;
// Which data files of the batch a batch or procedure run covers: 0 all, 1 from BATCH_INDEX on, 2 from
// the latest simulated data file on.
extern int32_t BATCH_SCOPE;
// 1 while the workspace, a database editor or the animation control is open, 2 while the zoom dialog
// is open, else 0; the menu titles are greyed while it is above 0.
extern int32_t BUSY_LEVEL;
// From the platform detection: the operating-system major version (6 or more chooses the second
// dialog layouts) and the number of logical processors.
extern int32_t WINDOWS_VERSION;
extern int32_t PROCESSOR_COUNT;
// 1 while Clean Disk Space runs the Open command only to choose a folder.
extern int32_t OPEN_FOLDER_ONLY;
// The workspace page now shown: 1 geometry, 2 machine settings, 0 when the workspace is closed.
extern int32_t WORKSPACE_PAGE;
extern kv::Viewport VIEWPORT;
// The model rectangle shown in the drawing viewport, mm, 1-based by RectWord.
extern kv::Array1<double, 4> WORLD_WINDOW;
// (word, window), mm: column SAVED_FITTED by FittedWord, the other two columns by RectWord.
extern kv::Array2<double, 4, 3> SAVED_WORLD_WINDOWS;
// Zoom positions, 1-based by ZoomWord (word 4 unused).
extern kv::Array1<int32_t, 8> ZOOM_SLIDERS;
// 1: the next display takes over the last data file's zoom instead of the reset values.
extern int32_t KEEP_ZOOM;
// Width-to-height ratio of the drawing area of the last fit.
extern double DRAWING_ASPECT;
// (1 x, 2 y; node 1 .. node count of MESH_COUNTS): deformed node coordinates read from the job's
// deformation state, mm. Holds only values read from the current job's file (zero otherwise).
extern kv::Array2<double, 2, kv::DEFORMED_NODE_CAPACITY> DEFORMED_NODE_BUFFER;
extern kv::ViewOptions VIEW_OPTIONS;
extern kv::ResultViewState RESULT_VIEW_STATE;
// The isotherm-line choice, 0 none.
extern int32_t ISOTHERM_KIND;
// The temperature of the user isotherm (kind 2), °C.
extern double ISOTHERM_TEMPERATURE;
// The node pair of the isotherm lines of kind 3, the node-pair dialogs of the curves and the isotherm
// dialog: (1) node 1, (2) node 2; 0 no node, else 1 to the node count of MESH_COUNTS. It outlives the
// dialogs and the data files.
extern kv::Array1<int32_t, 2> ISOTHERM_SETTINGS;
// 1 when the last node-pair or isotherm dialog was closed with OK and a node above 0, else 0.
extern int32_t DIALOG_ACCEPTED;
