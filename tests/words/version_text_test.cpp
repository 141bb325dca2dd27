#include "platform/records/f32.h"
#include "words/version_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionText, IsCutToOneDecimalInItsThreeForms) {
    struct Case {
        double version;
        const char* field;
        const char* right_trimmed;
        const char* trimmed;
    };
    const Case cases[] = {
        {kv::f32(11.6), " 11.6", " 11.6", "11.6"},
        {kv::f32(11.65), " 11.6", " 11.6", "11.6"}, // cut, not rounded
        {kv::f32(11.69), " 11.6", " 11.6", "11.6"},
        {kv::f32(9.0), "  9.0", "  9.0", "9.0"},
        {kv::f32(1234.5), "*****", "*****", "*****"}, // does not fit the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(kv::version_field(c.version), c.field);
        EXPECT_EQ(kv::version_text_right_trimmed(c.version), c.right_trimmed);
        EXPECT_EQ(kv::version_text_trimmed(c.version), c.trimmed);
    }
}

} // namespace
