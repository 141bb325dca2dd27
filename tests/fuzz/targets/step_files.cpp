// The step files of a run as the result views step through them: READ_STEP_FIELD on the file of the
// displayed quantity (.tem .cud .vol .trt .bcd .stn .str .sts, text or binary by the data version) and
// READ_STEP_GEOMETRY on the positions .frm, step after step to the end. After the job shape (see
// results_state.h) one byte chooses the quantity and one the component kept per node.
#include "results/step_files.h"
#include "model/program_state.h"
#include "results/result_files.h"
#include "tests/fuzz/results_state.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::Input in(data, size);
    const kv_fuzz::JobShape shape = kv_fuzz::fresh_results_state(in);
    static const int modes[] = {11, 12, 13, 14, 20, 21, 22, 23, 0}; // 0: the positions file
    const int mode = modes[in.pick(9)];
    FIELD_COMPONENT = in.pick(5) - 1;
    const bool binary = !kv::step_files_are_text(shape.version);
    // Every step takes at least one record, so a file of n bytes has fewer than n + 1 steps.
    const std::size_t steps = in.rest().size() + 1;
    if (mode == 0) {
        GEOMETRY_FILE.assign(std::string(in.rest()), binary);
        for (std::size_t k = 0; k < steps && READ_STEP_GEOMETRY() == kv::READ_DONE; ++k) {
        }
        return 0;
    }
    DISPLAY_MODE = mode;
    FIELD_FILE.assign(std::string(in.rest()), binary);
    for (std::size_t k = 0; k < steps && READ_STEP_FIELD() == kv::READ_DONE; ++k) {
    }
    return 0;
}
