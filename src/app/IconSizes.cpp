#include "app/IconSizes.h"

#include <algorithm>

#include "app/IconSizeFiles.h"

namespace {

// The application's id (CMakeLists.txt): the desktop entry and the theme icons are named after it.
constexpr const char* kAppId = LIGNOSCOPE_APP_ID;

// The compiled-in drawings of resources/art/`stem`-SIZE.png, smallest first.
std::vector<std::string_view> Sizes(std::string_view stem) {
    std::vector<const IconSizeFile*> found;
    for (std::size_t i = 0; i < kIconSizeFileCount; ++i)
        if (kIconSizeFiles[i].Stem == stem) found.push_back(&kIconSizeFiles[i]);
    std::sort(found.begin(), found.end(), [](const IconSizeFile* a, const IconSizeFile* b) { return a->Size < b->Size; });
    std::vector<std::string_view> files;
    for (const IconSizeFile* file : found) files.emplace_back(reinterpret_cast<const char*>(file->Bytes), file->Length);
    return files;
}

}  // namespace

std::string ApplicationId() { return kAppId; }

std::vector<std::string_view> TrayFrameSizeFiles(int index) { return Sizes("tray" + std::to_string(index)); }

std::string TrayFrameThemeName(int index) { return ApplicationId() + "-tray" + std::to_string(index); }

std::vector<std::string_view> AppIconSizeFiles() { return Sizes("lignoscope"); }

std::string AppIconThemeName() { return ApplicationId(); }
