// A throw-away directory tree for tests that read procfs- and sysfs-like files: created under
// the system's temporary directory, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lignoscope-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        root_ = pattern;
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    std::string Root() const { return root_.string(); }

    // Writes `content` to the file at `relative`, creating its directories.
    void Write(const std::string& relative, const std::string& content) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    void MakeDirectory(const std::string& relative) const {
        std::filesystem::create_directories(root_ / relative);
    }

    void Symlink(const std::string& target, const std::string& relative) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_directory_symlink(target, path);
    }

private:
    std::filesystem::path root_;
};

// A network interface in a sysfs tree under `sys` ("sys/class/net/<name>/..."), with the
// attribute files the stand-ins read. flags as sysfs prints them ("0x1003").
inline void AddInterface(const TempTree& tree, const std::string& name, const std::string& flags,
                         std::uint32_t type) {
    const std::string dir = "sys/class/net/" + name + "/";
    tree.Write(dir + "flags", flags + "\n");
    tree.Write(dir + "type", std::to_string(type) + "\n");
}
