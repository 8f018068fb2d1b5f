// The text form-resource parser: values, the object tree, malformed and hostile input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vcl/FormResource.h"

namespace {

TFormValue valueOf(const std::string& valueText) {
    TFormObject root = ParseFormResource("object A: TA\n  P = " + valueText + "\nend\n");
    EXPECT_EQ(root.Properties.size(), 1u) << valueText;
    return root.Properties.at(0).Value;
}

TEST(FormParserValues, StringsJoinQuotedPartsAndCharacterCodes) {
    const struct {
        const char* source;
        const char* text;
    } cases[] = {
        {"'abc'", "abc"},
        {"''", ""},
        {"'l''été'", "l'été"},
        {"''''", "'"},
        {"'D'#233'bit :'", "Débit :"},
        {"#233", "é"},
        {"#$E9", "é"},
        {"#39", "'"},
        {"#8364", "€"},
        {"#128512", "\xF0\x9F\x98\x80"},
        {"'a'#13#10'b'", "a\r\nb"},
        {"'a' + 'b'", "ab"},
        {"\n    'Ré' +\n    'initialiser' + #32 +\n    'le compteur'", "Réinitialiser le compteur"},
        {"'  ko/s   '", "  ko/s   "},
        {"'{not binary} [nor a set]'", "{not binary} [nor a set]"},
    };
    for (const auto& c : cases) {
        TFormValue v = valueOf(c.source);
        EXPECT_EQ(v.Kind, TFormValueKind::String) << c.source;
        EXPECT_EQ(v.AsString(), c.text) << c.source;
    }
}

TEST(FormParserValues, NumbersAreDecimalOrA32BitHexPattern) {
    const struct {
        const char* source;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"-11", -11},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"$ff", 255},
        {"$80000009", static_cast<std::int32_t>(0x80000009u)},
        {"$0000000000FF", 255},  // leading zeros do not count towards the 8 digits
        {"-$10", -16},
    };
    for (const auto& c : cases) EXPECT_EQ(valueOf(c.source).AsInteger(), c.value) << c.source;
}

TEST(FormParserValues, IdentifiersSetsBinaryListsAndCollections) {
    EXPECT_EQ(valueOf("clRed").AsIdentifier(), "clRed");
    EXPECT_EQ(valueOf("Form2.PopupMenu1").AsIdentifier(), "Form2.PopupMenu1");
    EXPECT_TRUE(valueOf("True").AsBoolean());
    EXPECT_FALSE(valueOf("false").AsBoolean());

    EXPECT_TRUE(valueOf("[]").AsSet().empty());
    EXPECT_EQ(valueOf("[akLeft, akTop]").AsSet(), (std::vector<std::string>{"akLeft", "akTop"}));
    EXPECT_EQ(valueOf("[ fsBold ]").AsSet(), (std::vector<std::string>{"fsBold"}));

    EXPECT_EQ(valueOf("{\n  0A0b\n  FF }").AsBinary(), (std::vector<std::uint8_t>{0x0A, 0x0B, 0xFF}));
    EXPECT_TRUE(valueOf("{}").AsBinary().empty());

    TFormValue list = valueOf("(\n  'a'\n  12 clRed [x] ( 1 ) )");
    ASSERT_EQ(list.Kind, TFormValueKind::List);
    ASSERT_EQ(list.Items.size(), 5u);
    EXPECT_EQ(list.Items[0].AsString(), "a");
    EXPECT_EQ(list.Items[1].AsInteger(), 12);
    EXPECT_EQ(list.Items[1].Line, 4);
    EXPECT_EQ(list.Items[4].Items.at(0).AsInteger(), 1);
    EXPECT_TRUE(valueOf("()").Items.empty());

    TFormValue coll = valueOf("<\n  item\n    Width = 50\n  end\n  item\n    Text = 'x'\n    Bevel = pbNone\n  end>");
    ASSERT_EQ(coll.Kind, TFormValueKind::Collection);
    ASSERT_EQ(coll.Elements.size(), 2u);
    EXPECT_EQ(coll.Elements[0].Properties.at(0).Name, "Width");
    EXPECT_EQ(coll.Elements[1].Properties.size(), 2u);
    EXPECT_EQ(coll.Elements[1].Line, 6);
    EXPECT_TRUE(valueOf("<>").Elements.empty());
}

TEST(FormParserValues, TypedReadsNameWhatWasExpectedAndFound) {
    const struct {
        const char* source;
        void (*read)(const TFormValue&);
        const char* message;
    } cases[] = {
        {"'12'", [](const TFormValue& v) { v.AsInteger(); }, "nombre entier attendu, la chaîne « 12 » trouvé"},
        {"Yes", [](const TFormValue& v) { v.AsBoolean(); }, "True ou False attendu, « Yes » trouvé"},
        {"12", [](const TFormValue& v) { v.AsString(); }, "chaîne attendue, le nombre 12 trouvé"},
        {"[a]", [](const TFormValue& v) { v.AsIdentifier(); }, "identificateur attendu, un ensemble trouvé"},
        {"{00}", [](const TFormValue& v) { v.AsSet(); }, "ensemble attendu, des données binaires trouvé"},
        {"alMiddle",
         [](const TFormValue& v) { v.AsEnum<int>({{"alNone", 0}, {"alClient", 1}}); },
         "valeur inconnue « alMiddle » (alNone, alClient attendu)"},
    };
    for (const auto& c : cases) {
        try {
            c.read(valueOf(c.source));
            ADD_FAILURE() << c.source << ": accepted";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(valueOf("ALCLIENT").AsEnum<int>({{"alNone", 0}, {"alClient", 1}}), 1);
}

TEST(FormParserTree, KeepsObjectsAndPropertiesInOrderWithTheirLines) {
    const std::string text =
        "\xEF\xBB\xBFOBJECT Form1: TForm1\r\n"
        "  Left = 1\r\n"
        "  object Label1: TLabel\r\n"
        "    Font.Name = 'MS Sans Serif'\r\n"
        "  End\r\n"
        "  inherited Menu: TPopupMenu\r\n"
        "    inline Item1: TMenuItem\r\n"
        "    end\r\n"
        "  end\r\n"
        "  object TTimer\r\n"
        "  end\r\n"
        "end\r\n";
    TFormObject root = ParseFormResource(text);
    EXPECT_EQ(root.Name, "Form1");
    EXPECT_EQ(root.ClassName, "TForm1");
    ASSERT_EQ(root.Properties.size(), 1u);
    EXPECT_EQ(root.Properties[0].Line, 2);
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_EQ(root.Children[0].Name, "Label1");
    EXPECT_EQ(root.Children[0].Properties.at(0).Name, "Font.Name");
    EXPECT_EQ(root.Children[0].Properties.at(0).Line, 4);
    EXPECT_EQ(root.Children[1].Kind, TFormObjectKind::Inherited);
    EXPECT_EQ(root.Children[1].Line, 6);
    ASSERT_EQ(root.Children[1].Children.size(), 1u);
    EXPECT_EQ(root.Children[1].Children[0].Kind, TFormObjectKind::Inline);
    EXPECT_EQ(root.Children[1].Children[0].ClassName, "TMenuItem");
    EXPECT_EQ(root.Children[2].Name, "");
    EXPECT_EQ(root.Children[2].ClassName, "TTimer");
}

std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object O" + std::to_string(i) + ": T\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
}

TEST(FormParserLimits, NestingUpToTheLimitIsAccepted) {
    TFormObject root = ParseFormResource(nestedObjects(kMaxFormNesting));
    int depth = 1;
    for (const TFormObject* o = &root; !o->Children.empty(); o = &o->Children[0]) ++depth;
    EXPECT_EQ(depth, kMaxFormNesting);
    // The property's value sits one level below its object, each list one more.
    EXPECT_NO_THROW(ParseFormResource("object A: T\n  P = " + std::string(kMaxFormNesting - 1, '(') +
                                      std::string(kMaxFormNesting - 1, ')') + "\nend"));
    EXPECT_THROW(ParseFormResource("object A: T\n  P = " + std::string(kMaxFormNesting, '(') +
                                   std::string(kMaxFormNesting, ')') + "\nend"),
                 EReadError);
}

TEST(FormParserErrors, MalformedTextNamesTheLineAndTheFault) {
    const std::string deepList = "object A: TA\n  P = " + std::string(100000, '(') + "\nend\n";
    const std::string nul = std::string("object A: TA\n") + '\0' + "\nend\n";
    const struct {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"", 1, "« object » attendu, fin du texte trouvée"},
        {"   \n\n", 1, "« object » attendu, fin du texte trouvée"},
        {"object A: TA\n  Caption = 'abc\nend\n", 2, "chaîne non terminée"},
        {"object A: TA\n  Caption = 'abc", 2, "chaîne non terminée"},
        {"object A: TA\n  Data = {\n    0102\n", 2, "« } » attendu pour les données binaires, fin du texte trouvée"},
        // Without its closing brace the block runs on into what follows ('e' is a hex digit).
        {"object A: TA\n  Data = {\n    0102\nend\n", 4, "chiffre hexadécimal attendu, « n » trouvé"},
        {"object A: TA\n  Data = { 01 } }\nend\n", 2, "caractère inattendu : « } »"},
        {"object A: TA\n  Data = {\n  010\n  }\nend\n", 4, "nombre impair de chiffres hexadécimaux"},
        {"object A: TA\n  Data = { 01 {02} }\nend\n", 2, "chiffre hexadécimal attendu, « { » trouvé"},
        {"object A: TA\n  Data = { 0G }\nend\n", 2, "chiffre hexadécimal attendu, « G » trouvé"},
        {"object A: TA\n  Left = 1\n", 2, "nom de propriété ou « end » attendu, fin du texte trouvée"},
        {"object A: TA\n  object B: TB\n  end\n\n\n", 3, "nom de propriété ou « end » attendu, fin du texte trouvée"},
        {"object A: TA\n  Left 12\nend\n", 2, "« = » attendu, le nombre 12 trouvé"},
        {"object A: TA\n  = 12\nend\n", 2, "nom de propriété ou « end » attendu, « = » trouvé"},
        {"object A: TA\n  Left =\n  =\nend\n", 3, "valeur attendue, « = » trouvé"},
        {"object : TA\nend\n", 1, "nom d'objet attendu, « : » trouvé"},
        {"object A: 12\nend\n", 1, "nom de classe attendu, le nombre 12 trouvé"},
        {"object A.B: TA\nend\n", 1, "nom d'objet attendu, « A.B » trouvé"},
        {"object A: TA\nend\nobject B: TB\nend\n", 3, "fin du texte attendue, « object » trouvé"},
        {"object A: TA\n  Left = 1.5\nend\n", 2, "nombre mal formé : « 1. »"},
        {"object A: TA\n  Left = 12px\nend\n", 2, "nombre mal formé"},
        {"object A: TA\n  Left = 2147483648\nend\n", 2, "nombre hors limites : 2147483648"},
        {"object A: TA\n  Left = 99999999999999999999999\nend\n", 2, "nombre hors limites"},
        {"object A: TA\n  Left = $123456789\nend\n", 2, "nombre hors limites"},
        {"object A: TA\n  Left = -$80000000\nend\n", 2, "nombre hors limites"},
        {"object A: TA\n  Left = $\nend\n", 2, "chiffre hexadécimal attendu après « $ »"},
        {"object A: TA\n  Left = -x\nend\n", 2, "caractère inattendu : « - »"},
        {"object A: TA\n  Caption = 'a' +\nend\n", 3, "chaîne attendue après « + », « end » trouvé"},
        {"object A: TA\n  Caption = #55296\nend\n", 2, "code de caractère invalide : #55296"},
        {"object A: TA\n  Caption = #1114112\nend\n", 2, "code de caractère invalide"},
        {"object A: TA\n  Caption = #99999999999999999999\nend\n", 2, "code de caractère invalide"},
        {"object A: TA\n  Caption = #\nend\n", 2, "code de caractère attendu après « # »"},
        {"object A: TA\n  Anchors = [akLeft akTop]\nend\n", 2, "« , » ou « ] » attendu, « akTop » trouvé"},
        {"object A: TA\n  Anchors = [akLeft, ]\nend\n", 2, "élément d'ensemble attendu, « ] » trouvé"},
        {"object A: TA\n  Items = ( 1 2 ", 2, "« ) » attendu, fin du texte trouvée"},
        {"object A: TA\n  Items = < Width = 1 >\nend\n", 2, "« item » ou « > » attendu, « Width » trouvé"},
        {"object A: TA\n  Left = @\nend\n", 2, "caractère inattendu : « @ »"},
        {nul, 2, "caractère inattendu : l'octet $00"},
        {"object A: TA\n  Caption = \xC3\xA9t\xC3\xA9\nend\n", 2, "caractère inattendu : l'octet $C3"},
        {nestedObjects(kMaxFormNesting + 1), kMaxFormNesting + 1, "imbrication trop profonde (64 niveaux au plus)"},
        {deepList, 2, "imbrication trop profonde"},
    };
    for (const auto& c : cases) {
        try {
            ParseFormResource(c.text);
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
        } catch (const EReadError& e) {
            const std::string prefix = "Ressource de fiche, ligne " + std::to_string(c.line) + " : ";
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

const char* const kSample =
    "object Form1: TForm1\n"
    "  BorderIcons = []\n"
    "  Color = clNone\n"
    "  Font.Height = -11\n"
    "  Caption = 'D'#233'bit' +\n"
    "    ' l''un'\n"
    "  object Image1: TImage\n"
    "    Picture.Data = {\n"
    "      07544269746D6170\n"
    "      0400000001020304}\n"
    "    Items = ( 'a' $1F [x, y] )\n"
    "    Columns = <\n"
    "      item\n"
    "        Width = 5\n"
    "      end>\n"
    "  end\n"
    "end\n";

TEST(FormParserHostile, EveryTruncationIsAnError) {
    const std::string text = kSample;
    ASSERT_NO_THROW(ParseFormResource(text));
    const std::size_t lastEnd = text.rfind("end");
    for (std::size_t n = 0; n < lastEnd + 2; ++n) {
        try {
            ParseFormResource(text.substr(0, n));
            ADD_FAILURE() << "accepted the first " << n << " characters";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find("ligne "), std::string::npos);
        }
    }
}

// Random edits of a valid resource either parse or raise EReadError; run under the sanitizers
// this also checks that no input leads to undefined behaviour.
TEST(FormParserHostile, RandomEditsParseOrRaiseReadErrors) {
    const std::string alphabet = std::string("'#${}[]()<>+=:,.-_ \n\t0179aFzZ") + '\0' + "\xC3\xA9\xFF";
    std::mt19937 rng(20240611);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = kSample;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = rng() % text.size();
            char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                default: text.erase(at, 1); break;
            }
        }
        try {
            ParseFormResource(text);
            ++accepted;
        } catch (const EReadError&) {
        }
    }
    EXPECT_GT(accepted, 0);  // some edits keep the text valid (inside strings, digits…)
}

}  // namespace
