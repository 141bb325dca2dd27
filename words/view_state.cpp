#include "words/view_state.h"

int32_t LANGUAGE = kv::LANGUAGE_ENGLISH;
std::string WORK_FOLDER;
std::string LAST_DATA_FOLDER;
int32_t BATCH_COUNT = 0;
int32_t BATCH_INDEX = 0;
int32_t BATCH_SCOPE = 0;
int32_t BUSY_LEVEL = 0;
int32_t WINDOWS_VERSION = 0;
int32_t PROCESSOR_COUNT = 0;
int32_t OPEN_FOLDER_ONLY = 0;
int32_t WORKSPACE_PAGE = 0;
kv::Viewport VIEWPORT;
kv::Array1<double, 4> WORLD_WINDOW{"WORLD_WINDOW"};
kv::Array2<double, 4, 3> SAVED_WORLD_WINDOWS{"SAVED_WORLD_WINDOWS"};
kv::Array1<int32_t, 8> ZOOM_SLIDERS = [] {
    kv::Array1<int32_t, 8> z{"ZOOM_SLIDERS"};
    z(1) = z(6) = kv::ZOOM_RESET_1;
    z(2) = z(7) = kv::ZOOM_RESET_2;
    z(3) = z(8) = kv::ZOOM_RESET_3;
    return z;
}();
int32_t KEEP_ZOOM = 0;
double DRAWING_ASPECT = 1.0;
kv::Array2<double, 2, kv::DEFORMED_NODE_CAPACITY> DEFORMED_NODE_BUFFER{"DEFORMED_NODE_BUFFER"};
kv::ViewOptions VIEW_OPTIONS;
kv::ResultViewState RESULT_VIEW_STATE;
int32_t ISOTHERM_KIND = 0;
double ISOTHERM_TEMPERATURE = 0.0;
kv::Array1<int32_t, 2> ISOTHERM_SETTINGS;
int32_t DIALOG_ACCEPTED = 0;
