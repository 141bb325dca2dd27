#include "view/result_view_hooks.h"

#include "results/result_files.h"
#include "view/result_field_view.h"
#include "view/result_panel.h"

namespace kv {

HostSlot<ViewHost>& view_slot() {
    static HeadlessViewHost headless;
    static HostSlot<ViewHost> slot(headless);
    return slot;
}

namespace {

// The result loaders' drawing: the panel and the field view.
class ResultViewDrawing final : public ResultDrawingHost {
  public:
    void draw_result_panel(double time) override { DRAW_RESULT_PANEL(time); }
    void draw_result_field() override { DRAW_RESULT_FIELD(); }
};

} // namespace

void install_result_drawing() {
    static ResultViewDrawing host;
    result_drawing_slot().install(&host);
}

} // namespace kv
