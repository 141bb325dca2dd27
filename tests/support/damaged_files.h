#pragma once
// Damaged copies of a valid file for the robustness tests of the file readers: truncations, seeded
// single-byte changes, broken record-length words of unformatted files, and for text files numbers
// replaced by huge, negative or unreadable values and an overlong line. Every case is a whole file.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv_test {

struct DamagedFile {
    std::string what;
    std::string bytes;
};

inline uint32_t le32(const std::string& b, std::size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return v;
}

inline void put_le32(std::string& b, std::size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The offsets at which the framed records of an unformatted file start (the end of the file last),
// as far as the frames are intact.
inline std::vector<std::size_t> record_starts(const std::string& b) {
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        const uint32_t n = le32(b, at);
        if (n > b.size() - at - 8 || le32(b, at + 4 + n) != n) break;
        starts.push_back(at);
        at += 8 + n;
    }
    starts.push_back(at);
    return starts;
}

// The offsets at which the lines of a text file start.
inline std::vector<std::size_t> line_starts(const std::string& t) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '\n') starts.push_back(i + 1);
    return starts;
}

// About `spread` offsets evenly over `all`, always with the first `head` of them.
inline std::vector<std::size_t> pick(const std::vector<std::size_t>& all, std::size_t spread,
                                     std::size_t head) {
    std::set<std::size_t> chosen;
    for (std::size_t i = 0; i < std::min(head, all.size()); ++i)
        chosen.insert(all[i]);
    if (!all.empty() && spread > 0) {
        const std::size_t step = std::max<std::size_t>(1, all.size() / spread);
        for (std::size_t i = 0; i < all.size(); i += step)
            chosen.insert(all[i]);
    }
    return {chosen.begin(), chosen.end()};
}

// The file cut at `spread` offsets over the whole file, at its first bytes, around the first record
// boundaries and at boundaries spread over the file (`boundaries` are the record or line starts).
inline std::vector<DamagedFile>
truncations(const std::string& valid, const std::vector<std::size_t>& boundaries, std::size_t spread = 40) {
    std::set<std::size_t> at{0, 1, 3, 4, 5, 7, 8, 9, 12};
    const std::size_t head = std::min<std::size_t>(4, boundaries.size());
    for (std::size_t i = 0; i < head; ++i) {
        const std::size_t b = boundaries[i];
        at.insert({b + 1, b + 4, b + 5});
        if (b > 0) at.insert(b - 1);
    }
    for (const std::size_t b : pick(boundaries, spread / 2, head))
        at.insert(b);
    for (std::size_t k = 1; k < spread / 2; ++k)
        at.insert(valid.size() * k / (spread / 2));
    at.insert(valid.size() - 1);
    std::vector<DamagedFile> cases;
    for (const std::size_t n : at)
        if (n < valid.size()) cases.push_back({"cut at " + std::to_string(n), valid.substr(0, n)});
    return cases;
}

// `count` copies with one byte changed each, positions and values from a fixed seed.
inline std::vector<DamagedFile> byte_changes(const std::string& valid, int count, uint32_t seed = 20240611u) {
    std::mt19937 rng(seed);
    std::vector<DamagedFile> cases;
    for (int i = 0; i < count && !valid.empty(); ++i) {
        const std::size_t at = rng() % valid.size();
        auto value = static_cast<unsigned char>(rng() & 0xFF);
        if (static_cast<char>(value) == valid[at]) value ^= 0xFF;
        std::string b = valid;
        b[at] = static_cast<char>(value);
        cases.push_back({"byte " + std::to_string(at) + " = " + std::to_string(value), std::move(b)});
    }
    return cases;
}

// Broken length words of up to `records` framed records (the first few and others spread over the
// file): the leading word 0, -1, huge, one more and one less than the record, the trailing word one
// more and -1.
inline std::vector<DamagedFile> length_word_changes(const std::string& valid, std::size_t records = 16) {
    std::vector<std::size_t> starts = record_starts(valid);
    starts.pop_back(); // the end of the file
    std::vector<DamagedFile> cases;
    for (const std::size_t at : pick(starts, records, std::min<std::size_t>(records, 4))) {
        const uint32_t n = le32(valid, at);
        const std::size_t tail = at + 4 + n;
        const struct {
            const char* what;
            std::size_t where;
            uint32_t value;
        } changes[] = {{"0", at, 0u},
                       {"-1", at, 0xFFFFFFFFu},
                       {"huge", at, 0x7FFFFFFFu},
                       {"2^30", at, 0x40000000u},
                       {"n+1", at, n + 1},
                       {"n-1", at, n - 1},
                       {"trailing n+1", tail, n + 1},
                       {"trailing -1", tail, 0xFFFFFFFFu}};
        for (const auto& c : changes) {
            std::string b = valid;
            put_le32(b, c.where, c.value);
            cases.push_back({"record at " + std::to_string(at) + " length " + c.what, std::move(b)});
        }
    }
    return cases;
}

// Text files: up to `numbers` numbers (the first few and others spread over the file, integers
// first: they are the counts) each replaced by a huge count, negative counts and values that do not
// read as a finite number; and a line of 100 kB put in, or put in place of a line, at a few places.
inline std::vector<DamagedFile> text_changes(const std::string& valid, std::size_t numbers = 24) {
    struct Token {
        std::size_t at, length;
        bool integer;
    };
    std::vector<Token> tokens;
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < valid.size();) {
        const bool starts = is_digit(valid[i]) || ((valid[i] == '-' || valid[i] == '+' || valid[i] == '.') &&
                                                   i + 1 < valid.size() && is_digit(valid[i + 1]));
        const bool after_word = i > 0 && (std::isalnum(static_cast<unsigned char>(valid[i - 1])) != 0);
        if (!starts || after_word) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool integer = valid[i] != '.';
        while (j < valid.size() &&
               (is_digit(valid[j]) || valid[j] == '.' || valid[j] == 'E' || valid[j] == 'e' ||
                ((valid[j] == '-' || valid[j] == '+') && (valid[j - 1] == 'E' || valid[j - 1] == 'e')))) {
            if (!is_digit(valid[j])) integer = false;
            ++j;
        }
        tokens.push_back({i, j - i, integer});
        i = j;
    }
    // The first and the last integer of lines spread over the file (a record's count or number, and
    // the index that often ends it), and a few reals.
    std::vector<std::size_t> integer_lines, reals;
    std::vector<std::pair<std::size_t, std::size_t>> line_integers; // first and last token of a line
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].integer) {
            reals.push_back(k);
            continue;
        }
        const std::size_t line =
            std::count(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(tokens[k].at), '\n');
        if (line_integers.empty() || integer_lines.back() != line) {
            integer_lines.push_back(line);
            line_integers.push_back({k, k});
        } else {
            line_integers.back().second = k;
        }
    }
    std::vector<std::size_t> positions(line_integers.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = i;
    std::set<std::size_t> chosen_set;
    for (const std::size_t i : pick(positions, numbers / 2, std::min<std::size_t>(numbers / 4, 4))) {
        chosen_set.insert(line_integers[i].first);
        chosen_set.insert(line_integers[i].second);
    }
    for (const std::size_t k : pick(reals, numbers / 4, 1))
        chosen_set.insert(k);
    const std::vector<std::size_t> chosen(chosen_set.begin(), chosen_set.end());

    std::vector<DamagedFile> cases;
    const char* const replacements[] = {"999999999", "2147483648", "-1", "-999999999", "NaN", "1E999"};
    for (const std::size_t k : chosen) {
        const Token& t = tokens[k];
        for (const char* r : replacements) {
            std::string b = valid;
            b.replace(t.at, t.length, r);
            cases.push_back({"number at " + std::to_string(t.at) + " = " + r, std::move(b)});
        }
    }
    const std::string long_line(100 * 1024, '7');
    const std::vector<std::size_t> lines = line_starts(valid);
    for (const std::size_t at : pick(lines, 4, 2)) {
        cases.push_back({"100 kB line before " + std::to_string(at),
                         valid.substr(0, at) + long_line + "\r\n" + valid.substr(at)});
        const std::size_t end = valid.find('\n', at);
        const std::string rest = end == std::string::npos ? std::string() : valid.substr(end + 1);
        cases.push_back({"100 kB line in place of " + std::to_string(at),
                         valid.substr(0, at) + std::string(100 * 1024, 'x') + "\r\n" + rest});
    }
    return cases;
}

inline void append(std::vector<DamagedFile>& to, std::vector<DamagedFile> more) {
    for (DamagedFile& d : more)
        to.push_back(std::move(d));
}

// How many cases of each kind: the defaults for readers that load in a moment, `slow_reader()` for
// those whose every load takes in a storage area of megabytes, `slowest_reader()` for those of more
// than ten.
struct DamageBudget {
    std::size_t cuts = 40;
    int byte_changes = 200;
    std::size_t length_records = 16;
    std::size_t numbers = 24;
};
inline DamageBudget slow_reader() {
    return {24, 40, 5, 8};
}
inline DamageBudget slowest_reader() {
    return {16, 24, 3, 8};
}

// Every kind of damage for an unformatted file of framed records.
inline std::vector<DamagedFile> damaged_binary(const std::string& valid, const DamageBudget& budget = {}) {
    std::vector<DamagedFile> cases = truncations(valid, record_starts(valid), budget.cuts);
    append(cases, byte_changes(valid, budget.byte_changes));
    append(cases, length_word_changes(valid, budget.length_records));
    return cases;
}

// Every kind of damage for a text file.
inline std::vector<DamagedFile> damaged_text(const std::string& valid, const DamageBudget& budget = {}) {
    std::vector<DamagedFile> cases = truncations(valid, line_starts(valid), budget.cuts);
    append(cases, byte_changes(valid, budget.byte_changes));
    append(cases, text_changes(valid, budget.numbers));
    return cases;
}

} // namespace kv_test
