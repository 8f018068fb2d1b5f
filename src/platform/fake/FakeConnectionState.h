// A connected-state query for tests: answers what the test sets and records how it was called.
#pragma once

#include "platform/Connection.h"

#include <cstdint>

namespace platform {

class FakeConnectionState : public IConnectionState {
public:
    int Result = 0;
    std::uint32_t FlagsToWrite = 0;
    int Calls = 0;
    // What the last call found in *flags on entry, and its reserved argument.
    std::uint32_t LastFlagsOnEntry = 0;
    std::uint32_t LastReserved = 0;

    int InternetGetConnectedState(std::uint32_t* flags, std::uint32_t reserved) override;
};

}  // namespace platform
