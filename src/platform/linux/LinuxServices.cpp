/*
 * Creates the service objects once, as function statics, and stores their addresses in the current
 * service table. Static lifetime keeps those addresses good after the function returns, and
 * calling it again stores the same ones.
 */
#include "platform/linux/LinuxServices.h"

#include "platform/Services.h"
#include "platform/linux/DialUpStatsRegistry.h"
#include "platform/linux/EmptyRegistry.h"
#include "platform/linux/NetInterfaceTable.h"
#include "platform/linux/NtVersionQuery.h"
#include "platform/linux/RouteConnectionState.h"

#include <memory>

namespace platform {

void InstallLinuxServices() {
    // One listing of the interfaces a tick, for the probe and the statistics.
    static const auto interfaces = std::make_shared<NetInterfaceTable>("/sys");
    // Shares the table with the statistics below, so both see the same listing.
    static RouteConnectionState connection("/proc", interfaces);
    static NtVersionQuery version;
    static DialUpStatsRegistry dynData(interfaces);
    static EmptyRegistry localMachine;
    Services& s = Current();
    s.Connection = &connection;
    s.Version = &version;
    s.DynData = &dynData;
    s.LocalMachine = &localMachine;
}

}  // namespace platform
