#include "model/export_file_materials.h"

#include "materials/material_copy.h"
#include "materials/tools/material_export.h"
#include "model/model_materials.h"
#include "model/weld_task_model.h"
#include "words/shell_state.h"

#include <utility>

namespace kv {

void EXPORT_FILE_MATERIALS(int& status) {
    status = -105;
    const std::string path = material_export_path(JOB_BASE_NAME);
    const int count = MODEL_MATERIALS.MATERIAL_COUNT;
    if (path.empty() || count < 0 || count > MATERIAL_CAPACITY) return;
    const std::unique_ptr<MaterialDb> store = new_export_store(count);
    for (int i = 1; i <= count; ++i) {
        copy_material(db_material(*store, i), model_material(std::as_const(MODEL_MATERIALS), i),
                      CurveCopy::PointsInUse);
        store->DB_MATERIAL_IDS(i) = MODEL_MATERIALS.MATERIAL_IDS(i);
    }
    status = write_export_store(*store, path);
}

} // namespace kv
