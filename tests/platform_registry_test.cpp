// Key and value name normalisation, and the local-machine root on Linux.

#include "platform/Registry.h"
#include "platform/linux/EmptyRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::EmptyRegistry;
using platform::NormaliseKeyPath;
using platform::NormaliseValueName;
using platform::RegQuery;

TEST(NormaliseKeyPath, StripsOuterBackslashesAndFoldsAsciiCase) {
    struct Case {
        std::string Key;
        std::string Expected;
    };
    // However many backslashes stand at either end, all go, so a path made of nothing else becomes
    // the empty path of the root. Folding touches only A to Z: in the last case the two bytes of a
    // UTF-8 letter must come through whole.
    const Case cases[] = {
        {"", ""},
        {"\\", ""},
        {"\\\\", ""},
        {"\\PerfStats\\StatData", "perfstats\\statdata"},
        {"PerfStats\\StatData\\", "perfstats\\statdata"},
        {"\\\\A\\\\B\\\\", "a\\\\b"},          // inner doubled separators are kept
        {"Dial-Up Adapter", "dial-up adapter"},  // spaces and punctuation untouched
        {"Cl\xC3\x89", "cl\xC3\x89"},            // non-ASCII bytes untouched
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseKeyPath(c.Key), c.Expected) << c.Key;
}

TEST(NormaliseValueName, FoldsCaseAndKeepsEverythingElse) {
    // A value name is not a path: backslashes and blanks at its ends are part of it and must
    // survive, unlike those of a key.
    EXPECT_EQ(NormaliseValueName("\\Dial-Up Adapter\\BytesRecvd\\"), "\\dial-up adapter\\bytesrecvd\\");
    EXPECT_EQ(NormaliseValueName(" Remote Connection "), " remote connection ");
}

TEST(EmptyRegistry, HoldsOnlyItsRoot) {
    EmptyRegistry registry;
    EXPECT_TRUE(registry.KeyExists(""));
    EXPECT_TRUE(registry.KeyExists("\\"));
    EXPECT_FALSE(registry.KeyExists("System\\CurrentControlSet\\Services\\RemoteAccess"));
    // Creating fails, and the next check makes sure that the attempt left no parent key behind.
    EXPECT_FALSE(registry.CreateKey("System\\CurrentControlSet\\Services\\RemoteAccess"));
    EXPECT_FALSE(registry.KeyExists("System"));
    EXPECT_EQ(registry.QueryValue("System\\CurrentControlSet\\Services\\RemoteAccess", "Remote Connection").Result,
              RegQuery::Status::Absent);
    // The root exists but holds no value, not even an unnamed one, and the answer is Absent rather
    // than Failed.
    EXPECT_EQ(registry.QueryValue("", "").Result, RegQuery::Status::Absent);
}

}  // namespace
