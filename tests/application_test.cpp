// The application object: its default title, the form global set before construction, the
// error report one box at a time, and the end of the message loop.
#include "app_fixture.h"

namespace {

TEST(ApplicationTitle, IsTheProgramNameCutAtItsFirstDotWithLaterLettersLowered) {
    struct Case {
        const char* path;
        const char* title;
    };
    for (Case c : {Case{"/usr/bin/lignoscope", "lignoscope"}, Case{"build/Lignoscope", "Lignoscope"},
                   Case{"./LIGNO.SCOPE.exe", "Ligno"}, Case{"x", "x"}})
        EXPECT_EQ(DefaultApplicationTitle(c.path), c.title) << c.path;
}

class ApplicationTest : public AppFixture {};

class ProbeForm : public TForm {
public:
    explicit ProbeForm(TComponent* owner) : TForm(owner) {
        seenAtConstruction = Instance;
        mainFormAtConstruction = Application->MainForm();
    }
    static ProbeForm* Instance;
    static TForm* seenAtConstruction;
    static TCustomForm* mainFormAtConstruction;
};
ProbeForm* ProbeForm::Instance = nullptr;
TForm* ProbeForm::seenAtConstruction = nullptr;
TCustomForm* ProbeForm::mainFormAtConstruction = nullptr;

TEST_F(ApplicationTest, TheGlobalReachesTheFormDuringItsConstructionTheMainFormOnlyAfter) {
    Application->CreateForm(ProbeForm::Instance);
    EXPECT_EQ(ProbeForm::seenAtConstruction, ProbeForm::Instance);
    EXPECT_EQ(ProbeForm::mainFormAtConstruction, nullptr);
    EXPECT_EQ(Application->MainForm(), ProbeForm::Instance);
}

TEST_F(ApplicationTest, OneErrorBoxAtATimeFurtherErrorsGoToStandardError) {
    int boxes = 0;
    windows.AnswerMessageBox = [&](const platform::FakeWindowSystem::MessageBoxCall&) {
        ++boxes;
        // A timer tick fails again while the first box is still open.
        Application->Dispatch([] { throw EIntOverflow(); });
        return platform::mrOk;
    };
    testing::internal::CaptureStderr();
    Application->Dispatch([] { throw EConvertError("premier"); });
    // The box waits for the handler to return, and a second error meanwhile is not boxed.
    EXPECT_EQ(windows.MessageBoxes.size(), 0u);
    Application->Dispatch([] { throw EConvertError("pendant"); });
    windows.RunPosted();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes, 1);
    ASSERT_EQ(windows.MessageBoxes.size(), 1u);
    EXPECT_EQ(windows.MessageBoxes[0].Text, "premier");
    EXPECT_EQ(windows.MessageBoxes[0].Type, platform::DialogType::Error);
    EXPECT_NE(err.find("pendant"), std::string::npos);
    EXPECT_NE(err.find("Débordement d'entier"), std::string::npos);
    // Once the box is closed, the next error opens a box again.
    windows.AnswerMessageBox = nullptr;
    Application->Dispatch([] { throw EConvertError("second"); });
    windows.RunPosted();
    EXPECT_EQ(windows.MessageBoxes.size(), 2u);
}

TEST_F(ApplicationTest, AnErrorTextWithNulBytesIsShownWholeInTheBoxAndOnStandardError) {
    const std::string text = std::string("'1") + '\0' + "2' n'est pas une valeur entière correcte";
    const std::string shown = "'1\\02' n'est pas une valeur entière correcte";
    windows.AnswerMessageBox = [&](const platform::FakeWindowSystem::MessageBoxCall&) {
        Application->Dispatch([&] { throw EConvertError(text); });  // goes to standard error
        return platform::mrOk;
    };
    testing::internal::CaptureStderr();
    Application->Dispatch([&] { throw EConvertError(text); });
    windows.RunPosted();  // the box opens once the failing handler has returned
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(windows.MessageBoxes.size(), 1u);
    EXPECT_EQ(windows.MessageBoxes[0].Text, shown);
    EXPECT_EQ(err, shown + "\n");
}

TEST_F(ApplicationTest, TerminateEndsTheLoopWithoutAskingTheFormsToClose) {
    CreateForm();
    Application->Terminate();
    EXPECT_TRUE(windows.QuitRequested);
    EXPECT_TRUE(Form1->Visible());
}

}  // namespace
