#include "words/shell_state.h"

std::string PROGRAM_FOLDER;
std::string JOB_BASE_NAME;
kv::Array1<std::string, kv::BATCH_CAPACITY + 1, 0> BATCH_LIST{"BATCH_LIST"};
std::string STATUS_TEXT;
kv::Preferences PREFERENCES;
int32_t SOLVER_THREADS = 0;
kv::FrameSize FRAME_SIZE;
