/*
 * Keeps one table, keyed by lower-case class name, of factories, parents and property entries. The
 * Register functions create a class's row at first mention, so its factory, parent and properties
 * may arrive in any order. FindProperty climbs from class to parent, while FindComponentClass
 * looks at the named class alone. Both return pointers into the table, which stay valid as classes
 * are added because std::map does not move its elements.
 */
#include "vcl/resource/FormClasses.h"

#include <map>

#include "vcl/NameCompare.h"

namespace {

struct TClassInfo {
    // Empty when only a parent or properties were registered; FindComponentClass then returns
    // null.
    TComponentFactory Factory;
    std::string Parent;                                // lower case
    std::map<std::string, TPropertyEntry> Properties;  // keys in lower case
};

// Built on first use, so that registrations made while statics are initialised find it.
std::map<std::string, TClassInfo>& classes() {
    static std::map<std::string, TClassInfo> table;
    return table;
}

// Creates the row when it is absent, so the two Find functions use find() instead.
TClassInfo& classInfo(const std::string& className) { return classes()[LowerName(className)]; }

void addEntry(const std::string& className, const std::string& propertyName, TPropertyEntry entry) {
    // A second registration under the same name replaces the first.
    classInfo(className).Properties[LowerName(propertyName)] = std::move(entry);
}

}  // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory, const std::string& inheritsFrom) {
    TClassInfo& info = classInfo(className);
    info.Factory = std::move(factory);
    // A parent given here replaces an earlier one; without it, one set by RegisterClassParent is
    // kept. TComponent is left out so that it does not become its own parent.
    if (!inheritsFrom.empty())
        info.Parent = LowerName(inheritsFrom);
    else if (info.Parent.empty() && !SameName(className, "TComponent"))
        info.Parent = "tcomponent";  // every component accepts what TComponent does
}

const TComponentFactory* FindComponentClass(const std::string& className) {
    auto it = classes().find(LowerName(className));
    return it != classes().end() && it->second.Factory ? &it->second.Factory : nullptr;
}

void RegisterClassParent(const std::string& className, const std::string& parentClassName) {
    classInfo(className).Parent = LowerName(parentClassName);
}

void RegisterProperty(const std::string& className, const std::string& propertyName, TPropertySetter setter) {
    // The braces follow TPropertyEntry's order: value, event, reference.
    addEntry(className, propertyName, {std::move(setter), {}, {}});
}

void RegisterEvent(const std::string& className, const std::string& eventName, TEventBinder binder) {
    addEntry(className, eventName, {{}, std::move(binder), {}});
}

void RegisterReference(const std::string& className, const std::string& propertyName, TReferenceSetter setter) {
    addEntry(className, propertyName, {{}, {}, std::move(setter)});
}

// The nearest class wins: Left on TLabel is not in its own table, so TControl's setter is found
// before TComponent's entry without effect.
const TPropertyEntry* FindProperty(const std::string& className, const std::string& propertyName) {
    const std::string key = LowerName(propertyName);
    std::string current = LowerName(className);
    // The step limit stops a chain that a mistaken registration made circular.
    for (int step = 0; step < 64 && !current.empty(); ++step) {
        auto cls = classes().find(current);
        if (cls == classes().end()) return nullptr;
        auto prop = cls->second.Properties.find(key);
        if (prop != cls->second.Properties.end()) return &prop->second;
        current = cls->second.Parent;
    }
    return nullptr;
}
