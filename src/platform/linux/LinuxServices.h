// The Linux backend's operating-system services, installed by the program's entry.
#pragma once

namespace platform {

// Installs the Linux stand-ins for the connection, version and registry services.
void InstallLinuxServices();

}  // namespace platform
