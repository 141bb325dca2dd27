// Seeds of the material database targets in the older layouts: the hand-made files of the material tests,
// in every form each layout had, for start-up's loader and for the import of another database file.
#include "tests/fuzz/make_seeds.h"
#include "tests/materials/old_db_fixtures.h"

#include <string>

void old_material_layout_seeds() {
    using namespace kv::test;
    for (const OldLayoutFile* f : {&kV3_01, &kV3_2, &kV4_82, &kV4_83, &kV7_02, &kV7_8, &kV8_0, &kV9_87, &kV10_7,
                                   &kV10_75, &kV10_8}) {
        const std::string name = f->what;
        if (f->binary) {
            const std::string bytes = binary_fixture(*f).bytes;
            seed("material_db", name + ".dbs", bytes);
            seed("material_import", name + ".dbs", bytes);
        }
        if (f->text) {
            const std::string bytes = text_fixture(*f).bytes;
            seed("material_db_text", name + "_txt.dbs", bytes);
            seed("material_import", name + "_txt.dbs", bytes);
        }
    }
}
