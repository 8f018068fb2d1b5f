// The platform backend in use: one set of operating-system services, installed at start-up by
// the program's entry (the Linux and Qt backend) or by a test (the fake backend).
#pragma once

#include "platform/Connection.h"
#include "platform/Registry.h"

namespace platform {

class IWindowSystem;

struct Services {
    IConnectionState* Connection = nullptr;
    IVersionQuery* Version = nullptr;
    IRegistryRoot* DynData = nullptr;       // HKEY_DYN_DATA
    IRegistryRoot* LocalMachine = nullptr;  // HKEY_LOCAL_MACHINE
    IWindowSystem* Windows = nullptr;
};

Services& Current();

}  // namespace platform
