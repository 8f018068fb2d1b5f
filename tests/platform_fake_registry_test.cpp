// The registry root that tests of the program fill by hand: it must answer as a real root
// would (case-insensitive keys and names, whole value names), or those tests prove nothing.

#include "platform/fake/FakeRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FakeRegistry;
using platform::RegDataType;
using platform::RegQuery;
using platform::RegValue;

// The tests share this value, but only the first compares its type and bytes. The others look just
// at the status of a query, so what is stored there does not matter.
const RegValue kOne{RegDataType::Binary, {1, 0, 0, 0}};

TEST(FakeRegistry, FindsValueWhateverTheCaseOfKeyAndName) {
    FakeRegistry registry;
    registry.SetValue("System\\CurrentControlSet\\Services\\RemoteAccess", "Remote Connection", kOne);
    // The query spells the key with a leading and a trailing backslash and both strings in other
    // case than they were stored, so one lookup covers each difference that must not count.
    const RegQuery query = registry.QueryValue("\\SYSTEM\\currentcontrolset\\services\\remoteaccess\\",
                                               "REMOTE connection");
    // An ASSERT, because the value's type and bytes mean something only after a find.
    ASSERT_EQ(query.Result, RegQuery::Status::Found);
    EXPECT_EQ(query.Value.Type, RegDataType::Binary);
    EXPECT_EQ(query.Value.Data, kOne.Data);
    // The parent key exists through SetValue, but a value belongs to its exact key and a query
    // does not search below.
    EXPECT_EQ(registry.QueryValue("System\\CurrentControlSet\\Services", "Remote Connection").Result,
              RegQuery::Status::Absent);
}

TEST(FakeRegistry, ValueNameKeepsItsBackslash) {
    FakeRegistry registry;
    registry.SetValue("\\PerfStats\\StatData", "Dial-Up Adapter\\BytesRecvd", kOne);
    EXPECT_EQ(registry.QueryValue("PerfStats\\StatData", "dial-up adapter\\bytesrecvd").Result,
              RegQuery::Status::Found);
    // Splitting the name at its backslash would turn it into a subkey with a value BytesRecvd. The
    // same text divided that way must not match.
    EXPECT_EQ(registry.QueryValue("PerfStats\\StatData\\Dial-Up Adapter", "BytesRecvd").Result,
              RegQuery::Status::Absent);
    // Outer backslashes are dropped from a key but not from a name, so this is a different name.
    EXPECT_EQ(registry.QueryValue("PerfStats\\StatData", "\\Dial-Up Adapter\\BytesRecvd").Result,
              RegQuery::Status::Absent);
    EXPECT_FALSE(registry.KeyExists("PerfStats\\StatData\\Dial-Up Adapter"));
}

TEST(FakeRegistry, SettingAValueCreatesItsKeyAndParents) {
    FakeRegistry registry;
    // The root is there before anything is stored; its path is the empty string.
    EXPECT_TRUE(registry.KeyExists(""));
    EXPECT_FALSE(registry.KeyExists("PerfStats"));
    registry.SetValue("PerfStats\\StatData", "x", kOne);
    EXPECT_TRUE(registry.KeyExists("\\perfstats"));
    EXPECT_TRUE(registry.KeyExists("PERFSTATS\\STATDATA"));
    EXPECT_FALSE(registry.KeyExists("Perf"));  // a prefix of a component is no key
}

TEST(FakeRegistry, RemoveValueKeepsTheKey) {
    FakeRegistry registry;
    registry.SetValue("Key", "Name", kOne);
    registry.SetValue("Key", "Other", kOne);
    // Removal has to fold case as the lookup does, or the value stored as Key and Name would
    // survive this call.
    registry.RemoveValue("KEY", "name");
    EXPECT_EQ(registry.QueryValue("Key", "Name").Result, RegQuery::Status::Absent);
    EXPECT_EQ(registry.QueryValue("Key", "Other").Result, RegQuery::Status::Found);
    EXPECT_TRUE(registry.KeyExists("Key"));
}

TEST(FakeRegistry, QueryFailureAffectsOnlyThatValue) {
    FakeRegistry registry;
    registry.SetValue("Key", "Name", kOne);
    registry.SetValue("Key", "Other", kOne);
    // The value is already stored, so Failed below shows that a set failure wins over a stored
    // value. Key and name are spelled differently to show that failures match without case too.
    registry.SetQueryFailure("\\key", "NAME");
    EXPECT_EQ(registry.QueryValue("Key", "Name").Result, RegQuery::Status::Failed);
    EXPECT_EQ(registry.QueryValue("Key", "Other").Result, RegQuery::Status::Found);
    // A failure may be set where no value is.
    registry.SetQueryFailure("Elsewhere", "Missing");
    EXPECT_EQ(registry.QueryValue("Elsewhere", "Missing").Result, RegQuery::Status::Failed);
}

TEST(FakeRegistry, CreateKeyFollowsAllowCreate) {
    FakeRegistry registry;
    EXPECT_TRUE(registry.CreateKey("\\PerfStats\\StatData"));
    EXPECT_TRUE(registry.KeyExists("PerfStats"));
    EXPECT_TRUE(registry.KeyExists("perfstats\\statdata"));

    // From here on a missing key cannot be created. The refused call must also leave no parent
    // behind, hence the check of Software after it.
    registry.AllowCreate = false;
    EXPECT_FALSE(registry.CreateKey("Software\\New"));
    EXPECT_FALSE(registry.KeyExists("Software"));
    EXPECT_TRUE(registry.CreateKey("PERFSTATS\\StatData"));  // already there

    // AddKey works even while AllowCreate is false, so a test can give a root its keys and still
    // have it refuse new ones.
    registry.AddKey("Software\\New");
    EXPECT_TRUE(registry.KeyExists("Software"));
    EXPECT_TRUE(registry.CreateKey("Software\\New"));
}

}  // namespace
