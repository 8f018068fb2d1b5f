// The connection probe: the platform tag, the query's answer, and the remote-access read that
// the older systems make before the query.
#include "app_fixture.h"

namespace {

class ProbeTest : public AppFixture {};

TEST_F(ProbeTest, PlatformTagFollowsTheVersionQuery) {
    struct Case {
        bool succeeds;
        std::uint32_t id;
        const char* tag;
    };
    for (Case c : {Case{true, 1, "9X"}, Case{true, 2, "NT"}, Case{true, 0, "MI"}, Case{true, 3, "MI"},
                   Case{false, 2, "MI"}}) {
        version.Succeeds = c.succeeds;
        version.PlatformId = c.id;
        DeterminerTypeOS();
        EXPECT_EQ(TypeOS, c.tag) << c.id << " " << c.succeeds;
    }
}

TEST_F(ProbeTest, AnswerIsTheQueryResultAloneWhateverTheFlags) {
    TypeOS = "NT";
    struct Case {
        int result;
        std::uint32_t flags;
        bool connected;
    };
    for (Case c : {Case{1, 2, true}, Case{2, 0, true}, Case{-1, 1, true}, Case{0, 2, false}, Case{0, 0, false}}) {
        connection.Result = c.result;
        connection.FlagsToWrite = c.flags;
        EXPECT_EQ(TestConnexion(), c.connected) << c.result;
        EXPECT_EQ(connection.LastFlagsOnEntry, 1u);  // preset to 1 before each call
        EXPECT_EQ(connection.LastReserved, 0u);
    }
}

TEST_F(ProbeTest, RemoteAccessReadOnlyOnOlderSystemsAndOnlyItsTypeErrorMatters) {
    const char* key = "System\\CurrentControlSet\\Services\\RemoteAccess";
    localMachine.AddKey(key);
    localMachine.SetValue(key, "Remote Connection", {platform::RegDataType::String, {'1', 0}});
    connection.Result = 1;

    TypeOS = "NT";  // only the query: the odd value is never read
    EXPECT_TRUE(TestConnexion());

    for (const char* tag : {"9X", "MI"}) {
        TypeOS = tag;
        int callsBefore = connection.Calls;
        try {
            TestConnexion();
            FAIL() << "no data-type error on " << tag;
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), "Type de données incorrect pour 'Remote Connection'");
        }
        EXPECT_EQ(connection.Calls, callsBefore);  // the error comes before the query
    }

    // A well-typed value, or none, plays no part in the answer.
    TypeOS = "9X";
    localMachine.SetValue(key, "Remote Connection", {platform::RegDataType::Binary, {1, 0, 0, 0}});
    connection.Result = 0;
    EXPECT_FALSE(TestConnexion());
    localMachine.SetValue(key, "Remote Connection",
                          {platform::RegDataType::Binary, std::vector<std::uint8_t>(17, 1)});
    EXPECT_THROW(TestConnexion(), ERegistryException);  // longer than the 16-byte buffer
    localMachine.RemoveValue(key, "Remote Connection");
    connection.Result = 1;
    EXPECT_TRUE(TestConnexion());
}

TEST_F(ProbeTest, ATickEndedByTheRegistryErrorSkipsTheQueryAndKeepsTheDisplay) {
    version.PlatformId = 1;
    CreateForm();
    ASSERT_EQ(TypeOS, "9X");
    const char* key = "System\\CurrentControlSet\\Services\\RemoteAccess";
    localMachine.AddKey(key);
    localMachine.SetValue(key, "Remote Connection", {platform::RegDataType::DWord, {1, 0, 0, 0}});
    Ticks(true, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Form1->Color(), clNone);
    EXPECT_EQ(Form1->Label1->Caption(), "?");
}

}  // namespace
