#pragma once
// Reads what a shared library offers and needs at load time, straight from its ELF file (64-bit,
// little-endian): the names of the symbols it defines in its dynamic symbol table, and the libraries
// its dynamic section names as needed. For tests of what a deliverable exports and links.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kv::test {

struct ElfDynamic {
    std::vector<std::string> defined; // global and weak symbols the library defines
    std::vector<std::string> needed;  // DT_NEEDED entries
};

// nullopt when the file cannot be read or is not a 64-bit little-endian ELF file with a dynamic table.
inline std::optional<ElfDynamic> read_elf_dynamic(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    auto get = [&f](std::size_t at, std::size_t size, uint64_t& v) {
        if (at > f.size() || size > f.size() - at) return false;
        v = 0;
        for (std::size_t i = 0; i < size; ++i)
            v |= uint64_t(f[at + i]) << (8 * i);
        return true;
    };
    auto text = [&f](uint64_t at) -> std::optional<std::string> {
        if (at >= f.size()) return std::nullopt;
        const void* end = std::memchr(f.data() + at, 0, f.size() - at);
        if (end == nullptr) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(f.data() + at));
    };
    if (f.size() < 64 ||
        std::memcmp(f.data(),
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        f[4] != 2 || f[5] != 1)
        return std::nullopt;
    uint64_t shoff, shentsize, shnum;
    if (!get(0x28, 8, shoff) || !get(0x3a, 2, shentsize) || !get(0x3c, 2, shnum) || shentsize < 64)
        return std::nullopt;
    struct Section {
        uint64_t type, offset, size, link, entsize;
    };
    std::vector<Section> sections;
    for (uint64_t i = 0; i < shnum; ++i) {
        const std::size_t at = std::size_t(shoff + i * shentsize);
        Section s{};
        if (!get(at + 4, 4, s.type) || !get(at + 24, 8, s.offset) || !get(at + 32, 8, s.size) ||
            !get(at + 40, 4, s.link) || !get(at + 56, 8, s.entsize))
            return std::nullopt;
        sections.push_back(s);
    }
    constexpr uint64_t SHT_DYNAMIC = 6, SHT_DYNSYM = 11, DT_NEEDED = 1;
    ElfDynamic result;
    bool found = false;
    for (const Section& s : sections) {
        if (s.link >= sections.size()) continue;
        const uint64_t strings = sections[s.link].offset;
        if (s.type == SHT_DYNSYM && s.entsize >= 24) {
            for (uint64_t at = s.offset + s.entsize; at + 24 <= s.offset + s.size; at += s.entsize) {
                uint64_t name, info, shndx;
                if (!get(at, 4, name) || !get(at + 4, 1, info) || !get(at + 6, 2, shndx)) return std::nullopt;
                const uint64_t binding = info >> 4;
                if (shndx == 0 || (binding != 1 && binding != 2)) continue;
                const auto n = text(strings + name);
                if (!n) return std::nullopt;
                result.defined.push_back(*n);
            }
        } else if (s.type == SHT_DYNAMIC && s.entsize >= 16) {
            found = true;
            for (uint64_t at = s.offset; at + 16 <= s.offset + s.size; at += s.entsize) {
                uint64_t tag, value;
                if (!get(at, 8, tag) || !get(at + 8, 8, value)) return std::nullopt;
                if (tag == 0) break;
                if (tag != DT_NEEDED) continue;
                const auto n = text(strings + value);
                if (!n) return std::nullopt;
                result.needed.push_back(*n);
            }
        }
    }
    if (!found) return std::nullopt;
    return result;
}

} // namespace kv::test
