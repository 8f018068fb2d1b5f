// A program on the fake backend: its own working directory, fake connection, version,
// registry and window system, French regional settings, a fixed clock, and every error report
// collected.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Resources.h"
#include "app/Unit1.h"
#include "platform/fake/FakePlatform.h"
#include "rtl/DateUtils.h"
#include "rtl/FormatSettings.h"

// Much of what a test touches is global to the process (working directory, clock, Form1), so SetUp
// puts it in a known state and TearDown resets it before the next test.
class AppFixture : public ::testing::Test, protected platform::FakePlatform {
protected:
    std::unique_ptr<TApplication> app;
    std::vector<std::string> errors;

    // The same instant as the fixed clock in SetUp, written as day/month/year; change both
    // together.
    static constexpr const char* kStartDate = "17/12/2026 09:05:03";

    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        previousDir_ = cwd;
        std::string pattern = (std::filesystem::temp_directory_path() / "lignoscope-app-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in the pattern, so dir_ is copied only
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_EQ(::chdir(dir_.c_str()), 0);

        FormatSettings() = TFormatSettings::French();
        SetNowProvider([] { return EncodeDateTime(2026, 12, 17, 9, 5, 3, 0); });
        ReinitialiserEtatUnite();
        app = std::make_unique<TApplication>();
        app->Icon()->LoadFromIconFile(MainIconFile(), 16);
        app->OnErrorReported = [this](const std::string& m) { errors.push_back(m); };
        app->OnEndSession = [] { TerminaisonParLeSysteme(); };
    }

    void TearDown() override {
        // The application goes first, while the clock and the directory are still the test's own;
        // Form1 is then cleared so that no stale pointer reaches the next test.
        app.reset();
        Form1 = nullptr;
        ReinitialiserEtatUnite();
        SetNowProvider({});
        // Leaves the temporary directory before it is deleted.
        ASSERT_EQ(::chdir(previousDir_.c_str()), 0);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    void CreateForm() { Application->CreateForm(Form1); }
    // Goes through Dispatch, so an exception in the handler is reported by the application rather
    // than thrown into the test. CreateForm must have run first.
    void Tick() { Application->Dispatch([] { Form1->Timer1Timer(Form1->Timer1); }); }
    void Ticks(bool connected, int n) {
        // The result stays set after the loop, so later calls to Tick see the same connection
        // state.
        connection.Result = connected ? 1 : 0;
        for (int i = 0; i < n; ++i) Tick();
    }

    // Replaces the whole file; the temporary stream closes at the end of the statement, so the
    // bytes can be read back at once.
    static void WriteLog(const std::string& bytes) {
        std::ofstream(NomFichierLog, std::ios::binary) << bytes;
    }
    static std::string ReadLog() {
        std::ifstream in(NomFichierLog, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string previousDir_, dir_;
};
