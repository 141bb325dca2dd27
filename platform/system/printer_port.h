#pragma once
// The printer ports "LPT1", "LPT2", "COM1" and "COM2" that the data-file printout writes to.
//
// A port leads to the print spool or to a file. Unless configured, "LPT1" leads to the default printer
// of the spool when the spool client `lp` is installed, and the other ports lead nowhere, so opening
// them fails. set_printer_port_folder() sends every port to a file of its own name in a folder.
// Output for the spool is collected in a temporary file and handed over when the port is closed.
#include <memory>
#include <string>
#include <string_view>

namespace kv {

struct PortTarget {
    enum class Kind { None, File, Spool };
    Kind kind = Kind::None;
    std::string where; // File: the file's path; Spool: the printer's name ("" the default printer)
};

// True for the four port names, in any case, with or without a trailing ":".
bool is_printer_port(std::string_view name);

// Sends the port to `target`; false for a name that is no port.
bool set_printer_port(std::string_view port, PortTarget target);
PortTarget printer_port_target(std::string_view port);

// Every port writes to `folder`/<PORT>.prn (for example LPT1.prn); an empty folder returns to the
// default targets.
void set_printer_port_folder(const std::string& folder);

class PrinterPort {
  public:
    // Opens a port for writing; nullptr when the name is no port, the port leads nowhere, or its file
    // cannot be made. A file port is truncated on open.
    static std::unique_ptr<PrinterPort> open(std::string_view name);
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    bool write(std::string_view bytes); // false once a write has failed
    // Ends the output; for the spool, hands it to `lp`. 0 when all went out, negative otherwise.
    int close();

  private:
    PrinterPort() = default;
    int fd_ = -1;
    bool failed_ = false;
    PortTarget target_;
    std::string file_; // the file written (the temporary file for the spool)
};

} // namespace kv
