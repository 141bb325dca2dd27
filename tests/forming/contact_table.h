#pragma once
// The contact table <base>.tmp read back: one record of three integers per node.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace forming_test {

struct NodeContact {
    int code1, code2, tool;
};

// Every record must be framed as 12 bytes of three 4-byte integers.
inline std::vector<NodeContact> read_contact_table(const std::string& bytes) {
    std::vector<NodeContact> table;
    for (std::size_t at = 0; at + 20 <= bytes.size(); at += 20) {
        int32_t words[5];
        std::memcpy(words, bytes.data() + at, sizeof words);
        EXPECT_EQ(words[0], 12);
        EXPECT_EQ(words[4], 12);
        table.push_back({words[1], words[2], words[3]});
    }
    EXPECT_EQ(bytes.size() % 20, 0u);
    return table;
}

} // namespace forming_test
