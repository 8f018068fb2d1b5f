// A class's property table, one line a property:
//
//   PropertyTable<TControl>("TControl")
//       .Integer("Left", &TControl::SetLeft)
//       .Enum("Align", &TControl::SetAlign, {{"alNone", TAlign::alNone}, {"alClient", TAlign::alClient}})
//       .Event("OnClick", &TControl::OnClick);
//
// The kind says how the value is read (Integer, Boolean, String, Color, Enum, Set, Binary, or
// Any for the value as written); the setter says where it goes: a member function, a data
// member, or a function of the component and the value read. Enumerations, events and
// references take their type from the setter. A kind given without a setter reads the value,
// so that a wrong one is still an error, and drops it: properties that stored forms carry and
// that have no effect here.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "rtl/SysUtils.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/FormValueConversions.h"

namespace property_table_detail {

// The type a setter takes: a member function's parameter, a data member's type, or the second
// parameter of a function or function object called with the component and the value.
template <typename Setter>
struct SetterValue {
    using type = void;
};
template <typename R, typename C, typename A>
struct SetterValue<R (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <typename R, typename Component, typename A>
struct SetterValue<R (*)(Component, A)> {
    using type = std::remove_cvref_t<A>;
};
template <typename A, typename C>
    requires(!std::is_function_v<A>)
struct SetterValue<A C::*> {
    using type = A;
};
template <typename Call>
struct CallValue {
    using type = void;
};
template <typename R, typename F, typename Component, typename A>
struct CallValue<R (F::*)(Component, A) const> {
    using type = std::remove_cvref_t<A>;
};
template <typename F>
    requires requires { &F::operator(); }
struct SetterValue<F> : CallValue<decltype(&F::operator())> {};

template <typename Setter>
using SetterValueOf = typename SetterValue<Setter>::type;

template <typename T, typename Setter, typename V>
void Assign(T& component, const Setter& set, V&& value) {
    if constexpr (std::is_member_object_pointer_v<Setter>)
        component.*set = std::forward<V>(value);
    else
        std::invoke(set, component, std::forward<V>(value));
}

}  // namespace property_table_detail

// A data member of a member: Nested(&TCustomForm::Font, &TFont::Height) sets form.Font.Height.
template <typename Outer, typename Inner>
auto Nested(Outer outer, Inner inner) {
    return [outer, inner](auto& component, const auto& value) { (component.*outer).*inner = value; };
}

template <typename T>
class PropertyTable {
public:
    explicit PropertyTable(std::string className) : className_(std::move(className)) {}

    template <typename Setter>
    PropertyTable& Integer(const char* name, Setter set) { return Value(name, ReadInteger, set); }
    PropertyTable& Integer(const char* name) { return Check(name, ReadInteger); }

    template <typename Setter>
    PropertyTable& Boolean(const char* name, Setter set) { return Value(name, ReadBoolean, set); }
    PropertyTable& Boolean(const char* name) { return Check(name, ReadBoolean); }

    template <typename Setter>
    PropertyTable& String(const char* name, Setter set) { return Value(name, ReadString, set); }
    PropertyTable& String(const char* name) { return Check(name, ReadString); }

    template <typename Setter>
    PropertyTable& Color(const char* name, Setter set) { return Value(name, ColorFromFormValue, set); }

    // The names match without regard to case.
    template <typename Setter, typename E = property_table_detail::SetterValueOf<Setter>>
    PropertyTable& Enum(const char* name, Setter set,
                        std::initializer_list<std::pair<const char*, std::type_identity_t<E>>> names) {
        std::vector<std::pair<const char*, E>> known(names);
        return Value(name, [known](const TFormValue& v) { return v.AsEnum(std::span(known)); }, set);
    }

    template <typename Setter>
    PropertyTable& Set(const char* name, Setter set) { return Value(name, ReadSet, set); }
    PropertyTable& Set(const char* name) { return Check(name, ReadSet); }

    template <typename Setter>
    PropertyTable& Binary(const char* name, Setter set) { return Value(name, ReadBinary, set); }

    template <typename Setter>
    PropertyTable& Any(const char* name, Setter set) { return Value(name, ReadAny, set); }
    PropertyTable& Any(const char* name) { return Check(name, ReadAny); }

    // Takes the name of a published method of the form; the handler's type is the setter's,
    // unless given (Event<TNotifyEvent>).
    template <typename Handler = void, typename Setter>
    PropertyTable& Event(const char* name, Setter set) {
        using E = std::conditional_t<std::is_void_v<Handler>, property_table_detail::SetterValueOf<Setter>, Handler>;
        static_assert(!std::is_void_v<E>, "name the handler type: Event<TNotifyEvent>(...)");
        RegisterEvent(className_, name, [set](TComponent& c, const TMethod& method) {
            const E* handler = std::get_if<E>(&method);
            if (handler == nullptr) return false;
            property_table_detail::Assign(Cast(c), set, *handler);
            return true;
        });
        return *this;
    }

    // Takes the name of another component of the form, of the class the setter takes a pointer to.
    template <typename Setter>
    PropertyTable& Reference(const char* name, Setter set) {
        static_assert(std::is_pointer_v<property_table_detail::SetterValueOf<Setter>>,
                      "a reference's setter takes a pointer to the component it refers to");
        using Target = std::remove_pointer_t<property_table_detail::SetterValueOf<Setter>>;
        RegisterReference(className_, name, [set](TComponent& c, TComponent* target) {
            auto* typed = dynamic_cast<Target*>(target);
            if (typed == nullptr) return false;
            property_table_detail::Assign(Cast(c), set, typed);
            return true;
        });
        return *this;
    }

private:
    static T& Cast(TComponent& component) {
        auto* typed = dynamic_cast<T*>(&component);
        if (typed == nullptr) throw EReadError("le composant n'est pas de la classe qui déclare cette propriété");
        return *typed;
    }

    static std::int32_t ReadInteger(const TFormValue& v) { return v.AsInteger(); }
    static bool ReadBoolean(const TFormValue& v) { return v.AsBoolean(); }
    static const std::string& ReadString(const TFormValue& v) { return v.AsString(); }
    static const std::vector<std::string>& ReadSet(const TFormValue& v) { return v.AsSet(); }
    static const std::vector<std::uint8_t>& ReadBinary(const TFormValue& v) { return v.AsBinary(); }
    static const TFormValue& ReadAny(const TFormValue& v) { return v; }

    // The component is taken as a T before the value is read.
    template <typename Read, typename Setter>
    PropertyTable& Value(const char* name, Read read, Setter set) {
        RegisterProperty(className_, name, [read, set](TComponent& c, const TFormValue& v) {
            T& component = Cast(c);
            property_table_detail::Assign(component, set, read(v));
        });
        return *this;
    }

    // Any component may carry the property.
    template <typename Read>
    PropertyTable& Check(const char* name, Read read) {
        RegisterProperty(className_, name, [read](TComponent&, const TFormValue& v) { read(v); });
        return *this;
    }

    std::string className_;
};
