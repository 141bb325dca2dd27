#pragma once
// The program's state after start-up, kept once and put back before every input of the targets that
// read into the weld-task model: the model as RESET_MODEL leaves it (with the databases of the scratch
// program folder loaded), the preferences, the version table and the display words, and no mesh.
namespace kv_fuzz {

// The first call runs start-up's part (scratch program folder, quiet boxes, the 11.x readers entered
// into the loader, RESET_MODEL) and keeps its state; every call puts that state back.
void fresh_model_state();

} // namespace kv_fuzz
