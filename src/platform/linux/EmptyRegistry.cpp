/*
 * Recognises the root by its path normalising to empty; the other two calls do not look at their
 * arguments.
 */
#include "platform/linux/EmptyRegistry.h"

namespace platform {

bool EmptyRegistry::KeyExists(const std::string& key) {
    return NormaliseKeyPath(key).empty();
}

bool EmptyRegistry::CreateKey(const std::string& /*key*/) {
    return false;
}

RegQuery EmptyRegistry::QueryValue(const std::string& /*key*/, const std::string& /*name*/) {
    return {};
}

}  // namespace platform
