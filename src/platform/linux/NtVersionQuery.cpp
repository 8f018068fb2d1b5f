/*
 * Fills the version record from the running kernel's release string. The parser reads up to three
 * dot-separated numbers and stops at the first thing that does not fit.
 */
#include "platform/linux/NtVersionQuery.h"

#include <sys/utsname.h>

#include <charconv>
#include <cstring>

namespace platform {

KernelRelease ParseKernelRelease(std::string_view release) {
    std::uint32_t parts[3] = {0, 0, 0};
    const char* position = release.data();
    const char* const end = release.data() + release.size();
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            // "6.8-rc1" stops here at the "-" and gives 6, 8, 0.
            if (position == end || *position != '.') break;
            ++position;
        }
        std::uint32_t value = 0;
        const auto [next, error] = std::from_chars(position, end, value);
        if (error != std::errc{}) break;
        parts[i] = value;
        position = next;
    }
    return {parts[0], parts[1], parts[2]};
}

bool NtVersionQuery::GetVersionExA(OSVERSIONINFOA* info) {
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
    KernelRelease release;
    utsname names{};
    // Should uname fail, the numbers stay 0 and the call still succeeds, so the platform is
    // reported either way.
    if (uname(&names) == 0) release = ParseKernelRelease(names.release);
    info->dwMajorVersion = release.Major;
    info->dwMinorVersion = release.Minor;
    info->dwBuildNumber = release.Build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return true;
}

}  // namespace platform
