// The local-machine registry root on Linux: it holds no remote-access key, so every read finds
// nothing. Only the root itself exists and nothing can be created.
#pragma once

#include "platform/Registry.h"

#include <string>

namespace platform {

class EmptyRegistry : public IRegistryRoot {
public:
    bool KeyExists(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    RegQuery QueryValue(const std::string& key, const std::string& name) override;
};

}  // namespace platform
