#include "printer_port.h"

#include "run_program.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kv {

namespace {

constexpr std::array<const char*, 4> kPorts{"LPT1", "LPT2", "COM1", "COM2"};

int port_index(std::string_view name) {
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    for (std::size_t i = 0; i < kPorts.size(); ++i) {
        std::string_view p = kPorts[i];
        if (p.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < p.size() && same; ++k)
            same = (name[k] >= 'a' && name[k] <= 'z' ? name[k] - 'a' + 'A' : name[k]) == p[k];
        if (same) return static_cast<int>(i);
    }
    return -1;
}

struct PortTable {
    std::mutex m;
    bool configured[kPorts.size()] = {};
    PortTarget targets[kPorts.size()];
};

PortTable& table() {
    static PortTable t;
    return t;
}

PortTarget default_target(int index) {
    if (index == 0 && !find_program("lp").empty()) return PortTarget{PortTarget::Kind::Spool, ""};
    return {};
}

} // namespace

bool is_printer_port(std::string_view name) {
    return port_index(name) >= 0;
}

bool set_printer_port(std::string_view port, PortTarget target) {
    int i = port_index(port);
    if (i < 0) return false;
    PortTable& t = table();
    std::lock_guard lock(t.m);
    t.configured[i] = true;
    t.targets[i] = std::move(target);
    return true;
}

PortTarget printer_port_target(std::string_view port) {
    int i = port_index(port);
    if (i < 0) return {};
    PortTable& t = table();
    std::lock_guard lock(t.m);
    return t.configured[i] ? t.targets[i] : default_target(i);
}

void set_printer_port_folder(const std::string& folder) {
    PortTable& t = table();
    std::lock_guard lock(t.m);
    for (std::size_t i = 0; i < kPorts.size(); ++i) {
        t.configured[i] = !folder.empty();
        t.targets[i] = folder.empty() ? PortTarget{}
                                      : PortTarget{PortTarget::Kind::File, folder + "/" + kPorts[i] + ".prn"};
    }
}

std::unique_ptr<PrinterPort> PrinterPort::open(std::string_view name) {
    PortTarget target = printer_port_target(name);
    if (target.kind == PortTarget::Kind::None) return nullptr;
    std::unique_ptr<PrinterPort> port(new PrinterPort);
    port->target_ = target;
    if (target.kind == PortTarget::Kind::File) {
        port->file_ = target.where;
        port->fd_ = ::open(port->file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else {
        std::string tmpl = "/tmp/kavron-print-XXXXXX";
        port->fd_ = mkostemp(tmpl.data(), O_CLOEXEC);
        port->file_ = tmpl;
    }
    if (port->fd_ < 0) return nullptr;
    return port;
}

PrinterPort::~PrinterPort() {
    close();
}

bool PrinterPort::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int PrinterPort::close() {
    if (fd_ < 0) return failed_ ? -1 : 0;
    int rc = ::close(fd_) == 0 && !failed_ ? 0 : -1;
    fd_ = -1;
    if (target_.kind == PortTarget::Kind::Spool) {
        if (rc == 0) {
            std::vector<std::string> args{"-s"};
            if (!target_.where.empty()) args.insert(args.end(), {"-d", target_.where});
            args.push_back(file_);
            rc = run_program("lp", args) == 0 ? 0 : -2;
        }
        ::unlink(file_.c_str());
    }
    failed_ = failed_ || rc != 0;
    return rc;
}

} // namespace kv
