// What the tray icon says of the monitor's state beside its tooltip (DescriptionIcone): the
// state the window shows, the connection's whole minutes, the total in words; handed to the
// tray when the form is created and by each tick, and only when it changed.
#include "app/PiconeBarreTache.h"
#include "app_fixture.h"

namespace {

class TrayDescriptionTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WriteLog("01/01/2026 08:00:00\r\n3600\r\n");
        CreateForm();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
};

TEST_F(TrayDescriptionTest, SaysTheStateTheConnectionsMinutesAndTheTotalInWords) {
    struct Case {
        bool Connected;
        std::int32_t ConnectionSeconds, Hours, Minutes, Seconds;
        const char* Want;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 0, "déconnecté ; total 0 seconde"},
        {false, 0, 0, 0, 1, "déconnecté ; total 1 seconde"},
        {false, 0, 0, 1, 1, "déconnecté ; total 1 minute 1 seconde"},
        {false, 0, 2, 0, 2, "déconnecté ; total 2 heures 2 secondes"},
        {false, 0, 1, 0, 0, "déconnecté ; total 1 heure"},
        {true, 11, 1, 0, 0, "connecté depuis moins d'une minute ; total 1 heure"},
        {true, 59, 1, 0, 0, "connecté depuis moins d'une minute ; total 1 heure"},
        {true, 60, 0, 30, 0, "connecté depuis 1 minute ; total 30 minutes"},
        {true, 3719, 0, 0, 0, "connecté depuis 1 heure 1 minute ; total 0 seconde"},
        {true, 7200, 12, 59, 59, "connecté depuis 2 heures ; total 12 heures 59 minutes 59 secondes"},
    };
    for (const Case& c : cases) {
        Form1->SetColor(c.Connected ? clRed : clGreen);
        SecondesConnexion = c.ConnectionSeconds;
        Heures = c.Hours, Minutes = c.Minutes, Secondes = c.Seconds;
        EXPECT_EQ(DescriptionIcone(), Application->Title() + " : " + c.Want + " depuis le 01/01/2026 08:00:00");
    }
}

TEST_F(TrayDescriptionTest, TheFormHandsItToTheTrayAtCreationAndWhenATickChangesIt) {
    const std::string since = " depuis le 01/01/2026 08:00:00";
    const std::string title = Application->Title() + " : ";
    ASSERT_EQ(windows.DescriptionCalls, std::vector<std::string>{title + "déconnecté ; total 1 heure" + since});

    Ticks(true, 1);  // 11 s: the surcharge and the first second
    EXPECT_EQ(windows.TrayDescriptions.at(1), title + "connecté depuis moins d'une minute ; total 1 heure" + since);
    Ticks(true, 48);  // 59 s: the same text each second, handed over once
    EXPECT_EQ(windows.DescriptionCalls.size(), 2u);
    Ticks(true, 1);
    EXPECT_EQ(windows.TrayDescriptions.at(1), title + "connecté depuis 1 minute ; total 1 heure" + since);
    EXPECT_EQ(windows.DescriptionCalls.size(), 3u);

    Ticks(false, 1);  // the connection's 60 s join the total
    EXPECT_EQ(windows.TrayDescriptions.at(1), title + "déconnecté ; total 1 heure 1 minute" + since);
    EXPECT_EQ(windows.DescriptionCalls.size(), 4u);
    EXPECT_EQ(Form1->PiconeBarreTache1->Description(), windows.TrayDescriptions.at(1));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
