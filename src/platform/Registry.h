// Registry roots as a platform service: a tree of keys holding typed values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class RegDataType { Binary, String, ExpandString, DWord };

struct RegValue {
    RegDataType Type = RegDataType::Binary;
    std::vector<std::uint8_t> Data;
};

struct RegQuery {
    enum class Status { Found, Absent, Failed } Result = Status::Absent;
    RegValue Value;  // meaningful when Found
};

// One root. Key paths are given relative to the root, components separated by "\", a leading
// "\" allowed and ignored, compared without regard to case. Value names are taken whole: a
// "\" inside a value name is part of the name.
class IRegistryRoot {
public:
    virtual ~IRegistryRoot() = default;
    virtual bool KeyExists(const std::string& key) = 0;
    // Creates the key (and its parents); false when the root allows no new key.
    virtual bool CreateKey(const std::string& key) = 0;
    virtual RegQuery QueryValue(const std::string& key, const std::string& name) = 0;
};

// Normalised form of a key path: no leading or trailing "\", lower case (ASCII).
std::string NormaliseKeyPath(const std::string& key);

// Normalised form of a value name: lower case (ASCII), otherwise whole, "\" included.
std::string NormaliseValueName(const std::string& name);

}  // namespace platform
