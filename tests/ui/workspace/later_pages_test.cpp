// The places the workspace leaves for the machine-settings page and the block page, filled by stand-in
// pages that note when the workspace opens, fills and calls them.
#include "workspace_fixture.h"

#include "model/program_state.h"

#include <filesystem>
#include <vector>

namespace kv::test {
namespace {

using dialogs::Dialog;
using dialogs::DialogEvent;

struct Calls {
    std::vector<std::string> seen;
    std::vector<int> pages; // the page arguments of the block drawing
};
Calls& calls() {
    static Calls c;
    return c;
}

// The machine-settings and block pages as stand-ins; the geometry page and its sub-dialogs are the
// built ones.
struct StandInPages : BuiltWorkspacePageHost {
    void open_machine_page(Dialog& p) override {
        calls().seen.push_back("open " + std::to_string(p.resource_id()));
    }
    void fill_machine_page(Dialog& p) override {
        calls().seen.push_back("fill " + std::to_string(p.resource_id()));
    }
    void machine_page_cb(Dialog&, int id, DialogEvent) override {
        calls().seen.push_back("cb " + std::to_string(id));
    }
    void fill_block_page(Dialog& p) override {
        calls().seen.push_back("fill " + std::to_string(p.resource_id()));
    }
    void block_page_cb(Dialog&, int id, DialogEvent) override {
        calls().seen.push_back("cb " + std::to_string(id));
    }
    void build_block_materials() override { calls().seen.push_back("block materials"); }
};
// The program's workspace host with the block drawing noting its page arguments.
struct BlockDrawingNoted : ProgramWorkspaceHost {
    void draw_block_model(int page) override { calls().pages.push_back(page); }
};

class LaterPages : public Workspace {
  protected:
    StandInPages pages_;
    BlockDrawingNoted host_;
    WorkspacePageHost* saved_pages_ = nullptr;
    WorkspaceHost* saved_host_ = nullptr;
    void SetUp() override {
        Workspace::SetUp();
        // The program's templates with the stand-ins beside them.
        const std::filesystem::path templates = folder.path() / "templates";
        std::filesystem::copy(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs", templates);
        for (const char* name : {"184.dlg", "127.dlg"})
            std::filesystem::copy_file(std::filesystem::path(KV_FIXTURES) / "workspace_pages" / name,
                                       templates / name, std::filesystem::copy_options::overwrite_existing);
        dialogs::set_template_folder(templates);
        calls() = {};
        saved_pages_ = workspace_page_slot().installed();
        saved_host_ = workspace_slot().installed();
        workspace_page_slot().install(&pages_);
        workspace_slot().install(&host_);
    }
    void TearDown() override {
        workspace_page_slot().install(saved_pages_);
        workspace_slot().install(saved_host_);
        Workspace::TearDown();
    }
};

TEST_F(LaterPages, TheMachinePageIsOpenedFilledSwitchedToAndRefreshedByUndo) {
    open_task(1);
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        EXPECT_EQ(calls().seen, (std::vector<std::string>{"open 184", "fill 184"}));
        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 2));
        EXPECT_EQ(WORKSPACE_PAGE, 2);
        ASSERT_TRUE(tab(d, 2).click(1021));
        d.click(WS_UNDO);
        EXPECT_EQ(calls().seen, (std::vector<std::string>{"open 184", "fill 184", "cb 1021", "fill 184"}));
        d.click(WS_CANCEL);
    });
    OPEN_WORKSPACE(unused);
}

TEST_F(LaterPages, ABlockModelShowsTheBlockPageAndDrawsTheBlocks) {
    open_task(1);
    MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        EXPECT_EQ(tab(d, 1).resource_id(), BLOCK_PAGE);
        EXPECT_EQ(GEOMETRY_PAGE_DIALOG, nullptr);
        EXPECT_EQ(calls().seen,
                  (std::vector<std::string>{"block materials", "fill 127", "open 184", "fill 184"}));
        ASSERT_TRUE(tab(d, 1).click(1001));
        EXPECT_EQ(calls().seen.back(), "cb 1001");
        SIM_CONTROL.CONTACT_LIST(0) = 0;
        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 3));
        d.click(WS_CANCEL);
    });
    OPEN_WORKSPACE(unused);
    // Opening on page 1, then the control page of a task whose interface list the block outlines fill.
    ASSERT_EQ(calls().pages.size(), 2u);
    EXPECT_EQ(calls().pages[0], 1);
    EXPECT_TRUE(calls().pages[1] == 3 || calls().pages[1] == 8);
}

} // namespace
} // namespace kv::test
