/*
 * Keeps keys, values and failing reads in separate containers, addressed by normalised names so
 * that differences in case or in a key's outer separators reach the same entry. SetValue registers
 * the key path before storing, so KeyExists agrees with the stored values.
 */
#include "platform/fake/FakeRegistry.h"

namespace platform {

FakeRegistry::ValueId FakeRegistry::IdOf(const std::string& key, const std::string& name) {
    return {NormaliseKeyPath(key), NormaliseValueName(name)};
}

void FakeRegistry::SetValue(const std::string& key, const std::string& name, RegValue value) {
    AddKey(key);
    values_[IdOf(key, name)] = std::move(value);
}

void FakeRegistry::RemoveValue(const std::string& key, const std::string& name) {
    values_.erase(IdOf(key, name));
}

void FakeRegistry::AddKey(const std::string& key) {
    // "\Soft\App" becomes "soft\app", which adds "soft" and then "soft\app"; an empty path adds
    // only the root, which is already present.
    const std::string path = NormaliseKeyPath(key);
    // Every "\" marks the end of a parent key.
    for (std::size_t separator = path.find('\\'); separator != std::string::npos;
         separator = path.find('\\', separator + 1)) {
        keys_.insert(path.substr(0, separator));
    }
    keys_.insert(path);
}

void FakeRegistry::SetQueryFailure(const std::string& key, const std::string& name) {
    failingQueries_.insert(IdOf(key, name));
}

bool FakeRegistry::KeyExists(const std::string& key) {
    return keys_.contains(NormaliseKeyPath(key));
}

bool FakeRegistry::CreateKey(const std::string& key) {
    if (!AllowCreate) return KeyExists(key);
    AddKey(key);
    return true;
}

RegQuery FakeRegistry::QueryValue(const std::string& key, const std::string& name) {
    const ValueId id = IdOf(key, name);
    RegQuery query;
    // Checked before the lookup, so a set failure hides a stored value and also turns an absent
    // one into Failed.
    if (failingQueries_.contains(id)) {
        query.Result = RegQuery::Status::Failed;
        return query;
    }
    const auto found = values_.find(id);
    if (found == values_.end()) return query;
    query.Result = RegQuery::Status::Found;
    query.Value = found->second;
    return query;
}

}  // namespace platform
