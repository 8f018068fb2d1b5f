/*
 * Reads binary values under one current key of a chosen root. OpenKey has to succeed before
 * ReadBinaryData can return data, and changing the root or opening another key drops the current
 * one first.
 */
#include "vcl/Registry.h"

#include <cstring>

#include "platform/Services.h"
#include "rtl/SysUtils.h"

platform::IRegistryRoot* TRegistry::Root() const {
    platform::Services& s = platform::Current();
    switch (rootKey_) {
        case HKEY_DYN_DATA: return s.DynData;
        case HKEY_LOCAL_MACHINE: return s.LocalMachine;
        // The initial root, HKEY_CURRENT_USER, ends here, so OpenKey returns false until
        // SetRootKey selects a root handled above.
        default: return nullptr;
    }
}

void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    rootKey_ = root;
}

void TRegistry::CloseKey() {
    hasCurrentKey_ = false;
    currentPath_.clear();
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    platform::IRegistryRoot* root = Root();
    if (root == nullptr) return false;
    bool ok = root->KeyExists(key) || (canCreate && root->CreateKey(key));
    if (ok) {
        hasCurrentKey_ = true;
        currentPath_ = platform::NormaliseKeyPath(key);
    }
    return ok;
}

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int size) {
    platform::IRegistryRoot* root = Root();
    if (!hasCurrentKey_ || root == nullptr) return 0;
    platform::RegQuery q = root->QueryValue(currentPath_, name);
    switch (q.Result) {
        case platform::RegQuery::Status::Absent: return 0;
        case platform::RegQuery::Status::Failed:
            throw ERegistryException("Echec à l'obtention des données pour '" + name + "'");
        case platform::RegQuery::Status::Found: break;
    }
    const auto& data = q.Value.Data;
    // The negative test comes before the cast, which would turn -1 into a huge size. Eight bytes
    // for a size of 4 raise; four bytes for a size of 8 are copied and the rest of the buffer is
    // left as it was.
    if (q.Value.Type != platform::RegDataType::Binary || size < 0 || data.size() > static_cast<std::size_t>(size))
        throw ERegistryException("Type de données incorrect pour '" + name + "'");
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return static_cast<int>(data.size());
}
