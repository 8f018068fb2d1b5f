// The operating-system services the connection probe names: the connected-state query and
// the version query.
#pragma once

#include <cstdint>

namespace platform {

// What the connected-state query reports in its flags.
constexpr std::uint32_t INTERNET_CONNECTION_MODEM = 1;
constexpr std::uint32_t INTERNET_CONNECTION_LAN = 2;

class IConnectionState {
public:
    virtual ~IConnectionState() = default;
    // Non-zero when the system reports an Internet connection; writes the kind to *flags.
    virtual int InternetGetConnectedState(std::uint32_t* flags, std::uint32_t reserved) = 0;
};

constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// The version record: 148 bytes, as the query fills it.
struct OSVERSIONINFOA {
    std::uint32_t dwOSVersionInfoSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

class IVersionQuery {
public:
    virtual ~IVersionQuery() = default;
    // Fills the record whose size field is set; false (record untouched) on failure.
    virtual bool GetVersionExA(OSVERSIONINFOA* info) = 0;
};

}  // namespace platform
