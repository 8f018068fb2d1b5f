// What a form resource may name: component classes by name, and per class name the properties
// it accepts. A class inherits the properties of the class it is registered under (TLabel
// those of TControl), so a table only lists what the class adds. Names of classes and
// properties match without regard to case.
#pragma once

#include <functional>
#include <string>

#include "vcl/Forms.h"
#include "vcl/Published.h"
#include "vcl/resource/FormResource.h"

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
// Applies a plain value (number, string, identifier, set, binary data…).
using TPropertySetter = std::function<void(TComponent&, const TFormValue&)>;
// Binds a handler of the form; false when the handler's type does not suit the event.
using TEventBinder = std::function<bool(TComponent&, const TMethod&)>;
// Sets a reference to another component of the form; false when that one's class does not suit.
using TReferenceSetter = std::function<bool(TComponent&, TComponent* target)>;

// `inheritsFrom` names the class whose properties this one also accepts; without it the class
// accepts those of TComponent.
void RegisterComponentClass(const std::string& className, TComponentFactory factory,
                            const std::string& inheritsFrom = "");
const TComponentFactory* FindComponentClass(const std::string& className);
// Declares the inheritance of property tables alone (for classes that are never created from a
// resource by name, such as the form).
void RegisterClassParent(const std::string& className, const std::string& parentClassName);

void RegisterProperty(const std::string& className, const std::string& propertyName, TPropertySetter setter);
// Events take the name of a published method of the form.
void RegisterEvent(const std::string& className, const std::string& eventName, TEventBinder binder);
// References take the name of another component of the form; they are resolved once every
// component is created, so they may name one that the resource lists later.
void RegisterReference(const std::string& className, const std::string& propertyName, TReferenceSetter setter);

// Exactly one of the three is set.
struct TPropertyEntry {
    TPropertySetter Value;
    TEventBinder Event;
    TReferenceSetter Reference;
};
// Looks along the class's chain of parents; null when no class of the chain has the property.
const TPropertyEntry* FindProperty(const std::string& className, const std::string& propertyName);
