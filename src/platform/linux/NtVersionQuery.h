// The version query on Linux. Linux is a multi-user kernel that keeps no dial-up key of the
// consumer Windows family, so it reports itself as the NT family; the version numbers are the
// kernel's release ("6.1.0-18-amd64" gives 6, 1, 0).
#pragma once

#include "platform/Connection.h"

#include <cstdint>
#include <string_view>

namespace platform {

struct KernelRelease {
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t Build = 0;
};

// The leading "major.minor.patch" numbers of a kernel release; a part that is missing or not
// a number reads as 0, as do the parts after it.
KernelRelease ParseKernelRelease(std::string_view release);

class NtVersionQuery : public IVersionQuery {
public:
    // Fails, leaving the record untouched, unless info is set and sized as the record.
    bool GetVersionExA(OSVERSIONINFOA* info) override;
};

}  // namespace platform
