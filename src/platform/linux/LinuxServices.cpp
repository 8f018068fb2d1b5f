#include "platform/linux/LinuxServices.h"

#include "platform/Services.h"
#include "platform/linux/DialUpStatsRegistry.h"
#include "platform/linux/EmptyRegistry.h"
#include "platform/linux/NtVersionQuery.h"
#include "platform/linux/RouteConnectionState.h"

namespace platform {

void InstallLinuxServices() {
    static RouteConnectionState connection;
    static NtVersionQuery version;
    static DialUpStatsRegistry dynData;
    static EmptyRegistry localMachine;
    Services& s = Current();
    s.Connection = &connection;
    s.Version = &version;
    s.DynData = &dynData;
    s.LocalMachine = &localMachine;
}

}  // namespace platform
