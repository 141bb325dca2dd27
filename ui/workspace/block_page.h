#pragma once
// The block page of the workspace (resource 127), the geometry tab of a task built of four-sided
// blocks: the model type and symmetry lines, the current block's material or interface, initial
// temperature, kind, divisions and corners, and the block and mesh operations. Every change goes
// straight into BLOCK_MODEL.
#include "platform/dialogs/dialog.h"

#include <string>

namespace kv::block_page {
enum Control : int {
    BLOCK_MODEL_RADIO = 1064,
    AXISYMMETRIC = 1065,
    THICKNESS = 1242,
    VERTICAL_LINE = 1087,
    HORIZONTAL_LINE = 1088,
    BLOCK_NUMBER = 1002,
    BLOCK_SCROLL = 1001,
    BLOCK_TOTAL = 1320,
    INSERT = 1052,
    DELETE = 1053,
    ID_LABEL = 1375,
    MATERIAL_ID = 1003,
    MATERIAL = 1248,
    TEMPERATURE = 1020,
    ELECTRODE = 1396,
    WORK_PIECE = 1363,
    INTERFACE = 1364,
    DIVISIONS_X = 1004,
    DIVISIONS_Y = 1005,
    CORNER_LIST = 1296,
    CORNER = 1294,
    CORNER_REPLACE = 1297,
    SIZE = 1318,
    MOVE = 1551,
    GENERATE_MESH_BUTTON = 1185,
    VIEW_MESH = 1278,
};

// True when CURRENT_BLOCK names a block in use.
bool has_current_block();

// The text of corner c of block k in the corner list and the corner edit: x and y in 18 columns
// with 3 decimals each, trailing blanks removed.
std::string corner_text(int k, int c);

// The refresh that ends most events of the page: the material lists and the object model rebuilt
// from the blocks, SYMMETRY_LINES from the two boxes, the selection emptied, the mesh (while it is
// shown) or the blocks drawn with the current block highlighted, and the picked corner cleared.
void refresh_block_model(dialogs::Dialog& page);

// The object model, the lists and the material data brought up to date with the blocks before the
// task is written or meshed; the blocks' material indexes match the written MATERIAL_IDS.
void prepare_block_save();

} // namespace kv::block_page

// Writes every control of the page from the model.
void FILL_BLOCK_PAGE(kv::dialogs::Dialog& page);
void BLOCK_PAGE_CB(kv::dialogs::Dialog& page, int id, kv::dialogs::DialogEvent event);
