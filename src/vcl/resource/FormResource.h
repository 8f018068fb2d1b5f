// Text form resources: a tree of objects, each with a name, a class name, properties and
// nested objects, written as
//
//   object Form1: TForm1
//     Caption = 'D'#233'bit' + ' :'
//     Anchors = [akLeft, akTop]
//     object Label1: TLabel
//       Left = 8
//     end
//   end
//
// The parser only builds the tree; FormLoader creates the components from it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "rtl/DateUtils.h"
#include "rtl/MathUtils.h"
#include "rtl/SysUtils.h"
#include "vcl/NameCompare.h"
#include "vcl/resource/FormLexer.h"

// Deepest nesting of objects, lists and collections that a resource may use.
constexpr int kMaxFormNesting = 64;

enum class TFormValueKind { Integer, Float, String, Identifier, Set, Binary, List, Collection };

struct TFormProperty;
struct TFormCollectionItem;

struct TFormValue {
    TFormValueKind Kind = TFormValueKind::Integer;
    int Line = 0;
    std::int64_t Integer = 0;
    long double Float = 0;
    TFormFloatKind FloatKind = TFormFloatKind::Extended;  // the suffix it was written with
    std::string Text;                           // String (UTF-8), Identifier, or a Float as written
    std::vector<std::string> Names;             // Set members, as written
    std::vector<std::uint8_t> Bytes;            // Binary
    std::vector<TFormValue> Items;              // List
    std::vector<TFormCollectionItem> Elements;  // Collection

    // Typed reads. A value of another kind raises EReadError "<expected> attendu, <found>
    // trouvé", without a line: the caller knows which property it was reading.
    // A 32-bit read of a wider integer raises "nombre hors limites…".
    std::int32_t AsInteger() const;
    std::int64_t AsInt64() const;
    // Each floating-point read takes its own kind or an integer, as the format's readers do:
    // 2.5s is a Single, not an Extended.
    long double AsFloat() const;
    float AsSingle() const;
    Currency AsCurrency() const;
    TDateTime AsDate() const;
    bool AsBoolean() const;  // the identifiers True and False
    const std::string& AsString() const;
    const std::string& AsIdentifier() const;
    const std::vector<std::string>& AsSet() const;
    const std::vector<std::uint8_t>& AsBinary() const;

    // An identifier among `names` (without regard to case), as its enumerator.
    template <typename E>
    E AsEnum(std::initializer_list<std::pair<const char*, E>> names) const {
        return AsEnum(std::span(names.begin(), names.size()));
    }
    template <typename E>
    E AsEnum(std::span<const std::pair<const char*, E>> names) const {
        const std::string& id = AsIdentifier();
        std::vector<std::string> allowed;
        for (const auto& [name, value] : names) {
            if (SameName(id, name)) return value;
            allowed.emplace_back(name);
        }
        RaiseUnknownEnum(allowed);
    }

    // How the value is named in messages: "identificateur « clRed »", "nombre 12"…
    std::string Describe() const;

private:
    [[noreturn]] void RaiseUnknownEnum(const std::vector<std::string>& allowed) const;
};

struct TFormProperty {
    std::string Name;  // possibly dotted: Font.Name
    TFormValue Value;
    int Line = 0;
};

struct TFormCollectionItem {
    std::vector<TFormProperty> Properties;
    int Line = 0;
};

enum class TFormObjectKind { Object, Inherited, Inline };

struct TFormObject {
    TFormObjectKind Kind = TFormObjectKind::Object;
    std::string Name;  // empty for an unnamed object
    std::string ClassName;
    // "object Label6: TLabel [8]": the child's place among its ancestor's children, which only
    // matters to inherited forms; this program's loader creates children in resource order.
    bool HasPosition = false;
    std::int32_t Position = 0;
    int Line = 0;
    std::vector<TFormProperty> Properties;  // in resource order
    std::vector<TFormObject> Children;      // in resource order
};

// Parses a whole resource: one root object and nothing after it but blanks and a final Ctrl-Z.
// Malformed text raises EReadError naming the line.
TFormObject ParseFormResource(const std::string& text);
