/*
 * Answers a version query with zeros and the chosen platform id; refused calls are counted too,
 * and return before any field is written.
 */
#include "platform/fake/FakeVersionQuery.h"

#include <cstring>

namespace platform {

bool FakeVersionQuery::GetVersionExA(OSVERSIONINFOA* info) {
    ++Calls;
    if (!Succeeds || info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
    info->dwMajorVersion = 0;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformId = PlatformId;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return true;
}

}  // namespace platform
