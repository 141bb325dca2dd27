// Every picture that a dialog template of the program folder names is a file of the program folder:
// a missing one leaves an empty frame where the dialog shows it.
#include "platform/dialogs/dialog_template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kv::dialogs;

TEST(ShippedTemplates, EveryPictureIsInTheProgramFolder) {
    const fs::path folder = fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs";
    set_template_folder(folder);
    int templates = 0, pictures = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".dlg") continue;
        const TemplateResult t = read_template(std::stoi(e.path().stem().string()));
        ASSERT_TRUE(t.dialog) << t.error;
        ++templates;
        for (const ControlTemplate& c : t.dialog->controls) {
            if (c.kind != ControlKind::Picture || c.text.empty()) continue;
            ++pictures;
            EXPECT_TRUE(fs::is_regular_file(t.dialog->resources / c.text))
                << e.path().filename() << " line " << c.line << ": " << c.text;
        }
    }
    EXPECT_GT(templates, 100);
    EXPECT_GT(pictures, 40);
}

} // namespace
