#include "model/weld_task_model.h"

kv::WeldTaskModel WELD_TASK_MODEL;
