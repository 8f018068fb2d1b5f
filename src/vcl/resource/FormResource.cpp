/*
 * Parses form text into a tree of objects, properties and values, and gives checked access to
 * those values. The parser is a recursive descent with one token of lookahead: it decides on the
 * lexer's current token, then takes it. Nested constructs pass their depth down, which bounds the
 * recursion. Values keep their kind and line, and the typed reads convert them later, when the
 * wanted type is known. Syntax faults are raised with a line; the typed reads raise without one,
 * so their caller has to add it.
 */
#include "vcl/resource/FormResource.h"

#include <cmath>
#include <limits>

#include "vcl/resource/FormErrors.h"
#include "vcl/resource/FormLexer.h"

// ---- Typed reads of values ----

namespace {
// Reading 2.5 through AsInteger gives "nombre entier attendu, le nombre à virgule 2.5 trouvé".
[[noreturn]] void raiseWrongKind(const TFormValue& v, const char* expected) {
    throw EReadError(std::string(expected) + ", " + v.Describe() + " trouvé");
}
}  // namespace

std::string TFormValue::Describe() const {
    switch (Kind) {
        // Shown in decimal whatever the notation in the resource: $1F appears as 31.
        case TFormValueKind::Integer: return "le nombre " + std::to_string(Integer);
        case TFormValueKind::Float:
            switch (FloatKind) {
                case TFormFloatKind::Extended: return "le nombre à virgule " + Text;
                case TFormFloatKind::Single: return "le nombre à virgule simple " + Text;
                case TFormFloatKind::Currency: return "le montant monétaire " + Text;
                case TFormFloatKind::Date: return "la date " + Text;
            }
            break;
        case TFormValueKind::String: return "la chaîne " + Quoted(Text);
        case TFormValueKind::Identifier: return Quoted(Text);
        case TFormValueKind::Set: return "un ensemble";
        case TFormValueKind::Binary: return "des données binaires";
        case TFormValueKind::List: return "une liste";
        case TFormValueKind::Collection: return "une collection";
    }
    // Reached only by a kind outside the enumerations.
    return "?";
}

std::int32_t TFormValue::AsInteger() const {
    const std::int64_t value = AsInt64();
    // The range is checked on the 64-bit value before the cast, so 3000000000 raises instead of
    // turning into another number.
    if (value < INT32_MIN || value > INT32_MAX)
        throw EReadError("nombre hors limites pour un entier de 32 bits : " + std::to_string(value));
    return static_cast<std::int32_t>(value);
}

// Floats are not converted: even 2.0 is refused.
std::int64_t TFormValue::AsInt64() const {
    if (Kind != TFormValueKind::Integer) raiseWrongKind(*this, "nombre entier attendu");
    return Integer;
}

namespace {
bool isFloatOf(const TFormValue& v, TFormFloatKind kind) { return v.Kind == TFormValueKind::Float && v.FloatKind == kind; }

// A float of the given kind narrowed to T (beyond T's range: the error `outOfRange`), or an
// integer; anything else: the error that `expected` describes.
template <typename T>
T narrowedFloat(const TFormValue& v, TFormFloatKind kind, const char* outOfRange, const char* expected) {
    if (isFloatOf(v, kind)) {
        // Compared before the cast, because converting a value beyond T's range is undefined.
        // 1E39s exceeds the float maximum of about 3.4E38 and raises.
        if (std::fabs(v.Float) > std::numeric_limits<T>::max()) throw EReadError(outOfRange + (" : " + v.Text));
        return static_cast<T>(v.Float);
    }
    if (v.Kind != TFormValueKind::Integer) raiseWrongKind(v, expected);
    // No range test is needed, as any 64-bit integer lies within the range of float and double.
    // Large ones may be rounded: 16777217 becomes 16777216 as a float.
    return static_cast<T>(v.Integer);
}
}  // namespace

// Takes a float without a suffix, or an integer. A number marked as single, currency or date is
// refused, so 2.5s raises here.
long double TFormValue::AsFloat() const {
    if (isFloatOf(*this, TFormFloatKind::Extended)) return Float;
    if (Kind != TFormValueKind::Integer) raiseWrongKind(*this, "nombre à virgule attendu");
    return static_cast<long double>(Integer);
}

float TFormValue::AsSingle() const {
    return narrowedFloat<float>(*this, TFormFloatKind::Single, "nombre hors limites pour un nombre à virgule simple",
                                "nombre à virgule simple attendu");
}

// The result counts ten-thousandths: 12.34c becomes 123400 and the integer 5 becomes 50000.
Currency TFormValue::AsCurrency() const {
    long double amount = 0;
    if (isFloatOf(*this, TFormFloatKind::Currency))
        amount = Float;
    else if (Kind == TFormValueKind::Integer)
        amount = static_cast<long double>(Integer);
    else
        raiseWrongKind(*this, "montant monétaire attendu");
    // Ten-thousandths in 64 bits: about ±9.2e14.
    const long double tenThousandths = std::nearbyint(amount * 10000);
    // The bound is 2^63, the first value too large for int64_t. Written as a negated "less than",
    // the test also rejects a NaN.
    if (!(std::fabs(tenThousandths) < 9223372036854775808.0L))
        throw EReadError("montant monétaire hors limites : " + Describe());
    return Currency{static_cast<std::int64_t>(tenThousandths)};
}

// 45000d and the plain integer 45000 give the same date.
TDateTime TFormValue::AsDate() const {
    return narrowedFloat<double>(*this, TFormFloatKind::Date, "date hors limites", "date attendue");
}

// Only the identifiers True and False will do: the integer 1, the string 'True' and other
// identifiers raise.
bool TFormValue::AsBoolean() const {
    if (Kind == TFormValueKind::Identifier) {
        if (SameName(Text, "True")) return true;
        if (SameName(Text, "False")) return false;
    }
    raiseWrongKind(*this, "True ou False attendu");
}

// The reference points into this value and must not outlive it. The same holds for AsIdentifier,
// AsSet and AsBinary.
const std::string& TFormValue::AsString() const {
    if (Kind != TFormValueKind::String) raiseWrongKind(*this, "chaîne attendue");
    return Text;
}

const std::string& TFormValue::AsIdentifier() const {
    if (Kind != TFormValueKind::Identifier) raiseWrongKind(*this, "identificateur attendu");
    return Text;
}

const std::vector<std::string>& TFormValue::AsSet() const {
    if (Kind != TFormValueKind::Set) raiseWrongKind(*this, "ensemble attendu");
    return Names;
}

const std::vector<std::uint8_t>& TFormValue::AsBinary() const {
    if (Kind != TFormValueKind::Binary) raiseWrongKind(*this, "données binaires attendues");
    return Bytes;
}

// For callers that found no match for Text among their names. If these are alLeft and alRight, the
// message ends with "(alLeft, alRight attendu)".
void TFormValue::RaiseUnknownEnum(const std::vector<std::string>& allowed) const {
    std::string list;
    for (const std::string& name : allowed) list += (list.empty() ? "" : ", ") + name;
    throw EReadError("valeur inconnue " + Quoted(Text) + " (" + list + " attendu)");
}

// ---- Parser ----

namespace {

// Each Parse method starts with the first token of its construct still current, and returns with
// the token after the construct current. Peek gives a reference to the lexer's current token, so
// whatever is needed from it must be read before the next Take.
class TFormParser {
public:
    // The lexer keeps a reference to the text, which must outlive the parser.
    explicit TFormParser(const std::string& text) : lex_(text) {}

    TFormObject ParseResource() {
        TFormObject root = ParseObject(1);
        // A resource holds one root object; anything after its "end" is a fault.
        if (lex_.Peek().Kind != TFormTokenKind::End) Unexpected("fin du texte attendue");
        return root;
    }

private:
    // `expected` is the whole phrase: "« = » attendu", "valeur attendue".
    [[noreturn]] void Unexpected(const std::string& expected) {
        const TFormToken& t = lex_.Peek();
        // The end of the text is feminine in French, hence "trouvée" for it and "trouvé" for the
        // other tokens.
        RaiseFormError(t.Line, expected + ", " + t.Describe() + (t.Kind == TFormTokenKind::End ? " trouvée" : " trouvé"));
    }

    // Limits recursion, and so stack use, on deeply nested text. The root is at depth 1, and depth
    // kMaxFormNesting itself is still accepted.
    void CheckDepth(int depth, int line) {
        if (depth > kMaxFormNesting)
            RaiseFormError(line, "imbrication trop profonde (" + std::to_string(kMaxFormNesting) + " niveaux au plus)");
    }

    static bool IsObjectKeyword(const TFormToken& t) {
        return t.IsKeyword("object") || t.IsKeyword("inherited") || t.IsKeyword("inline");
    }

    void ExpectSymbol(char c) {
        if (!lex_.Peek().IsSymbol(c)) Unexpected(Quoted(std::string(1, c)) + " attendu");
        lex_.Take();
    }

    // A plain name (no dots), as objects and handlers are named.
    std::string ExpectName(const char* expected) {
        const TFormToken& t = lex_.Peek();
        // The lexer delivers Font.Name as a single identifier, so dots have to be refused here.
        if (t.Kind != TFormTokenKind::Identifier || t.Text.find('.') != std::string::npos) Unexpected(expected);
        return lex_.Take().Text;
    }

    TFormObject ParseObject(int depth) {
        TFormObject obj;
        const TFormToken& head = lex_.Peek();
        if (!IsObjectKeyword(head)) Unexpected("« object » attendu");
        // The line and the kind are read before Take, which replaces the token that head refers
        // to.
        obj.Line = head.Line;
        CheckDepth(depth, obj.Line);
        obj.Kind = head.IsKeyword("object")      ? TFormObjectKind::Object
                   : head.IsKeyword("inherited") ? TFormObjectKind::Inherited
                                                 : TFormObjectKind::Inline;
        lex_.Take();
        // "Name: TClass", or the class alone for an unnamed object.
        std::string first = ExpectName("nom d'objet attendu");
        // Only the colon tells whether the first name was the object's or the class's: "object OK:
        // TButton" gives both, "object TButton" leaves Name empty.
        if (lex_.Peek().IsSymbol(':')) {
            lex_.Take();
            obj.Name = first;
            obj.ClassName = ExpectName("nom de classe attendu");
        } else {
            obj.ClassName = first;
        }
        if (lex_.Peek().IsSymbol('[')) {
            lex_.Take();
            const TFormToken& t = lex_.Peek();
            if (t.Kind != TFormTokenKind::Integer) Unexpected("position de l'objet attendue");
            if (t.Integer < INT32_MIN || t.Integer > INT32_MAX)
                RaiseFormError(t.Line, "position hors limites : " + std::to_string(t.Integer));
            // Tells an explicit [0] from no position at all.
            obj.HasPosition = true;
            obj.Position = static_cast<std::int32_t>(lex_.Take().Integer);
            ExpectSymbol(']');
        }
        // Properties and children may be mixed in the text. Each kind keeps its own order, but the
        // order between the two is not recorded. If the text ends before "end", ParseProperty
        // raises, as it finds no name.
        for (;;) {
            const TFormToken& t = lex_.Peek();
            if (t.IsKeyword("end")) {
                lex_.Take();
                return obj;
            }
            if (IsObjectKeyword(t))
                obj.Children.push_back(ParseObject(depth + 1));
            else
                obj.Properties.push_back(ParseProperty(depth));
        }
    }

    TFormProperty ParseProperty(int depth) {
        TFormProperty p;
        const TFormToken& t = lex_.Peek();
        if (t.Kind != TFormTokenKind::Identifier) Unexpected("nom de propriété ou « end » attendu");
        p.Line = t.Line;
        p.Name = lex_.Take().Text;
        // "Font . Name" and "Font.<line break>Name" name Font.Name too.
        while (lex_.Peek().IsSymbol('.')) {
            lex_.Take();
            if (lex_.Peek().Kind != TFormTokenKind::Identifier) Unexpected("nom de propriété attendu après « . »");
            p.Name += "." + lex_.Take().Text;
        }
        ExpectSymbol('=');
        // A value is one level below its owner: a property of the root, at depth 1, has its value
        // at depth 2, and the items of a list there are at depth 3.
        p.Value = ParseValue(depth + 1);
        // ParseStringParts stops at a blank, which is right in a list but not here: ('a' 'b') is a
        // list of two strings, while a property set to 'a' 'b' needs a '+'.
        if (p.Value.Kind == TFormValueKind::String && IsStringPart(lex_.Peek()))
            RaiseFormError(lex_.Peek().Line, "« + » attendu entre deux parties de chaîne séparées par un blanc");
        return p;
    }

    static bool IsStringPart(const TFormToken& t) {
        return t.Kind == TFormTokenKind::StringPart || t.Kind == TFormTokenKind::CharCode;
    }

    TFormValue ParseValue(int depth) {
        const TFormToken& t = lex_.Peek();
        TFormValue v;
        v.Line = t.Line;
        CheckDepth(depth, v.Line);
        switch (t.Kind) {
            case TFormTokenKind::Integer:
                v.Kind = TFormValueKind::Integer;
                v.Integer = lex_.Take().Integer;
                return v;
            case TFormTokenKind::Float: {
                // Copied out whole, because several fields are needed and Take moves the lexer on.
                TFormToken number = lex_.Take();
                v.Kind = TFormValueKind::Float;
                v.Float = number.Float;
                v.FloatKind = number.FloatKind;
                // The number as written serves the error messages of the typed reads.
                v.Text = std::move(number.Text);
                return v;
            }
            case TFormTokenKind::Identifier:
                v.Kind = TFormValueKind::Identifier;
                v.Text = lex_.Take().Text;
                return v;
            case TFormTokenKind::Binary:
                v.Kind = TFormValueKind::Binary;
                v.Bytes = lex_.Take().Bytes;
                return v;
            case TFormTokenKind::StringPart:
            case TFormTokenKind::CharCode:
                v.Kind = TFormValueKind::String;
                v.Text = ParseStringParts();
                return v;
            case TFormTokenKind::Symbol:
                // v goes in with its line already set, and each of these three takes the opening
                // symbol itself.
                if (t.IsSymbol('[')) return ParseSet(v);
                if (t.IsSymbol('(')) return ParseList(v, depth);
                if (t.IsSymbol('<')) return ParseCollection(v, depth);
                break;
            case TFormTokenKind::End: break;
        }
        // Reached by symbols that open no value and by the end of the text.
        Unexpected("valeur attendue");
    }

    // 'abc'#233'def' + 'ghi': parts with nothing between them, or joined by '+' (across lines
    // too). A blank ends the string: in a list, the next part is the next item.
    std::string ParseStringParts() {
        // The caller has already checked that the current token is a string part or a character
        // code.
        std::string text = lex_.Take().Text;
        for (;;) {
            // The parts arrive decoded, so joining them is plain concatenation: 'a'#13'b' gives
            // one string of three characters.
            if (IsStringPart(lex_.Peek()) && lex_.Peek().Joined) {
                text += lex_.Take().Text;
            } else if (lex_.Peek().IsSymbol('+')) {
                lex_.Take();
                if (!IsStringPart(lex_.Peek())) Unexpected("chaîne attendue après « + »");
                text += lex_.Take().Text;
            } else {
                return text;
            }
        }
    }

    // [] gives an empty set. A comma calls for another name, so [a,] raises. Names stay in written
    // order, repeats included.
    TFormValue ParseSet(TFormValue v) {
        v.Kind = TFormValueKind::Set;
        lex_.Take();  // '['
        if (lex_.Peek().IsSymbol(']')) {
            lex_.Take();
            return v;
        }
        for (;;) {
            v.Names.push_back(ExpectName("élément d'ensemble attendu"));
            if (lex_.Peek().IsSymbol(']')) {
                lex_.Take();
                return v;
            }
            if (!lex_.Peek().IsSymbol(',')) Unexpected("« , » ou « ] » attendu");
            lex_.Take();
        }
    }

    // Items have no separator: (1 2 3) holds three values, () none, and a comma raises because it
    // starts no value.
    TFormValue ParseList(TFormValue v, int depth) {
        v.Kind = TFormValueKind::List;
        lex_.Take();  // '('
        while (!lex_.Peek().IsSymbol(')')) {
            // ParseValue would also stop at the end of the text, but would ask for a value instead
            // of naming the missing parenthesis.
            if (lex_.Peek().Kind == TFormTokenKind::End) Unexpected("« ) » attendu");
            v.Items.push_back(ParseValue(depth + 1));
        }
        lex_.Take();
        return v;
    }

    // Items follow one another without a separator, each running from "item" to its own "end"; <>
    // gives an empty collection. Text that ends inside an item is caught by ParseProperty.
    TFormValue ParseCollection(TFormValue v, int depth) {
        v.Kind = TFormValueKind::Collection;
        lex_.Take();  // '<'
        while (!lex_.Peek().IsSymbol('>')) {
            const TFormToken& t = lex_.Peek();
            if (!t.IsKeyword("item")) Unexpected("« item » ou « > » attendu");
            TFormCollectionItem item;
            item.Line = t.Line;
            // An item is a level of its own: in a collection at depth 2 it stands at depth 3, and
            // the values of its properties at depth 4.
            CheckDepth(depth + 1, item.Line);
            lex_.Take();
            while (!lex_.Peek().IsKeyword("end")) item.Properties.push_back(ParseProperty(depth + 1));
            lex_.Take();
            v.Elements.push_back(std::move(item));
        }
        lex_.Take();
        return v;
    }

    TFormLexer lex_;
};

}  // namespace

// The parser lives only for this call. The tree holds its own strings and bytes, so it does not
// depend on the text afterwards.
TFormObject ParseFormResource(const std::string& text) { return TFormParser(text).ParseResource(); }
