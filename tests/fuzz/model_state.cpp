// The kept start-up state of the model targets.
#include "tests/fuzz/model_state.h"

#include "datafile_versions/before_v6/datafile_v4_x.h"
#include "datafile_versions/v10_64/datafile_v10_x.h"
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "datafile_versions/v6_0/datafile_v8_x.h"
#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "datafile_versions/v9_87/datafile_v10_6.h"
#include "datafile_versions/v9_87/datafile_v9_89.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "words/shell_state.h"
#include "workspace/mesh_model.h"

#include <memory>

namespace kv_fuzz {

namespace {

struct StartState {
    std::unique_ptr<kv::WeldTaskModel> model;
    kv::Preferences preferences;
    kv::Array1<double, 4> versions;
};

const StartState& start_state() {
    static const StartState state = [] {
        quiet_message_boxes();
        use_scratch_program_folder();
        // Every reader of an older version that start-up enters into the loader.
        kv::register_v11_x_readers();
        kv::register_v10_x_readers();
        kv::register_v10_early_readers();
        kv::register_v9_89_readers();
        kv::register_v9_71_readers();
        kv::register_v8_x_readers();
        kv::register_v7_0_readers();
        kv::register_before_v6_readers();
        RESET_MODEL();
        StartState s;
        s.model = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
        s.preferences = PREFERENCES;
        s.versions = VERSION_TABLE;
        return s;
    }();
    return state;
}

} // namespace

void fresh_model_state() {
    const StartState& s = start_state();
    use_scratch_program_folder();
    WELD_TASK_MODEL = *s.model;
    PREFERENCES = s.preferences;
    VERSION_TABLE = s.versions;
    MODEL_EDITABLE = 1;
    DISPLAY_MODE = -1;
    MESSAGES_ENABLED = 1;
    DISPLAY_STATUS = 1;
    kv::clear_mesh();
}

} // namespace kv_fuzz
