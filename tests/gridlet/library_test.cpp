#include "tests/support/elf_dynamic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(GridletLibrary, ExportsMeshingOnlyAndLinksNoQt) {
    const auto elf = kv::test::read_elf_dynamic(GRIDLET_LIBRARY);
    ASSERT_TRUE(elf.has_value()) << GRIDLET_LIBRARY;
    EXPECT_EQ(elf->defined, std::vector<std::string>{"MESHING"});
    EXPECT_FALSE(elf->needed.empty());
    for (const std::string& library : elf->needed) {
        EXPECT_EQ(library.find("Qt"), std::string::npos) << library;
        for (const char* deliverable : {"Meshing", "Forming", "Residual"})
            EXPECT_EQ(library.find(deliverable), std::string::npos) << library;
    }
}

TEST(GridletLibrary, LiesInTheProgramFolder) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(KV_PROGRAM_DIR) / "libGridlet.so"));
}

} // namespace
