// The redraw of a display mode's picture.
#include "view/view_redraw.h"

#include "results/result_files.h"
#include "view/mesh_view.h"
#include "view/result_mesh_view.h"
#include "view/result_view_hooks.h"
#include "view/view_lock.h"
#include "words/view_state.h"

namespace kv {

namespace {

template <class Draw> void whitened(Draw draw) {
    RESULT_VIEW_STATE.full_redraw = 1;
    draw();
    RESULT_VIEW_STATE.full_redraw = 0;
}

void result_mesh() {
    DRAW_RESULT_MESH();
}

} // namespace

bool redraw_display_mode(int mode, RedrawScope scope) {
    ViewLock lock;
    return redraw_display_mode_locked(mode, scope);
}

bool redraw_display_mode_locked(int mode, RedrawScope scope) {
    ViewHost& h = view_host();
    const bool fit = scope == RedrawScope::Symmetry;
    if (scope == RedrawScope::Symmetry && mode != 4 && mode != 5 && mode != 6 && (mode < 10 || mode > 49))
        return false;
    switch (mode) {
    case 0:
        h.redraw_model();
        break;
    case 4: {
        const int four = 4;
        DRAW_MESH(four);
        break;
    }
    case 5:
        if (fit) h.fit_electrode_view();
        h.draw_electrode_shape();
        break;
    case 6:
        if (fit) h.fit_workpiece_view();
        h.draw_workpiece_shape();
        break;
    case 20:
        whitened(result_mesh);
        break;
    default:
        whitened([] { result_drawing_host().draw_result_field(); });
        break;
    }
    return true;
}

} // namespace kv
