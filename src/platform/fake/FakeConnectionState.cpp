/*
 * Counts each query and saves the incoming flags before overwriting them; a null flags pointer is
 * accepted.
 */
#include "platform/fake/FakeConnectionState.h"

namespace platform {

int FakeConnectionState::InternetGetConnectedState(std::uint32_t* flags, std::uint32_t reserved) {
    ++Calls;
    LastReserved = reserved;
    if (flags != nullptr) {
        LastFlagsOnEntry = *flags;
        *flags = FlagsToWrite;
    }
    return Result;
}

}  // namespace platform
