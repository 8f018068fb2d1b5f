// A version query for tests: reports the platform id the test sets, or fails.
#pragma once

#include "platform/Connection.h"

#include <cstdint>

namespace platform {

class FakeVersionQuery : public IVersionQuery {
public:
    bool Succeeds = true;
    std::uint32_t PlatformId = VER_PLATFORM_WIN32_NT;
    int Calls = 0;

    // Like the real query, fails (record untouched) unless info is set and sized as the record.
    bool GetVersionExA(OSVERSIONINFOA* info) override;
};

}  // namespace platform
