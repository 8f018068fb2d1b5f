// The registry accessor: one root, one current key, typed binary reads.
#pragma once

#include <cstdint>
#include <string>

#include "vcl/Classes.h"

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_DYN_DATA = 0x80000006;

namespace platform { class IRegistryRoot; }

class TRegistry : public TObject {
public:
    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY root);  // closes the current key

    // Opens the key, or creates it when allowed; false, with no current key, when it can do
    // neither. Never raises.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();

    // Copies the value's bytes to the start of `buffer` and returns their count. Returns 0
    // without touching the buffer when there is no current key or no such value. Raises
    // ERegistryException "Type de données incorrect pour '<name>'" for a string,
    // expandable-string or 32-bit value or one longer than `size`, and "Echec à l'obtention
    // des données pour '<name>'" when the query itself fails.
    int ReadBinaryData(const std::string& name, void* buffer, int size);

private:
    platform::IRegistryRoot* Root() const;

    HKEY rootKey_ = HKEY_CURRENT_USER;
    bool hasCurrentKey_ = false;
    std::string currentPath_;
};
