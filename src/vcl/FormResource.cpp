/*
 * Parses form resource text into a tree of objects, properties and values, and gives typed access
 * to those values. The parser is a recursive descent that looks one token ahead: each method peeks
 * to choose a case, takes what it accepts and raises an error at the first token that does not
 * fit. The As... readers work later, on the finished tree, and convert nothing: a value of another
 * kind raises an error. Errors of both stages are EReadError, but only the parser's messages carry
 * a line number.
 */
#include "vcl/FormResource.h"

#include "vcl/FormLexer.h"

std::string Quoted(const std::string& text) { return "« " + text + " »"; }

void RaiseFormError(int line, const std::string& what) {
    throw EReadError("Ressource de fiche, ligne " + std::to_string(line) + " : " + what);
}

// ---- Typed reads of values ----

namespace {
[[noreturn]] void raiseWrongKind(const TFormValue& v, const char* expected) {
    // The line is not part of this message; the value's Line field has it for a caller that wants
    // to name the place.
    throw EReadError(std::string(expected) + ", " + v.Describe() + " trouvé");
}
}  // namespace

std::string TFormValue::Describe() const {
    switch (Kind) {
        case TFormValueKind::Integer: return "le nombre " + std::to_string(Integer);
        case TFormValueKind::String: return "la chaîne " + Quoted(Text);
        case TFormValueKind::Identifier: return Quoted(Text);
        case TFormValueKind::Set: return "un ensemble";
        case TFormValueKind::Binary: return "des données binaires";
        case TFormValueKind::List: return "une liste";
        case TFormValueKind::Collection: return "une collection";
    }
    return "?";
}

std::int32_t TFormValue::AsInteger() const {
    if (Kind != TFormValueKind::Integer) raiseWrongKind(*this, "nombre entier attendu");
    return Integer;
}

bool TFormValue::AsBoolean() const {
    // Booleans reach the tree as plain identifiers, so the number 1 or the string 'True' is
    // refused here.
    if (Kind == TFormValueKind::Identifier) {
        if (SameName(Text, "True")) return true;
        if (SameName(Text, "False")) return false;
    }
    raiseWrongKind(*this, "True ou False attendu");
}

// The reference points into the value and is good only as long as the value lives unchanged; the
// other readers that return references work the same way.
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

// For the identifier alTop with alNone and alClient allowed, the message reads "valeur inconnue «
// alTop » (alNone, alClient attendu)".
void TFormValue::RaiseUnknownEnum(const std::vector<std::string>& allowed) const {
    std::string list;
    for (const std::string& name : allowed) list += (list.empty() ? "" : ", ") + name;
    throw EReadError("valeur inconnue " + Quoted(Text) + " (" + list + " attendu)");
}

// ---- Parser ----

namespace {

class TFormParser {
public:
    // The lexer keeps a reference to the text, not a copy, so the text must outlive the parser.
    explicit TFormParser(const std::string& text) : lex_(text) {}

    TFormObject ParseResource() {
        TFormObject root = ParseObject(1);
        // A resource holds exactly one root object: anything after its closing "end" is an error.
        if (lex_.Peek().Kind != TFormTokenKind::End) Unexpected("fin du texte attendue");
        return root;
    }

private:
    // `expected` is the whole phrase: "« = » attendu", "valeur attendue".
    [[noreturn]] void Unexpected(const std::string& expected) {
        const TFormToken& t = lex_.Peek();
        // The participle agrees with what Describe returns: "fin du texte" is feminine and takes
        // "trouvée".
        RaiseFormError(t.Line, expected + ", " + t.Describe() + (t.Kind == TFormTokenKind::End ? " trouvée" : " trouvé"));
    }

    // Bounds the recursion, so that deeply nested text ends in an error and not in an exhausted
    // stack. The root object is level 1, a value of its property level 2, and an item of a list in
    // that property level 3. The limit itself is still allowed.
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
        // Peek returns a reference to the lexer's current token, which Take overwrites. Here and
        // in the methods below, whatever is needed from the token must be read before Take.
        const TFormToken& t = lex_.Peek();
        if (t.Kind != TFormTokenKind::Identifier || t.Text.find('.') != std::string::npos) Unexpected(expected);
        return lex_.Take().Text;
    }

    TFormObject ParseObject(int depth) {
        TFormObject obj;
        const TFormToken& head = lex_.Peek();
        if (!IsObjectKeyword(head)) Unexpected("« object » attendu");
        // Line and kind are both read from the head token before it is taken.
        obj.Line = head.Line;
        CheckDepth(depth, obj.Line);
        obj.Kind = head.IsKeyword("object")      ? TFormObjectKind::Object
                   : head.IsKeyword("inherited") ? TFormObjectKind::Inherited
                                                 : TFormObjectKind::Inline;
        lex_.Take();
        // "Name: TClass", or the class alone for an unnamed object.
        std::string first = ExpectName("nom d'objet attendu");
        // Only the token after the first name tells whether that name was the object's or its
        // class's.
        if (lex_.Peek().IsSymbol(':')) {
            lex_.Take();
            obj.Name = first;
            obj.ClassName = ExpectName("nom de classe attendu");
        } else {
            obj.ClassName = first;
        }
        // Properties and child objects may come in any order, and each list keeps the order of the
        // text. A missing "end" does not loop forever: at the end of the text ParseProperty finds
        // no identifier and raises the error.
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
        // Dots are accepted here, unlike in ExpectName, so Font.Name is one property whose name is
        // kept whole.
        p.Name = lex_.Take().Text;
        ExpectSymbol('=');
        p.Value = ParseValue(depth + 1);
        return p;
    }

    static bool IsStringPart(const TFormToken& t) {
        return t.Kind == TFormTokenKind::StringPart || t.Kind == TFormTokenKind::CharCode;
    }

    // The first token alone decides the kind of value. For the three bracketed kinds the opening
    // symbol is left in place, and v goes on to the method with its line already set.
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
                if (t.IsSymbol('[')) return ParseSet(v);
                if (t.IsSymbol('(')) return ParseList(v, depth);
                if (t.IsSymbol('<')) return ParseCollection(v, depth);
                break;
            case TFormTokenKind::End: break;
        }
        // Reached at the end of the text and for symbols that open no value, such as '=' or ')'.
        // Nothing has been taken yet, so the error names the offending token.
        Unexpected("valeur attendue");
    }

    // 'abc'#233'def' + 'ghi': parts side by side or joined by '+', across lines.
    std::string ParseStringParts() {
        std::string text = lex_.Take().Text;
        for (;;) {
            if (IsStringPart(lex_.Peek())) {
                text += lex_.Take().Text;
            } else if (lex_.Peek().IsSymbol('+')) {
                lex_.Take();
                // A '+' promises another part, so one left dangling is an error and does not end
                // the string.
                if (!IsStringPart(lex_.Peek())) Unexpected("chaîne attendue après « + »");
                text += lex_.Take().Text;
            } else {
                return text;
            }
        }
    }

    TFormValue ParseSet(TFormValue v) {
        v.Kind = TFormValueKind::Set;
        lex_.Take();  // '['
        // The empty set is handled apart because the loop below insists on a name first. For the
        // same reason a comma just before ']' is refused.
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

    TFormValue ParseList(TFormValue v, int depth) {
        v.Kind = TFormValueKind::List;
        lex_.Take();  // '('
        while (!lex_.Peek().IsSymbol(')')) {
            // Without this check the end of the text would reach ParseValue, whose error would ask
            // for a value and not for the missing ')'.
            if (lex_.Peek().Kind == TFormTokenKind::End) Unexpected("« ) » attendu");
            // Items follow each other without commas: (1 2) gives two items, while the comma in
            // (1, 2) raises an error.
            v.Items.push_back(ParseValue(depth + 1));
        }
        lex_.Take();
        return v;
    }

    TFormValue ParseCollection(TFormValue v, int depth) {
        v.Kind = TFormValueKind::Collection;
        lex_.Take();  // '<'
        while (!lex_.Peek().IsSymbol('>')) {
            const TFormToken& t = lex_.Peek();
            if (!t.IsKeyword("item")) Unexpected("« item » ou « > » attendu");
            TFormCollectionItem item;
            item.Line = t.Line;
            // An item counts as a level of its own: for a collection at level 2 its items are at
            // level 3 and the values of their properties at level 4.
            CheckDepth(depth + 1, item.Line);
            lex_.Take();
            while (!lex_.Peek().IsKeyword("end")) item.Properties.push_back(ParseProperty(depth + 1));
            // Takes the item's "end". The loop above cannot run past the end of the text, since
            // ParseProperty raises an error there.
            lex_.Take();
            v.Elements.push_back(std::move(item));
        }
        lex_.Take();
        return v;
    }

    TFormLexer lex_;
};

}  // namespace

// The parser lives only for this call, so the reference to the text is not kept; the returned tree
// owns its strings and bytes.
TFormObject ParseFormResource(const std::string& text) { return TFormParser(text).ParseResource(); }
