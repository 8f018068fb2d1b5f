// Dial-up statistics: the counters relative to start-up, the connect speed, the throughput in
// ko/s and what absent, short, mistyped or huge values do.
#include "app_fixture.h"
#include "rtl/SysUtils.h"

namespace {

// The backslash in the three names below is part of the value name, not of the key path; the error
// texts expected further down quote such a name whole.
const char* const kKey = "PerfStats\\StatData";
const char* const kRecus = "Dial-Up Adapter\\BytesRecvd";
const char* const kEmis = "Dial-Up Adapter\\BytesXmit";
const char* const kVitesse = "Dial-Up Adapter\\ConnectSpeed";

platform::RegValue Bytes(std::vector<std::uint8_t> b) { return {platform::RegDataType::Binary, std::move(b)}; }
// Each cast keeps the low 8 bits, so the bytes go in lowest first, whatever the byte order of the
// machine running the test.
platform::RegValue Le(std::uint32_t v) {
    return Bytes({std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}

class StatisticsTest : public AppFixture {
protected:
    // Called before CreateForm this sets the start-up baseline; called afterwards it sets what the
    // next tick reads.
    void Counters(std::uint32_t recus, std::uint32_t emis, std::uint32_t vitesse) {
        dynData.SetValue(kKey, kRecus, Le(recus));
        dynData.SetValue(kKey, kEmis, Le(emis));
        dynData.SetValue(kKey, kVitesse, Le(vitesse));
    }
    std::string L(TLabel* l) { return l->Caption(); }
};

// 0x10 + 0x27 * 256 = 16 + 9984 = 10000; reading the bytes the other way round would give a far
// larger number.
TEST_F(StatisticsTest, TamponDecodesLittleEndian) {
    dynData.SetValue(kKey, kRecus, Bytes({0x10, 0x27, 0x00, 0x00}));
    CreateForm();
    EXPECT_EQ(DebutRecus, 10000);
}

TEST_F(StatisticsTest, CountsAreRelativeToStartUpAndThroughputIsInKiloBytes) {
    Counters(5000, 700, 56000);
    CreateForm();
    ASSERT_TRUE(errors.empty());
    struct Step {
        std::uint32_t recus;
        const char* label5;
        // label5 is the total since start-up, 6234 - 5000 = 1234 in the first step, while label2
        // is the rise since the previous connected tick divided by 1000. Repeating 19574 therefore
        // keeps the total but brings the throughput to 0.
        const char* label2;
    };
    // Rises of 1234, 1000, 12340 and 0 bytes between connected ticks.
    const Step steps[] = {{6234, "1234", "1,23"}, {7234, "2234", "1"}, {19574, "14574", "12,34"}, {19574, "14574", "0"}};
    connection.Result = 1;
    for (const Step& s : steps) {
        Counters(s.recus, 900, 56000);
        Tick();
        EXPECT_EQ(L(Form1->Label5), s.label5);
        EXPECT_EQ(L(Form1->Label6), "200");
        EXPECT_EQ(L(Form1->Label4), "56000");
        EXPECT_EQ(L(Form1->Label2), s.label2);
    }
    // The seconds stand at 10 before the first connected tick, so four ticks give 14.
    EXPECT_EQ(L(Form1->Label8), "14 s à 56000 Kb");
    EXPECT_TRUE(errors.empty());
}

TEST_F(StatisticsTest, HalvesRoundToTheEvenNeighbour) {
    CreateForm();
    connection.Result = 1;
    // 125 bytes are 0.125 ko, exactly half-way: the even neighbour 0.12 wins; 5 bytes are
    // 0.005 ko, half of a hundredth: 0.
    struct Case {
        std::uint32_t rise;
        const char* text;
    };
    // Throughput is a difference between ticks, so the counter has to accumulate: 125, 500, 3000,
    // 3005, 3011. 375 bytes round up to 0,38 because 8 is the even neighbour.
    std::uint32_t total = 0;
    for (Case c : {Case{125, "0,12"}, Case{375, "0,38"}, Case{2500, "2,5"}, Case{5, "0"}, Case{6, "0,01"}}) {
        total += c.rise;
        dynData.SetValue(kKey, kRecus, Le(total));
        Tick();
        EXPECT_EQ(L(Form1->Label2), c.text) << c.rise;
    }
}

TEST_F(StatisticsTest, FirstConnectedTickComparesWithStartUpAndDisconnectedTicksChangeNothing) {
    Counters(1000, 0, 0);
    CreateForm();
    Counters(4567, 0, 0);
    Ticks(true, 1);
    EXPECT_EQ(L(Form1->Label2), "3,57");
    // The rise to 9999 arrives while disconnected: Label5 stays at 4567 - 1000 = 3567, and the
    // 5432 bytes show up only at the next connected tick, as 5,43.
    Counters(9999, 0, 0);
    Ticks(false, 1);
    EXPECT_EQ(L(Form1->Label5), "3567");
    EXPECT_EQ(L(Form1->Label2), "3,57");
    Ticks(true, 1);  // the next connection compares with the last connected tick
    EXPECT_EQ(L(Form1->Label2), "5,43");
}

TEST_F(StatisticsTest, NoStatisticsGivesZeroEverywhere) {
    CreateForm();
    Ticks(true, 1);
    EXPECT_EQ(L(Form1->Label5), "0");
    EXPECT_EQ(L(Form1->Label6), "0");
    EXPECT_EQ(L(Form1->Label4), "0");
    EXPECT_EQ(L(Form1->Label2), "0");
    EXPECT_EQ(L(Form1->Label8), "11 s à 0 Kb");
}

// The received, sent and speed values are read in that order into the same four bytes. With no
// counters at start-up the baselines are 0, so the labels show the raw readings: the single byte
// FF turns 0x01020304 into 0x010203FF.
TEST_F(StatisticsTest, AbsentValueReusesThePreviousReadAndShortValueReplacesOnlyItsBytes) {
    CreateForm();
    dynData.SetValue(kKey, kRecus, Le(0x01020304));
    dynData.SetValue(kKey, kEmis, Bytes({0xFF}));
    Ticks(true, 1);
    EXPECT_EQ(L(Form1->Label5), IntToStr(0x01020304));
    EXPECT_EQ(L(Form1->Label6), IntToStr(0x010203FF));  // one byte over what the last read left
    EXPECT_EQ(L(Form1->Label4), IntToStr(0x010203FF));  // absent: the previous bytes again
}

TEST_F(StatisticsTest, ACounterOfTwoToThe31EndsStartUpBeforeTheSentCounter) {
    // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds. The error comes
    // before the sent baseline is stored, so DebutEmis stays 0 instead of 77, yet RegStats already
    // exists.
    dynData.SetValue(kKey, kRecus, Le(0x80000000u));
    dynData.SetValue(kKey, kEmis, Le(77));
    CreateForm();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Débordement d'entier");
    EXPECT_EQ(DebutEmis, 0);
    EXPECT_NE(RegStats, nullptr);
}

TEST_F(StatisticsTest, AMistypedValueEndsTheTickAfterItsCounting) {
    CreateForm();
    dynData.SetValue(kKey, kEmis, {platform::RegDataType::String, {'4', '2', 0}});
    Ticks(true, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Type de données incorrect pour 'Dial-Up Adapter\\BytesXmit'");
    // The second is counted and the colour set before the registry is read, so a failing read
    // costs only the display. That is why three failing ticks still reach 13 below.
    EXPECT_EQ(SecondesConnexion, 11);
    EXPECT_EQ(Form1->Color(), clRed);
    EXPECT_EQ(L(Form1->Label8), "Déconnecté");  // the display step was skipped

    // Binary data one byte longer than the four-byte buffer is expected to give the same message
    // as a wrong type.
    dynData.SetValue(kKey, kEmis, Bytes({1, 2, 3, 4, 5}));
    Ticks(true, 1);
    EXPECT_EQ(errors.back(), "Type de données incorrect pour 'Dial-Up Adapter\\BytesXmit'");
    dynData.SetQueryFailure(kKey, kRecus);
    Ticks(true, 1);
    EXPECT_EQ(errors.back(), "Echec à l'obtention des données pour 'Dial-Up Adapter\\BytesRecvd'");
    EXPECT_EQ(SecondesConnexion, 13);
}

// The differences are signed: 4000 - 5000 gives -1000, and the throughput follows as -1000 / 1000
// = -1 rather than wrapping to a huge figure.
TEST_F(StatisticsTest, CountersBelowTheirStartShowNegativeFigures) {
    Counters(5000, 3000, 0);
    CreateForm();
    Counters(4000, 1000, 0);
    Ticks(true, 1);
    EXPECT_EQ(L(Form1->Label5), "-1000");
    EXPECT_EQ(L(Form1->Label6), "-2000");
    EXPECT_EQ(L(Form1->Label2), "-1");
}

TEST_F(StatisticsTest, WithoutTheAccessorTheRefreshShowsNothingAndFailsOnNothing) {
    // The log must be in place before CreateForm: its unreadable second line makes start-up fail
    // once, before RegStats is created.
    WriteLog("d\r\nnot a number\r\n");
    Counters(5000, 3000, 100);
    CreateForm();
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_EQ(RegStats, nullptr);
    Ticks(true, 2);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(L(Form1->Label5), "Label5");
    EXPECT_EQ(L(Form1->Label2), "0");
    // Label8 takes its speed from the caption of Label4, which still holds its initial text
    // because no counter was read; the seconds advance all the same.
    EXPECT_EQ(L(Form1->Label8), "12 s à Label4 Kb");
}

}  // namespace
