#include "platform/system/printer_port.h"
#include "platform/system/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv {
namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrinterPorts : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kv_printer_port_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        set_printer_port_folder("");
        for (const char* p : {"LPT1", "LPT2", "COM1", "COM2"})
            set_printer_port(p, {});
        set_printer_port_folder("");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(PrinterPorts, PortNamesAreTheFourPortsInAnyCase) {
    for (const char* name : {"LPT1", "lpt2", "Com1", "COM2:"})
        EXPECT_TRUE(is_printer_port(name)) << name;
    for (const char* name : {"LPT3", "PRN", "", "COM", "LPT1::"})
        EXPECT_FALSE(is_printer_port(name)) << name;
    EXPECT_EQ(PrinterPort::open("LPT3"), nullptr);
}

TEST_F(PrinterPorts, FolderPortsWriteFilesOfTheirNames) {
    set_printer_port_folder(dir_.string());
    auto port = PrinterPort::open("com1");
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->write("  File name:  a.dat\r\n"));
    EXPECT_TRUE(port->write(std::string_view("\f\0", 2)));
    EXPECT_EQ(port->close(), 0);
    EXPECT_EQ(read_file(dir_ / "COM1.prn"), std::string("  File name:  a.dat\r\n\f\0", 23));
}

TEST_F(PrinterPorts, APortLeadingNowhereOrToAMissingFolderDoesNotOpen) {
    // The printout tries the ports in order and takes the first that opens.
    set_printer_port("LPT1", {});
    set_printer_port("LPT2", {PortTarget::Kind::File, (dir_ / "missing" / "LPT2.prn").string()});
    set_printer_port("COM1", {PortTarget::Kind::File, (dir_ / "COM1.prn").string()});
    EXPECT_EQ(PrinterPort::open("LPT1"), nullptr);
    EXPECT_EQ(PrinterPort::open("LPT2"), nullptr);
    EXPECT_NE(PrinterPort::open("COM1"), nullptr);
}

TEST_F(PrinterPorts, SpoolOutputFailsWithoutTheSpoolClientAndLeavesNoFile) {
    if (!find_program("lp").empty()) GTEST_SKIP() << "a print spool is installed; nothing is sent to it";
    EXPECT_EQ(printer_port_target("LPT1").kind, PortTarget::Kind::None); // the default without `lp`
    set_printer_port("LPT1", {PortTarget::Kind::Spool, ""});
    auto spool_files = [] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator("/tmp"))
            n += e.path().filename().string().starts_with("kavron-print-");
        return n;
    };
    int before = spool_files();
    auto port = PrinterPort::open("LPT1");
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->write("line\n"));
    EXPECT_LT(port->close(), 0);
    EXPECT_EQ(spool_files(), before);
}

} // namespace
} // namespace kv
