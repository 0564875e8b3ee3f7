// The textual form description: value syntax, object structure, and syntax
// errors that name their line.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "vcl/core/form_stream.h"

namespace {

using vcl::FormObject;
using vcl::FormValue;
using namespace vcl_test;

// Wraps the value text in a one-property object so the full parser handles it. Line breaks and '+'
// inside valueText still parse, since the parser reads across lines.
FormValue ParseOneValue(const std::string& valueText)
{
    const FormObject form = vcl::ParseFormText("object F: TF\n  P = " + valueText + "\nend\n");
    // Guards the index below. A runtime_error is not a vcl::Exception, so the catch in
    // ValuesOfEveryKind lets it through to gtest.
    if (form.properties.size() != 1) throw std::runtime_error("expected one property");
    return form.properties[0].value;
}

TEST(CoreFormText, ValuesOfEveryKind)
{
    struct Case {
        std::string text;
        FormValue expected;
    };
    // Integers take a sign and $ hex. The most negative Int64 parses only with its minus sign,
    // because the same digits alone are out of range. Strings join quoted runs and #codes, with or
    // without '+', and '' inside quotes is one quote. True and False match in any case.
    const std::vector<Case> cases = {
        {"0", Int(0)},
        {"-11", Int(-11)},
        {"+5", Int(5)},
        {"$FF", Int(255)},
        {"-$10", Int(-16)},
        {"9223372036854775807", Int(std::numeric_limits<std::int64_t>::max())},
        {"-9223372036854775808", Int(std::numeric_limits<std::int64_t>::min())},
        {"-$8000000000000000", Int(std::numeric_limits<std::int64_t>::min())},
        {"1.5", Real(1.5L)},
        {"-2.25E3", Real(-2250.0L)},
        {"1e-2", Real(0.01L)},
        {"0.1", Real(0.1L)},  // correctly rounded to the extended format
        {"''", Str("")},
        {"'It''s'", Str("It's")},
        {"''''", Str("'")},
        {"'a'#13#10'b'", Str("a\r\nb")},
        {"#65#$42#0", Str(std::string("AB\0", 3))},
        {"#255", Str("\xFF")},
        {"'ab' +\n    'cd'", Str("abcd")},
        {"'x'+#33 + 'y'", Str("x!y")},
        {"'caf\xE9'", Str("caf\xE9")},  // 8-bit text passes through
        {"clWindowText", Ident("clWindowText")},
        {"Frame1.Button1", Ident("Frame1.Button1")},
        {"DEFAULT_CHARSET", Ident("DEFAULT_CHARSET")},
        {"True", Bool(true)},
        {"false", Bool(false)},
        {"TRUE", Bool(true)},
        {"nil", Nil()},
        {"[]", Set({})},
        {"[fsBold]", Set({"fsBold"})},
        {"[ fsBold ,fsItalic,\n fsUnderline ]", Set({"fsBold", "fsItalic", "fsUnderline"})},
        {"()", List({})},
        {"(\n  1\n  'two'\n  three\n  (4 -5)\n  [a])",
         List({Int(1), Str("two"), Ident("three"), List({Int(4), Int(-5)}), Set({"a"})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A parse error is reported as a failure of this case instead of ending the loop.
        try {
            EXPECT_EQ(ParseOneValue(c.text), c.expected);
        } catch (const vcl::Exception& error) {
            ADD_FAILURE() << error.Message();
        }
    }
}

TEST(CoreFormText, StructureNamesChildrenAndLayout)
{
    // CR LF line ends, a byte order mark, keywords in any case, an unnamed
    // object, dotted names, blank lines.
    const std::string text =
        "\xEF\xBB\xBF"
        "OBJECT Form1: TForm1\r\n"
        "  Font.Height = -11\r\n"
        "\r\n"
        "  Object Panel1 : TPanel\r\n"
        "    object TTimer\r\n"
        "    END\r\n"
        "  end\r\n"
        "  object Label1: TLabel\r\n"
        "    Caption = 'x'\r\n"
        "  End\r\n"
        "end";
    const FormObject form = vcl::ParseFormText(text);
    FormObject expected{"TForm1", "Form1", {{"Font.Height", Int(-11)}}, {}};
    // An object with no name before the colon keeps an empty name.
    FormObject panel{"TPanel", "Panel1", {}, {FormObject{"TTimer", "", {}, {}}}};
    expected.children.push_back(panel);
    expected.children.push_back(FormObject{"TLabel", "Label1", {{"Caption", Str("x")}}, {}});
    EXPECT_EQ(form, expected);
    // An unnamed object still writes and reads back.
    EXPECT_EQ(vcl::ReadFormStream(vcl::WriteFormStream(form)), form);
}

TEST(CoreFormText, SyntaxErrorsNameTheirLine)
{
    struct Case {
        std::string text;
        int line;
        std::string mustName;
    };
    const std::vector<Case> cases = {
        {"", 1, "Expected 'object', found end of text"},
        {"\n\n  thing F: TF\nend\n", 3, "Expected 'object', found thing"},
        {"object F: TF\n  Width = 1\n", 3, "Missing 'end' of object F begun on line 1"},
        {"object F: TF\n  object B: TB\n    Width = 1\nend\n", 5, "Missing 'end' of object F begun on line 1"},
        {"object F: 3TF\nend\n", 1, "Expected the class name of F, found '3'"},
        {"object F: TF\n  Width 1\nend\n", 2, "Expected '=' after the property name Width, found '1'"},
        {"object F: TF\n  Width =\nend\n", 3, "Missing value of property Width of F, found end"},
        {"object F: TF\n  Width =", 2, "Missing value of property Width of F"},
        {"object F: TF\n  = 5\nend\n", 2, "Expected a property name, 'object' or 'end' in F, found '='"},
        {"object F: TF\n  Font. = 5\nend\n", 2, "Expected a name after 'Font.'"},
        {"object F: TF\n  Caption = 'abc\nend\n", 2, "Unterminated string in property Caption of F"},
        {"object F: TF\n  Caption = 'ab' +\n\n  Width = 2\nend\n", 4,
         "Expected a string after '+' in property Caption of F"},
        {"object F: TF\n  Caption = #256\nend\n", 2,
         "Character code #256 in property Caption of F is out of range (0 to 255)"},
        {"object F: TF\n  Caption = #\nend\n", 2, "Expected a character code after '#'"},
        {"object F: TF\n  Width = 9223372036854775808\nend\n", 2,
         "Integer 9223372036854775808 in property Width of F is out of range"},
        {"object F: TF\n  Width = $8000000000000000\nend\n", 2,
         "Integer $8000000000000000 in property Width of F is out of range"},
        {"object F: TF\n  Width = 1e99999\nend\n", 2, "Real number 1e99999 in property Width of F is out of range"},
        {"object F: TF\n  Width = 12abc\nend\n", 2, "Unexpected 'a' after the number 12 in property Width of F"},
        {"object F: TF\n  Width = 1.\nend\n", 2, "Unexpected '.' after the number 1"},
        {"object F: TF\n  Width = -\nend\n", 2, "Expected digits after the sign in property Width of F"},
        {"object F: TF\n  Data = {00FF}\nend\n", 2, "Unexpected '{' in the value of property Data of F"},
        {"object F: TF\n  Style = [a b]\nend\n", 2, "Expected ',' or ']' in the set of property Style of F, found 'b'"},
        {"object F: TF\n  Style = [a,]\nend\n", 2, "Expected a set element in property Style of F, found ']'"},
        {"object F: TF\n  Style = [a,\n", 3, "Expected a set element in property Style of F, found end of text"},
        {"object F: TF\n  Items = (\n    1\n    2\n", 2, "Missing ')' of the list in property Items of F"},
        {"object F: TF\n  Items = (1 nil)\nend\n", 2, "nil cannot be an element of the list in property Items of F"},
        {"object F: TF\n  object B: TB\n  end\n  Width = 1\nend\n", 4,
         "Property Width of F comes after its child objects"},
        {"object F: TF\nend\nobject G: TG\nend\n", 3, "Unexpected 'o' after the end of object F"},
        {"object F: TF\nend\n\x01", 3, "Unexpected character #1 after the end of object F"},
        {"object F: TF\n  " + std::string(256, 'W') + " = 1\nend\n", 2, "is longer than 255 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            vcl::ParseFormText(c.text);
            // Reached only if parsing succeeded, which no case here may do.
            ADD_FAILURE() << "no error";
        } catch (const vcl::FormTextError& error) {
            EXPECT_EQ(error.Line(), c.line) << error.Message();
            EXPECT_NE(error.Detail().find(c.mustName), std::string::npos) << error.Message();
            // The message is always "Line N: " followed by the detail, so the line and the detail
            // are checked separately.
            EXPECT_EQ(error.Message(), "Line " + std::to_string(c.line) + ": " + error.Detail());
        }
    }
}

TEST(CoreFormText, NestingIsBounded)
{
    // Builds depth nested objects followed by depth matching ends.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "object P" + std::to_string(i) + ": TPanel\n";
        for (int i = 0; i < depth; ++i) text += "end\n";
        return text;
    };
    // Exactly kMaxFormNesting levels parse; one more fails with the same wording the binary reader
    // uses.
    EXPECT_NO_THROW(vcl::ParseFormText(nested(vcl::kMaxFormNesting)));
    EXPECT_NE(MessageOf([&] { vcl::ParseFormText(nested(vcl::kMaxFormNesting + 1)); }).find("nest deeper than 64"),
              std::string::npos);

    const auto lists = [](int depth) {
        // Builds depth nested empty parentheses, such as "((()))" for a depth of 3.
        return "object F: TF\n  L = " + std::string(static_cast<std::size_t>(depth), '(') +
               std::string(static_cast<std::size_t>(depth), ')') + "\nend\n";
    };
    EXPECT_NO_THROW(vcl::ParseFormText(lists(vcl::kMaxFormNesting)));
    EXPECT_NE(MessageOf([&] { vcl::ParseFormText(lists(vcl::kMaxFormNesting + 1)); }).find("nest deeper than 64"),
              std::string::npos);
}

}  // namespace
