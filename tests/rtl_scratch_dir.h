// A fresh directory per test, made the working directory for the test's duration, so that bare
// file names land in it; removed with its content afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rtl/TextFile.h"

class RtlScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        previousDir_ = cwd;
        std::string pattern = (std::filesystem::temp_directory_path() / "lignoscope-rtl-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }

    void TearDown() override {
        ASSERT_EQ(::chdir(previousDir_.c_str()), 0);
        // Directories a test made read-only must be writable again to be emptied.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) ::chmod(entry.path().c_str(), 0755);
        ::chmod(dir_.c_str(), 0755);
        std::filesystem::remove_all(dir_, ignored);
    }

    static void WriteBytes(const std::string& name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << name;
    }

    static std::string ReadBytes(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Rewrites `name` with a log's two lines through the text file routines, as the program does.
    static void RewriteLogLines(const std::string& name) {
        TextFile f;
        AssignFile(f, name);
        Rewrite(f);
        WriteLn(f, "17/12/2026 09:05:03");
        WriteLn(f, 3612);
        CloseFile(f);
    }

    // Every entry of a directory whose name contains ".tmp": what a failed rewrite must not leave.
    static std::vector<std::string> TempFilesIn(const std::string& dir = ".") {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp") != std::string::npos) found.push_back(name);
        }
        return found;
    }

    const std::string& Dir() const { return dir_; }

private:
    std::string previousDir_;
    std::string dir_;
};
