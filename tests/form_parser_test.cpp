// The text form-resource parser: values, the object tree, malformed and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "vcl/resource/FormResource.h"

namespace {

TFormValue valueOf(const std::string& valueText) {
    TFormObject root = ParseFormResource("object A: TA\n  P = " + valueText + "\nend\n");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns one.
    EXPECT_EQ(root.Properties.size(), 1u) << valueText;
    // at() throws when the object has no property, so a wrong count ends the test instead of
    // reading past the vector.
    return root.Properties.at(0).Value;
}

// A character code is a Unicode code point, decimal or hexadecimal after $, and comes out as
// UTF-8: #128512 is U+1F600, hence the four bytes F0 9F 98 80. Inside quotes a doubled quote
// stands for one, so '''' is a single quote, and braces or brackets there are plain text.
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

// The count of significant hex digits picks the width of the pattern, and the sign is applied
// afterwards in 64 bits: $80000000 is the 32-bit pattern of -2147483648, so -$80000000 becomes
// +2147483648, which no longer fits 32 bits.
TEST(FormParserValues, NumbersAreDecimalUpTo64BitsOrAHexPattern) {
    const struct {
        const char* source;
        std::int64_t value;
    } cases[] = {
        {"0", 0},
        {"-11", -11},
        {"00012", 12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 2147483648LL},
        {"-2147483649", -2147483649LL},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"$1F", 31},
        {"$ff", 255},
        // Up to 8 digits a 32-bit pattern, as colours are written: $80000009 is negative.
        {"$80000009", static_cast<std::int32_t>(0x80000009u)},
        {"$FFFFFFFF", -1},
        {"$0000000000FF", 255},  // leading zeros do not count towards the 8 digits
        {"-$10", -16},
        {"-$80000000", 2147483648LL},
        // 9 to 16 digits: a 64-bit pattern.
        {"$123456789", 0x123456789LL},
        {"$FFFFFFFFFFFFFFFF", -1},
        {"$8000000000000000", INT64_MIN},
    };
    for (const auto& c : cases) {
        TFormValue v = valueOf(c.source);
        EXPECT_EQ(v.Kind, TFormValueKind::Integer) << c.source;
        // Read through AsInt64 because several rows lie outside the 32-bit range that AsInteger
        // accepts.
        EXPECT_EQ(v.AsInt64(), c.value) << c.source;
    }
    // The lowest 32-bit value must still pass the narrower read, whether written in decimal or
    // reached through a hex pattern with its top bit set.
    EXPECT_EQ(valueOf("-2147483648").AsInteger(), INT32_MIN);
    EXPECT_EQ(valueOf("$80000009").AsInteger(), static_cast<std::int32_t>(0x80000009u));
    // The first two lie just one step beyond either end of the 32-bit range. All four parse well
    // as 64-bit integers; it is the typed read that refuses them.
    for (const char* wide : {"2147483648", "-2147483649", "$123456789", "-$80000000"}) {
        try {
            valueOf(wide).AsInteger();
            ADD_FAILURE() << wide << ": read as 32 bits";
        } catch (const EReadError& e) {
            // Only the fixed part of the message is compared, since the value that follows it
            // differs from row to row.
            EXPECT_NE(std::string(e.what()).find("nombre hors limites pour un entier de 32 bits : "), std::string::npos)
                << e.what();
        }
    }
}

// The suffix s, c or d, in either case, selects Single, Currency or Date, and no suffix means
// Extended. It comes after any exponent: 1.5E2D is 1.5 × 100 = 150 with the Date suffix. A suffix
// also makes a number a float without a point, as 5S shows.
TEST(FormParserValues, FloatsAreAKindOfTheirOwnWithTheirSuffix) {
    const struct {
        const char* source;
        TFormFloatKind kind;
        long double value;
    } cases[] = {
        {"-10.000000000000000000", TFormFloatKind::Extended, -10},
        {"0.1", TFormFloatKind::Extended, 0.1L},
        {"1.5E+002", TFormFloatKind::Extended, 150},
        {"2.5e-1", TFormFloatKind::Extended, 0.25},
        {"1E3", TFormFloatKind::Extended, 1000},
        {"12.", TFormFloatKind::Extended, 12},
        {"-0.0", TFormFloatKind::Extended, 0},
        {"2.5s", TFormFloatKind::Single, 2.5},
        {"5S", TFormFloatKind::Single, 5},
        {"12.34c", TFormFloatKind::Currency, 12.34L},
        {"45000.5d", TFormFloatKind::Date, 45000.5},
        {"1.5E2D", TFormFloatKind::Date, 150},
    };
    for (const auto& c : cases) {
        TFormValue v = valueOf(c.source);
        // ASSERT, since the kind, value and text compared next are those of a float.
        ASSERT_EQ(v.Kind, TFormValueKind::Float) << c.source;
        EXPECT_EQ(v.FloatKind, c.kind) << c.source;
        // An exact comparison in long double: where that type is wider than double, 0.1 read
        // through a double would differ from 0.1L.
        EXPECT_EQ(v.Float, c.value) << c.source;
        // The source spelling is kept with its suffix, which lets the messages of typed reads
        // quote the number as written.
        EXPECT_EQ(v.Text, c.source);
    }
    // -0.0 compares equal to 0 in the table above, so the sign that must survive parsing needs its
    // own check.
    EXPECT_TRUE(std::signbit(valueOf("-0.0").AsFloat()));
    EXPECT_EQ(valueOf("2.5s").AsSingle(), 2.5f);
    // Currency is a fixed-point count of ten-thousandths: 12.34 × 10000 = 123400.
    EXPECT_EQ(valueOf("12.34c").AsCurrency().TenThousandths, 123400);
    // Digits beyond the fourth decimal are rounded, not cut: 1.23456 × 10000 = 12345.6 gives
    // 12346.
    EXPECT_EQ(valueOf("1.23456c").AsCurrency().TenThousandths, 12346);
    EXPECT_EQ(valueOf("45000.5d").AsDate(), 45000.5);
    // Integers are read by every floating-point kind.
    EXPECT_EQ(valueOf("3").AsFloat(), 3);
    EXPECT_EQ(valueOf("-3").AsSingle(), -3.0f);
    // An integer is scaled in the same way as a currency literal: 7 × 10000 = 70000.
    EXPECT_EQ(valueOf("7").AsCurrency().TenThousandths, 70000);
    EXPECT_EQ(valueOf("44000").AsDate(), 44000.0);
    // A list mixes them.
    TFormValue list = valueOf("( 1 2.5 3s )");
    // ASSERT keeps the indexing below from running past the end when the list was split
    // differently.
    ASSERT_EQ(list.Items.size(), 3u);
    EXPECT_EQ(list.Items[1].FloatKind, TFormFloatKind::Extended);
    EXPECT_EQ(list.Items[2].FloatKind, TFormFloatKind::Single);
}

// Blanks decide between one string and two: parts that touch are joined, parts around a + are
// joined even across lines, and parts with only a blank between them stay separate, which a list
// allows and a plain property value does not.
TEST(FormParserValues, StringPartsJoinOnlyWhenTouchingOrThroughAPlus) {
    // A list of strings over several lines is several items.
    TFormValue items = valueOf("(\n    'marco'\n    'john')");
    ASSERT_EQ(items.Kind, TFormValueKind::List);
    ASSERT_EQ(items.Items.size(), 2u);
    EXPECT_EQ(items.Items[0].AsString(), "marco");
    EXPECT_EQ(items.Items[1].AsString(), "john");
    EXPECT_EQ(items.Items[1].Line, 4);

    // Four items result: 'a'#13'b' touches throughout, 'c' + 'd' + 'e' is held together by its
    // plus signs over a line break, #10 stands alone between blanks, and 'f'+ continues with 'g'
    // on the next line.
    TFormValue mixed = valueOf("('a'#13'b' 'c' + 'd'\n  + 'e' #10 'f'+\n'g')");
    ASSERT_EQ(mixed.Items.size(), 4u);
    EXPECT_EQ(mixed.Items[0].AsString(), "a\rb");
    EXPECT_EQ(mixed.Items[1].AsString(), "cde");
    EXPECT_EQ(mixed.Items[2].AsString(), "\n");
    EXPECT_EQ(mixed.Items[3].AsString(), "fg");

    // Outside a list, two parts with a blank between them are a fault.
    for (const char* source : {"'a' 'b'", "'a'\n  'b'", "'a' #13", "#13 #10", "'a' + 'b' 'c'"}) {
        // The last source shows that a + joins only its two neighbours: 'a' + 'b' is accepted and
        // the blank before 'c' is still a fault.
        try {
            valueOf(source);
            ADD_FAILURE() << source << ": accepted";
        } catch (const EReadError& e) {
            // The message is checked as well as the type, because other syntax faults raise
            // EReadError too and would otherwise let the test pass for the wrong reason.
            EXPECT_NE(std::string(e.what()).find("« + » attendu entre deux parties de chaîne séparées par un blanc"),
                      std::string::npos)
                << e.what();
        }
    }
}

// Checks the remaining kinds of value, each also in its empty form where it has one: an empty set,
// block, list or collection is valid and gives an empty container.
TEST(FormParserValues, IdentifiersSetsBinaryListsAndCollections) {
    EXPECT_EQ(valueOf("clRed").AsIdentifier(), "clRed");
    // A dotted reference to a component of another form stays one identifier; it is not split at
    // the dot.
    EXPECT_EQ(valueOf("Form2.PopupMenu1").AsIdentifier(), "Form2.PopupMenu1");
    EXPECT_TRUE(valueOf("True").AsBoolean());
    // The Boolean words are matched without regard to case.
    EXPECT_FALSE(valueOf("false").AsBoolean());

    EXPECT_TRUE(valueOf("[]").AsSet().empty());
    EXPECT_EQ(valueOf("[akLeft, akTop]").AsSet(), (std::vector<std::string>{"akLeft", "akTop"}));
    EXPECT_EQ(valueOf("[ fsBold ]").AsSet(), (std::vector<std::string>{"fsBold"}));

    // Hex digits are paired into bytes in either case, with blanks and line breaks between the
    // pairs: 0A0b and FF give three bytes.
    EXPECT_EQ(valueOf("{\n  0A0b\n  FF }").AsBinary(), (std::vector<std::uint8_t>{0x0A, 0x0B, 0xFF}));
    EXPECT_TRUE(valueOf("{}").AsBinary().empty());

    // List items are separated by blanks alone and may be of different kinds, including a set and
    // a further list, so this one has five items.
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

// Parsing succeeds in every row and the typed read fails. Float kinds do not convert into one
// another, so 2.5s is refused by AsFloat although the value would fit. Range is judged by the type
// asked for: 1e15c would need 10^19 ten-thousandths, more than a signed 64-bit integer holds
// (about 9.22 × 10^18).
TEST(FormParserValues, TypedReadsNameWhatWasExpectedAndFound) {
    const struct {
        const char* source;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*read)(const TFormValue&);
        const char* message;
    } cases[] = {
        {"'12'", [](const TFormValue& v) { v.AsInteger(); }, "nombre entier attendu, la chaîne « 12 » trouvé"},
        {"Yes", [](const TFormValue& v) { v.AsBoolean(); }, "True ou False attendu, « Yes » trouvé"},
        {"12", [](const TFormValue& v) { v.AsString(); }, "chaîne attendue, le nombre 12 trouvé"},
        {"1.5", [](const TFormValue& v) { v.AsInteger(); }, "nombre entier attendu, le nombre à virgule 1.5 trouvé"},
        {"2.5s", [](const TFormValue& v) { v.AsFloat(); },
         "nombre à virgule attendu, le nombre à virgule simple 2.5s trouvé"},
        {"1.5", [](const TFormValue& v) { v.AsSingle(); }, "nombre à virgule simple attendu, le nombre à virgule 1.5 trouvé"},
        {"45000d", [](const TFormValue& v) { v.AsCurrency(); }, "montant monétaire attendu, la date 45000d trouvé"},
        {"12.34c", [](const TFormValue& v) { v.AsDate(); }, "date attendue, le montant monétaire 12.34c trouvé"},
        {"'x'", [](const TFormValue& v) { v.AsFloat(); }, "nombre à virgule attendu, la chaîne « x » trouvé"},
        {"1e300s", [](const TFormValue& v) { v.AsSingle(); }, "nombre hors limites pour un nombre à virgule simple : 1e300s"},
        {"1e15c", [](const TFormValue& v) { v.AsCurrency(); }, "montant monétaire hors limites : le montant monétaire 1e15c"},
        {"1e4000d", [](const TFormValue& v) { v.AsDate(); }, "date hors limites : 1e4000d"},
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
            // The whole message is compared, so these errors carry no line prefix, unlike the ones
            // raised while parsing.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Enum names are looked up without regard to case, so ALCLIENT finds alClient.
    EXPECT_EQ(valueOf("ALCLIENT").AsEnum<int>({{"alNone", 0}, {"alClient", 1}}), 1);
}

TEST(FormParserTree, KeepsObjectsAndPropertiesInOrderWithTheirLines) {
    // The text starts with a UTF-8 byte order mark, writes its keywords in mixed case and ends its
    // lines with CR LF; none of this may change the tree.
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
    // The dotted name is kept whole as the property's name rather than turned into a nested
    // object.
    EXPECT_EQ(root.Children[0].Properties.at(0).Name, "Font.Name");
    EXPECT_EQ(root.Children[0].Properties.at(0).Line, 4);
    EXPECT_EQ(root.Children[1].Kind, TFormObjectKind::Inherited);
    EXPECT_EQ(root.Children[1].Line, 6);
    ASSERT_EQ(root.Children[1].Children.size(), 1u);
    EXPECT_EQ(root.Children[1].Children[0].Kind, TFormObjectKind::Inline);
    EXPECT_EQ(root.Children[1].Children[0].ClassName, "TMenuItem");
    // With a single identifier and no colon, the identifier is the class and the object's name
    // stays empty.
    EXPECT_EQ(root.Children[2].Name, "");
    EXPECT_EQ(root.Children[2].ClassName, "TTimer");
}

TEST(FormParserTree, ChildPositionsAreKeptWithOrWithoutABlank) {
    TFormObject root = ParseFormResource(
        "object Form1: TForm1\n"
        "  object Label6: TLabel [8]\n"
        "  end\n"
        "  inherited X: TY[0]\n"
        "  end\n"
        "  object TTimer [ -1 ]\n"
        "    object Inner: TI [$10]\n"
        "      Left = 1\n"
        "    end\n"
        "  end\n"
        "  object Plain: TP\n"
        "  end\n"
        "end\n");
    EXPECT_FALSE(root.HasPosition);
    ASSERT_EQ(root.Children.size(), 4u);
    const struct {
        // A reference into root's tree, so root must stay alive and unchanged while the table is
        // in use.
        const TFormObject& object;
        const char* name;
        bool has;
        int position;
    } cases[] = {
        {root.Children[0], "Label6", true, 8},
        {root.Children[1], "X", true, 0},
        {root.Children[2], "", true, -1},
        {root.Children[2].Children.at(0), "Inner", true, 16},
        {root.Children[3], "Plain", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.object.Name, c.name);
        // HasPosition is what tells an explicit [0], as on X, from no position at all, as on
        // Plain: both have Position 0. A negative value cannot serve as the mark either, since [
        // -1 ] is accepted.
        EXPECT_EQ(c.object.HasPosition, c.has) << c.name;
        EXPECT_EQ(c.object.Position, c.position) << c.name;
    }
    EXPECT_EQ(root.Children[1].Kind, TFormObjectKind::Inherited);
    EXPECT_EQ(root.Children[1].ClassName, "TY");
    EXPECT_EQ(root.Children[2].ClassName, "TTimer");
    EXPECT_EQ(root.Children[2].Children.at(0).Properties.at(0).Line, 8);
}

TEST(FormParserTree, ADottedPropertyNameMayHaveBlanksAroundItsDots) {
    TFormObject root = ParseFormResource("object A: TA\n  Font . Name = 'x'\n  Font.\n    Color = clRed\n  Title.Font .Size = 3\nend\n");
    ASSERT_EQ(root.Properties.size(), 3u);
    EXPECT_EQ(root.Properties[0].Name, "Font.Name");
    EXPECT_EQ(root.Properties[1].Name, "Font.Color");
    EXPECT_EQ(root.Properties[1].Line, 3);
    EXPECT_EQ(root.Properties[2].Name, "Title.Font.Size");
}

TEST(FormParserTree, BlanksAndAFinalCtrlZMayFollowTheLastEnd) {
    // The Ctrl-Z byte (0x1A) is accepted once after the last end, with nothing but blanks around
    // it. The error table further down has the counterparts: a second one, text after it, or one
    // straight after the class name is refused.
    for (const std::string tail : {"", "\n", "\n\n  \t\r\n", "\x1A", "\r\n\x1A", "\n\x1A\r\n", "\n\x1A \n"}) {
        TFormObject root;
        // The tail's length is printed on failure because the tails are blanks and control
        // characters that would not show.
        ASSERT_NO_THROW(root = ParseFormResource("object Form1: TForm1\n  Left = 1\nend" + tail)) << tail.size();
        EXPECT_EQ(root.Properties.size(), 1u);
    }
}

// Builds objects each nested in the one before, one header per line, then as many end lines. The
// object at level n therefore opens on line n, which the error table uses to expect the fault of a
// too deep text on line kMaxFormNesting + 1.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object O" + std::to_string(i) + ": T\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
}

TEST(FormParserLimits, NestingUpToTheLimitIsAccepted) {
    TFormObject root = ParseFormResource(nestedObjects(kMaxFormNesting));
    // Counting starts at 1 because the root is itself a level; the loop then follows the only
    // child down to the innermost object.
    int depth = 1;
    for (const TFormObject* o = &root; !o->Children.empty(); o = &o->Children[0]) ++depth;
    EXPECT_EQ(depth, kMaxFormNesting);
    // The property's value sits one level below its object, each list one more.
    EXPECT_NO_THROW(ParseFormResource("object A: T\n  P = " + std::string(kMaxFormNesting - 1, '(') +
                                      std::string(kMaxFormNesting - 1, ')') + "\nend"));
    // The object takes level 1 and the first parenthesis level 2, so with a limit of 64 the
    // accepted text above uses 63 parentheses and this one, with 64, reaches level 65.
    EXPECT_THROW(ParseFormResource("object A: T\n  P = " + std::string(kMaxFormNesting, '(') +
                                   std::string(kMaxFormNesting, ')') + "\nend"),
                 EReadError);
}

TEST(FormParserErrors, MalformedTextNamesTheLineAndTheFault) {
    // The depth limit must stop this long before its end, and so before the missing closing
    // parentheses are noticed. A parser that recursed for each level without a limit could exhaust
    // the stack here.
    const std::string deepList = "object A: TA\n  P = " + std::string(100000, '(') + "\nend\n";
    // Joined as a std::string because a NUL inside a plain literal would end the text at that
    // point when converted.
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
        {"object A: TA\nend\n\x1A x", 3, "caractère inattendu : l'octet $1A"},
        {"object A: TA\nend\n\x1A\x1A", 3, "caractère inattendu : l'octet $1A"},
        {"object A: TA\x1A\nend\n", 1, "caractère inattendu : l'octet $1A"},
        {"object A: TA\n  Caption = 'a'\x1A", 2, "nom de propriété ou « end » attendu, fin du texte trouvée"},
        {"object A: TA [\nend\n", 2, "position de l'objet attendue, « end » trouvé"},
        {"object A: TA [x]\nend\n", 1, "position de l'objet attendue, « x » trouvé"},
        {"object A: TA [1\nend\n", 2, "« ] » attendu, « end » trouvé"},
        {"object A: TA [1.5]\nend\n", 1, "position de l'objet attendue, le nombre 1.5 trouvé"},
        {"object A: TA [4294967296]\nend\n", 1, "position hors limites : 4294967296"},
        {"object A: [1] TA\nend\n", 1, "nom de classe attendu, « [ » trouvé"},
        {"object A: TA\n  Left = 1.5.3\nend\n", 2, "nombre mal formé : « 1.5. »"},
        {"object A: TA\n  Left = 12px\nend\n", 2, "nombre mal formé"},
        {"object A: TA\n  Left = 1.5x\nend\n", 2, "nombre mal formé : « 1.5x »"},
        {"object A: TA\n  Left = 1.5sx\nend\n", 2, "nombre mal formé : « 1.5sx »"},
        {"object A: TA\n  Left = 1.5e\nend\n", 2, "nombre mal formé : « 1.5e »"},
        {"object A: TA\n  Left = 1E+x\nend\n", 2, "nombre mal formé : « 1E+x »"},
        {"object A: TA\n  Left = $1.5\nend\n", 2, "nombre mal formé : « $1. »"},
        {"object A: TA\n  Left = .5\nend\n", 2, "valeur attendue, « . » trouvé"},
        {"object A: TA\n  Font. = 1\nend\n", 2, "nom de propriété attendu après « . », « = » trouvé"},
        {"object A: TA\n  P = A . B\nend\n", 2, "nom de propriété ou « end » attendu, « . » trouvé"},
        {"object A: TA\n  Left = 1 'x'\nend\n", 2, "nom de propriété ou « end » attendu, une chaîne trouvé"},
        {"object A: TA\n  Left = 1e5000\nend\n", 2, "nombre hors limites : 1e5000"},
        {"object A: TA\n  Left = 9223372036854775808\nend\n", 2, "nombre hors limites : 9223372036854775808"},
        {"object A: TA\n  Left = -9223372036854775809\nend\n", 2, "nombre hors limites : -9223372036854775809"},
        {"object A: TA\n  Left = 99999999999999999999999\nend\n", 2, "nombre hors limites"},
        {"object A: TA\n  Left = $10000000000000000\nend\n", 2, "nombre hors limites"},
        {"object A: TA\n  Left = -$8000000000000000\nend\n", 2, "nombre hors limites"},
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
            // Cut to 80 characters so that the row with 100000 parentheses does not flood the
            // report.
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
        } catch (const EReadError& e) {
            const std::string prefix = "Ressource de fiche, ligne " + std::to_string(c.line) + " : ";
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            // A substring search, because some rows give only the beginning of the message, such
            // as "nombre mal formé" without the text it quotes.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A valid resource that packs many constructs into a few lines: empty and filled sets, a joined
// string, a binary block, a mixed list, a collection and a child object. Both tests below start
// from it, so it must stay valid, and a construct added here is covered by both.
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
    // The uncut sample has to parse first; otherwise every prefix would fail for a reason that has
    // nothing to do with the cut.
    ASSERT_NO_THROW(ParseFormResource(text));
    // The last "end" closes the root object. The loop stops before that word is complete, because
    // from there on the prefix is a valid resource even without its final line break.
    const std::size_t lastEnd = text.rfind("end");
    for (std::size_t n = 0; n < lastEnd + 2; ++n) {
        try {
            ParseFormResource(text.substr(0, n));
            ADD_FAILURE() << "accepted the first " << n << " characters";
        } catch (const EReadError& e) {
            // The line varies with the cut, so the test asks only that the message names one.
            EXPECT_NE(std::string(e.what()).find("ligne "), std::string::npos);
        }
    }
}

// Random edits of a valid resource either parse or raise EReadError; run under the sanitizers
// this also checks that no input leads to undefined behaviour.
TEST(FormParserHostile, RandomEditsParseOrRaiseReadErrors) {
    // Mostly characters that mean something to the parser, so that edits often hit its syntax. The
    // NUL is appended as a char to become part of the string, and the last bytes are the two
    // halves of a UTF-8 é and 0xFF, which is never valid in UTF-8; edits insert them one byte at a
    // time.
    const std::string alphabet = std::string("'#${}[]()<>+=:,.-_ \n\t0179aFzZ") + '\0' + "\xC3\xA9\xFF";
    // The seed is fixed and the standard defines mt19937's output exactly, so each run makes the
    // same edits and a failure can be repeated.
    std::mt19937 rng(20240611);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = kSample;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // An erase can shorten the text, and the check for empty keeps the modulo below from
        // dividing by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = rng() % text.size();
            char c = alphabet[rng() % alphabet.size()];
            // Overwrites, inserts or erases one byte. The position is always below the size, so an
            // insertion goes before an existing byte and never at the very end.
            switch (rng() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                default: text.erase(at, 1); break;
            }
        }
        // Only EReadError is caught: any other exception leaves the test body and gtest reports it
        // as a failure.
        try {
            ParseFormResource(text);
            ++accepted;
        } catch (const EReadError&) {
        }
    }
    EXPECT_GT(accepted, 0);  // some edits keep the text valid (inside strings, digits…)
}

}  // namespace
