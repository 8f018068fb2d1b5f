// A registry root for tests: holds what the test puts in it, and can be told to fail a read.
// Keys and value names compare without regard to case; value names are taken whole.
#pragma once

#include "platform/Registry.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace platform {

class FakeRegistry : public IRegistryRoot {
public:
    // Whether CreateKey may add a key; when not, it only reports whether the key exists.
    bool AllowCreate = true;

    // Sets the value, creating its key (and the key's parents).
    void SetValue(const std::string& key, const std::string& name, RegValue value);
    void RemoveValue(const std::string& key, const std::string& name);
    // Adds the key and its parents.
    void AddKey(const std::string& key);
    // From now on, QueryValue(key, name) reports Failed.
    void SetQueryFailure(const std::string& key, const std::string& name);

    bool KeyExists(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    RegQuery QueryValue(const std::string& key, const std::string& name) override;

private:
    using ValueId = std::pair<std::string, std::string>;  // normalised key and name
    static ValueId IdOf(const std::string& key, const std::string& name);

    std::set<std::string> keys_{""};
    std::map<ValueId, RegValue> values_;
    std::set<ValueId> failingQueries_;
};

}  // namespace platform
