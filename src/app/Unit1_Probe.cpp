// The connection probe and the platform tag it consults.
#include <array>
#include <memory>

#include "app/Unit1.h"
#include "platform/Services.h"

void DeterminerTypeOS() {
    platform::OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    platform::IVersionQuery* version = platform::Current().Version;
    if (version != nullptr) version->GetVersionExA(&info);  // a failure leaves the id at 0
    switch (info.dwPlatformId) {
        case platform::VER_PLATFORM_WIN32_WINDOWS: TypeOS = "9X"; break;
        case platform::VER_PLATFORM_WIN32_NT: TypeOS = "NT"; break;
        default: TypeOS = "MI"; break;
    }
}

namespace {
// The remote-access read of the older systems. What it reads plays no part in the answer, so it
// is not decoded, but a value of the wrong type still raises the registry's data-type error
// before the query.
void LireAccesDistant() {
    auto registre = std::make_unique<TRegistry>();
    registre->SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registre->OpenKey("System\\CurrentControlSet\\Services\\RemoteAccess", false)) return;
    std::array<std::uint8_t, 16> tampon{};
    registre->ReadBinaryData("Remote Connection", tampon.data(), static_cast<int>(tampon.size()));
}
}  // namespace

bool TestConnexion() {
    if (TypeOS == "9X" || TypeOS == "MI") LireAccesDistant();
    std::uint32_t flags = 1;
    platform::IConnectionState* connection = platform::Current().Connection;
    return connection != nullptr && connection->InternetGetConnectedState(&flags, 0) != 0;
}
