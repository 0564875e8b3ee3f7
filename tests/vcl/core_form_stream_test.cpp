// The binary form stream: the main form through the whole build path, a
// hand-written stream that pins the byte layout, the canonical encodings,
// and the errors of broken streams and unwritable trees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "vcl/core/form_stream.h"
#include "vcl/core/form_stream_format.h"
#include "vcl/core/resources.h"
#include "vcl_core_test_resources_resources.h"

namespace {

using vcl::FormObject;
using vcl::FormValue;
using namespace vcl_test;

// Registers the generated resources before looking up TFORM1, then copies the bytes into a vector
// so they can be compared with WriteFormStream's output and cut into prefixes.
std::vector<unsigned char> EmbeddedMainForm()
{
    // Register runs on every call; the resources tests show that registering again leaves every
    // lookup unchanged.
    vcl_core_test_resources_resources::Register();
    const auto bytes = vcl::FindResource("TFORM1");
    return {bytes.begin(), bytes.end()};
}

// This parsed tree is the reference for the binary tests: the next test checks that the embedded
// TFORM1 bytes are exactly this tree written out.
TEST(CoreFormStream, MainFormTextParsesToTheExpectedTree)
{
    const FormObject form = vcl::ParseFormText(ReadTextFile(VCL_TEST_MAIN_FORM_TEXT));
    EXPECT_EQ(form.className, "TForm1");
    EXPECT_EQ(form.name, "Form1");
    // The ASSERT stops the test before the dereferences below if the lookup returns null.
    ASSERT_NE(FindProperty(form, "Width"), nullptr);
    EXPECT_EQ(*FindProperty(form, "Width"), Int(627));
    EXPECT_EQ(*FindProperty(form, "Height"), Int(379));
    EXPECT_EQ(*FindProperty(form, "Caption"), Str("Rationary"));
    // Dotted names such as Font.Height are kept as one flat property name, not as a nested object.
    EXPECT_EQ(*FindProperty(form, "Font.Height"), Int(-11));
    EXPECT_EQ(*FindProperty(form, "Font.Name"), Str("MS Sans Serif"));
    // An empty set is still a Set value, distinct from nil or from a missing property.
    EXPECT_EQ(*FindProperty(form, "Font.Style"), Set({}));
    EXPECT_EQ(*FindProperty(form, "Position"), Ident("poScreenCenter"));

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Label1", "TLabel"},   {"Edit1", "TEdit"},     {"Memo1", "TMemo"},
        {"Button1", "TButton"}, {"Memo2", "TMemo"},     {"Memo3", "TMemo"},
        {"Button2", "TButton"}, {"Button3", "TButton"}, {"Button4", "TButton"},
    };
    // Children are compared by index, so their order in the text matters as well as their names.
    ASSERT_EQ(form.children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(form.children[i].name, expected[i].first) << "child " << i;
        EXPECT_EQ(form.children[i].className, expected[i].second) << "child " << i;
        EXPECT_TRUE(form.children[i].children.empty());
    }
    // Index 1 is Edit1 in the expected list. Its empty Text stays Str(""), and its event handler
    // reads as an identifier.
    const FormObject& edit = form.children[1];
    EXPECT_EQ(*FindProperty(edit, "Text"), Str(""));
    EXPECT_EQ(*FindProperty(edit, "OnChange"), Ident("Edit1Change"));
    EXPECT_EQ(*FindProperty(edit, "TabOrder"), Int(0));
    EXPECT_EQ(*FindProperty(form.children[2], "ReadOnly"), Bool(true));
    EXPECT_EQ(*FindProperty(form.children[3], "Caption"), Str("&Find"));
}

// Three equalities close the loop. Compiling the text gives exactly the embedded bytes, reading
// those bytes gives the parsed tree, and writing the read tree gives the bytes again. Together
// they show that one tree has one encoding.
TEST(CoreFormStream, EmbeddedMainFormIsTheTextCompiledAndReadsBackIdentically)
{
    const FormObject fromText = vcl::ParseFormText(ReadTextFile(VCL_TEST_MAIN_FORM_TEXT));
    const std::vector<unsigned char> embedded = EmbeddedMainForm();
    EXPECT_EQ(embedded, vcl::WriteFormStream(fromText));
    const FormObject read = vcl::ReadFormStream(embedded);
    EXPECT_EQ(read, fromText);
    EXPECT_EQ(vcl::WriteFormStream(read), embedded);
}

// A stream written out by hand from the format, one property per value type.
// It pins the layout that a reader and writer could otherwise get wrong in
// the same way (byte order, type codes, terminators).
TEST(CoreFormStream, HandWrittenStreamMatchesTreeBothWays)
{
    StreamBuilder b;
    // Short appends a length byte and then the text, as the offsets below show: "TF" takes 3
    // bytes. The root of class TF named F starts right after the 4-byte signature.
    b.Signature().Short("TF").Short("F");
    b.Short("A").Bytes({0x02, 0x01});
    b.Short("B").Bytes({0x02, 0xFE});
    // Each value is a type byte followed by a little-endian payload. Here 0x03 is Int16, and 0x2C
    // 0x01 is 0x012C = 300.
    b.Short("C").Bytes({0x03, 0x2C, 0x01});
    // Int32 -70000 is 0xFFFEEE90, written low byte first.
    b.Short("D").Bytes({0x04, 0x90, 0xEE, 0xFE, 0xFF});
    // Type 0x13 (19) is Int64. 5000000000 is beyond the Int32 range, so it takes all eight bytes.
    b.Short("E").Bytes({0x13, 0x00, 0xF2, 0x05, 0x2A, 0x01, 0x00, 0x00, 0x00});
    // Type 0x05 is Extended, a ten-byte payload that holds 1.5 in the tree below.
    b.Short("X").Bytes({0x05, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});
    b.Short("S").Bytes({0x06}).Short("hi");
    b.Short("I").Bytes({0x07}).Short("clRed");
    b.Short("T").Bytes({0x09});
    b.Short("U").Bytes({0x08});
    // A set lists its element names as short strings and ends at a zero-length name, the lone
    // 0x00.
    b.Short("Z").Bytes({0x0B}).Short("a").Short("bc").Bytes({0x00});
    // The list (0x01) holds Int8 1, String "x" and a nested list (0x01). The first 0x00 closes the
    // nested list and the last one closes the outer list.
    b.Short("L").Bytes({0x01, 0x02, 0x01, 0x06}).Short("x").Bytes({0x01, 0x00, 0x00});
    // Nil is the type byte 0x00 with no payload. It is read as a value only because it comes right
    // after a property name.
    b.Short("N").Bytes({0x00});
    b.Bytes({0x00});                          // end of properties of F
    // The child's two zero bytes end its properties and then its own children.
    b.Short("TC").Short("C1").Bytes({0, 0});  // child C1, no properties, no children
    b.Bytes({0x00});                          // end of children of F

    FormObject tree{"TF", "F", {}, {}};
    tree.properties = {
        {"A", Int(1)},          {"B", Int(-2)},     {"C", Int(300)},         {"D", Int(-70000)},
        {"E", Int(5000000000)}, {"X", Real(1.5L)},  {"S", Str("hi")},        {"I", Ident("clRed")},
        {"T", Bool(true)},      {"U", Bool(false)}, {"Z", Set({"a", "bc"})}, {"L", List({Int(1), Str("x"), List({})})},
        {"N", Nil()},
    };
    tree.children.push_back(FormObject{"TC", "C1", {}, {}});

    // Both directions are checked against the same bytes, so a mistake shared by reader and writer
    // cannot cancel itself out.
    EXPECT_EQ(vcl::ReadFormStream(b.Get()), tree);
    EXPECT_EQ(vcl::WriteFormStream(tree), b.Get());
}

// Integers go in the shortest of Int8/Int16/Int32/Int64 and strings longer
// than 255 bytes become LString; both read back to the same value.
TEST(CoreFormStream, WritesTheShortestEncodingAndReadsItBack)
{
    // typeByte is the code expected at the value's position, and payloadSize is the number of
    // bytes that follow it.
    struct Case {
        FormValue value;
        unsigned char typeByte;
        std::size_t payloadSize;
    };
    const std::int64_t i32min = std::numeric_limits<std::int32_t>::min();
    const std::int64_t i32max = std::numeric_limits<std::int32_t>::max();
    // Each integer sits at the edge of an encoding or one step past it. For example, 127 fits Int8
    // (type 2, one byte), but 128 needs Int16 (type 3, two bytes). String payloads include their
    // length: 255 bytes of text take 1+255 = 256 as a String, while 256 bytes become LString (type
    // 12) at 4+256 = 260. Embedded zero bytes count as text.
    const std::vector<Case> cases = {
        {Int(0), 2, 1},
        {Int(-128), 2, 1},
        {Int(127), 2, 1},
        {Int(-129), 3, 2},
        {Int(128), 3, 2},
        {Int(-32768), 3, 2},
        {Int(32767), 3, 2},
        {Int(-32769), 4, 4},
        {Int(32768), 4, 4},
        {Int(i32min), 4, 4},
        {Int(i32max), 4, 4},
        {Int(i32min - 1), 19, 8},
        {Int(i32max + 1), 19, 8},
        {Int(std::numeric_limits<std::int64_t>::min()), 19, 8},
        {Int(std::numeric_limits<std::int64_t>::max()), 19, 8},
        {Str(""), 6, 1},
        {Str(std::string(255, 'x')), 6, 256},
        {Str(std::string(256, 'x')), 12, 260},
        {Str(std::string("a\0b", 3)), 6, 4},
        {Real(std::numeric_limits<long double>::infinity()), 5, 10},
        {Real(-std::numeric_limits<long double>::infinity()), 5, 10},
        {Real(std::numeric_limits<long double>::denorm_min()), 5, 10},
        {Real(std::numeric_limits<long double>::max()), 5, 10},
    };
    for (const Case& c : cases) {
        // A childless root with one property P, so only the value's bytes vary from case to case.
        FormObject tree{"TF", "F", {{"P", c.value}}, {}};
        const std::vector<unsigned char> bytes = vcl::WriteFormStream(tree);
        // Signature 4 + "TF" (1+2) + "F" (1+1) + "P" (1+1) = 11, the offset of the type byte.
        const std::size_t typeAt = 4 + 3 + 2 + 2;  // signature, "TF", "F", "P"
        // The total is the type byte, the payload and two trailing zeros that end F's properties
        // and children.
        ASSERT_EQ(bytes.size(), typeAt + 1 + c.payloadSize + 2) << "integer " << c.value.integer;
        EXPECT_EQ(bytes[typeAt], c.typeByte) << "integer " << c.value.integer << " text size " << c.value.text.size();
        EXPECT_EQ(vcl::ReadFormStream(bytes), tree) << "integer " << c.value.integer;
    }
    // The LString length is 4 bytes little-endian.
    const auto bytes = vcl::WriteFormStream(FormObject{"TF", "F", {{"P", Str(std::string(0x1234, 'y'))}}, {}});
    // The length follows the type byte at offset 11, so it fills bytes 12 to 15, low byte first.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 12, bytes.begin() + 16),
              (std::vector<unsigned char>{0x34, 0x12, 0x00, 0x00}));
}

TEST(CoreFormStream, EveryProperPrefixOfTheMainFormIsRejected)
{
    const std::vector<unsigned char> whole = EmbeddedMainForm();
    ASSERT_GT(whole.size(), 100u);
    // n runs from 0 to size-1, so the empty stream and every cut before the whole are tried. None
    // may parse, and none may fail with an unrelated message.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::vector<unsigned char> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const std::string message = MessageOf([&] { vcl::ReadFormStream(prefix); });
        // Any of the four messages is accepted, because where the cut falls decides which check
        // fails first.
        const bool named = message.find("Bad form stream signature") != std::string::npos ||
                           message.find("truncated at offset") != std::string::npos ||
                           message.find("runs past the end of the form stream") != std::string::npos ||
                           message.find("Missing end of") != std::string::npos;
        EXPECT_TRUE(named) << "prefix of " << n << " bytes: " << message;
        // Fewer than 4 bytes cannot hold the signature, so the signature check must be the one
        // that fails.
        if (n < 4) {
            EXPECT_NE(message.find("signature"), std::string::npos) << message;
        }
    }
    // The last byte closes the children of Form1.
    const std::vector<unsigned char> allButLast(whole.begin(), whole.end() - 1);
    // Only the final zero is missing, so everything else is complete and the reader must name
    // exactly Form1's children terminator.
    EXPECT_NE(MessageOf([&] { vcl::ReadFormStream(allButLast); }).find("Missing end of children of Form1"),
              std::string::npos);
}

// Common prefix of the broken cases: signature (4 bytes), then "TButton" (1+7) and "Button1"
// (1+7), so the next byte is at offset 20.
StreamBuilder Button()
{
    StreamBuilder b;
    b.Signature().Short("TButton").Short("Button1");
    return b;
}

// The what field labels the case in failure output. Every entry of mustName must appear in the
// message, so the offset, the context and the byte counts are each checked on their own.
struct BrokenStream {
    const char* what;
    std::vector<unsigned char> bytes;
    std::vector<std::string> mustName;  // substrings of the message
};

std::vector<BrokenStream> BrokenStreams()
{
    std::vector<BrokenStream> cases;
    // The add lambda takes a copy of the builder's bytes at the moment it is called.
    const auto add = [&](const char* what, const StreamBuilder& b, std::vector<std::string> mustName) {
        cases.push_back({what, b.Get(), std::move(mustName)});
    };

    add("empty", StreamBuilder{}, {"Bad form stream signature"});
    add("short signature", StreamBuilder{}.Raw("TPF"), {"Bad form stream signature"});
    add("wrong signature", StreamBuilder{}.Raw("TPF1").Short("TF").Short("F").Bytes({0, 0}),
        {"Bad form stream signature"});
    // A signature alone ends where the root class name should begin, at offset 4.
    add("signature only", StreamBuilder{}.Signature(), {"truncated at offset 4", "the class name of the root object"});
    add("empty root class name", StreamBuilder{}.Signature().Short("").Short("F").Bytes({0, 0}),
        {"Empty class name of the root object at offset 4"});
    // The length byte at offset 4 claims 16 bytes, but only "TBu" follows it.
    add("class name runs past the end", StreamBuilder{}.Signature().Bytes({16}).Raw("TBu"),
        {"String runs past the end of the form stream at offset 4", "class name of the root object",
         "16 bytes needed, 3 left"});
    // After "TButton" (4 + 8 = 12) the object name is missing.
    add("object name missing", StreamBuilder{}.Signature().Short("TButton"),
        {"truncated at offset 12", "object name of a TButton"});
    {
        StreamBuilder b = Button();  // offset 20
        b.Short("Width").Bytes({42, 0, 0});
        // "Width" takes 1+5 bytes from offset 20, so the type byte 42 is at 26.
        add("unknown value type", b, {"Unknown value type 42 at offset 26 in property Width of Button1"});
    }
    {
        StreamBuilder b = Button();
        // "Caption" takes 8 bytes from 20, so the type byte is at 28 and the length byte 200 is at
        // 29, with only "abc" left.
        b.Short("Caption").Bytes({0x06, 200}).Raw("abc");
        add("string runs past the end", b,
            {"String runs past the end of the form stream at offset 29",
             "a string value in property Caption of Button1", "200 bytes needed, 3 left"});
    }
    {
        StreamBuilder b = Button();
        // A length byte of 10 at offset 20, followed by only the four bytes "Capt".
        b.Bytes({10}).Raw("Capt");
        add("property name runs past the end", b,
            {"String runs past the end of the form stream at offset 20", "a property name of Button1"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Width");
        add("value type missing", b, {"truncated at offset 26", "the value type in property Width of Button1"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Width").Bytes({0x03, 0x41});
        // The Int16 type byte is at 26, so its payload starts at 27, but only one of its two bytes
        // is there.
        add("Int16 truncated", b,
            {"truncated at offset 27", "an Int16 value in property Width of Button1", "2 bytes needed, 1 left"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Ratio").Bytes({0x05, 0, 0, 0, 0, 0, 0, 0, 0x80});
        // Only eight of the ten Extended bytes follow the type byte.
        add("Extended truncated", b, {"truncated at offset 27", "an Extended value", "10 bytes needed, 8 left"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Hint").Bytes({0x0C, 0x00, 0x01});
        // "Hint" takes 5 bytes from 20, so type 0x0C is at 25 and the 4-byte length starts at 26
        // with only two of its bytes present.
        add("LString length truncated", b, {"truncated at offset 26", "the length of a long string value"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Hint").Bytes({0x0C, 0x00, 0x01, 0x00, 0x00}).Raw("abc");
        // The length 0x00000100 = 256 is complete, but only 3 text bytes follow. The offset named
        // is where the length starts.
        add("LString runs past the end", b,
            {"String runs past the end of the form stream at offset 26", "256 bytes needed, 3 left"});
    }
    {
        StreamBuilder b;
        b.Signature().Short("TMemo").Short("Memo2").Short("ReadOnly").Bytes({0x09});
        // 4 + "TMemo" (6) + "Memo2" (6) + "ReadOnly" (9) puts True at 25, so the end of properties
        // is due at 26.
        add("missing end of properties", b, {"Missing end of properties of Memo2", "offset 26"});
    }
    {
        StreamBuilder b;
        b.Signature().Short("TForm1").Short("Form1").Bytes({0}).Short("TMemo").Short("Memo2").Bytes({0, 0});
        // Form1's properties end at 17. The child Memo2 spans 18 to 31, including its own two
        // zeros, so Form1's children terminator is due at 32.
        add("missing end of children", b, {"Missing end of children of Form1", "offset 32"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Items").Bytes({0x01, 0x02, 0x05});
        // The list holds an Int8 5 and then no closing zero.
        add("missing end of list", b, {"Missing end of list in property Items of Button1"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Style").Bytes({0x0B}).Short("fsBold");
        // The set has one element and no empty name to end it.
        add("missing end of set", b, {"Missing end of set in property Style of Button1"});
    }
    {
        StreamBuilder b = Button();
        b.Bytes({0, 0}).Raw("xyz");
        // Button1 is closed by the zeros at 20 and 21, which leaves "xyz" at 22.
        add("trailing bytes", b, {"Trailing bytes after the end of the form stream: 3 bytes at offset 22"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Width").Bytes({0x03, 0x05, 0x00, 0, 0});
        // 5 fits Int8, so the Int16 form is refused even though it reads. The closing zeros make
        // the encoding the only fault. Accepting it would break the rule that writing a read
        // stream gives the same bytes.
        add("Int16 not shortest", b,
            {"Int16 value 5 at offset 26 in property Width of Button1 is not in its shortest form"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Width").Bytes({0x04, 0x2C, 0x01, 0x00, 0x00, 0, 0});
        // 300 needs only Int16, so an Int32 form is not the shortest.
        add("Int32 not shortest", b, {"Int32 value 300 at offset 26", "not in its shortest form"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Width").Bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
        // -1 fits Int8, so eight bytes are refused.
        add("Int64 not shortest", b, {"Int64 value -1 at offset 26", "not in its shortest form"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Hint").Bytes({0x0C, 0x02, 0x00, 0x00, 0x00}).Raw("ab").Bytes({0, 0});
        // Two bytes of text belong in a short String. The offset named is the type byte at 25, not
        // the length.
        add("LString not shortest", b, {"Long string of 2 bytes at offset 25", "not in its shortest form"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Ratio").Bytes({0x05, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F, 0, 0});
        // The reader refuses a NaN pattern, just as the writer refuses to write a NaN.
        add("Extended NaN", b, {"Extended value at offset 26 in property Ratio of Button1 is not a number"});
    }
    {
        StreamBuilder b = Button();
        b.Short("Ratio").Bytes({0x05, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F, 0, 0});
        // The exponent bytes are the same as 1.5's in the hand-written stream, but the top
        // mantissa byte is 0x40, so the integer bit (0x80) is clear while the exponent is nonzero.
        add("Extended unnormal", b, {"Extended value at offset 26", "invalid x87 encoding"});
    }
    return cases;
}

TEST(CoreFormStream, BrokenStreamsRaiseMessagesThatNameTheProblem)
{
    for (const BrokenStream& c : BrokenStreams()) {
        const std::string message = MessageOf([&] { vcl::ReadFormStream(c.bytes); });
        for (const std::string& part : c.mustName) {
            EXPECT_NE(message.find(part), std::string::npos)
                << c.what << ": \"" << message << "\" lacks \"" << part << '"';
        }
    }
}

// Each object is its class, its name and a zero that ends its properties. The second loop then
// closes the children of each object, innermost first, giving depth levels in all.
std::vector<unsigned char> NestedObjects(int depth)
{
    StreamBuilder b;
    b.Signature();
    for (int i = 0; i < depth; ++i) b.Short("TPanel").Short("P" + std::to_string(i)).Bytes({0});
    for (int i = 0; i < depth; ++i) b.Bytes({0});
    return b.Get();
}

// Each 0x01 opens a list inside the previous one and each 0x00 closes one. The final two zeros end
// F's properties and children.
std::vector<unsigned char> NestedLists(int depth)
{
    StreamBuilder b;
    b.Signature().Short("TF").Short("F").Short("L");
    for (int i = 0; i < depth; ++i) b.Bytes({0x01});
    for (int i = 0; i < depth; ++i) b.Bytes({0x00});
    b.Bytes({0, 0});
    return b.Get();
}

TEST(CoreFormStream, NestingIsBoundedInReaderAndWriter)
{
    // The messages checked here name 64, so these checks expect kMaxFormNesting to be 64.
    const int limit = vcl::kMaxFormNesting;
    for (const auto& kind : {std::pair{"objects", &NestedObjects}, std::pair{"lists", &NestedLists}}) {
        const char* what = kind.first;
        // At the limit the stream must read and write back unchanged. One level more must fail.
        const std::vector<unsigned char> deepest = kind.second(limit);
        const FormObject tree = vcl::ReadFormStream(deepest);
        EXPECT_EQ(vcl::WriteFormStream(tree), deepest) << what;

        const std::vector<unsigned char> tooDeep = kind.second(limit + 1);
        const std::string message = MessageOf([&] { vcl::ReadFormStream(tooDeep); });
        EXPECT_NE(message.find("nest deeper than 64 levels"), std::string::npos) << what << ": " << message;
    }
    // A tree one level too deep is refused by the writer too.
    FormObject root{"TPanel", "P0", {}, {}};
    FormObject* leaf = &root;
    for (int i = 1; i <= limit; ++i) {
        leaf->children.push_back(FormObject{"TPanel", "P" + std::to_string(i), {}, {}});
        // Each push goes into the newest leaf's own children vector, so the earlier leaf pointers
        // are never invalidated.
        leaf = &leaf->children.back();
    }
    EXPECT_NE(MessageOf([&] { vcl::WriteFormStream(root); }).find("nested deeper than 64"), std::string::npos);
}

// Each tree is valid in memory but breaks a rule of the format. Names are short strings of at most
// 255 bytes. An empty class name, an empty set element or a nil list element would collide with a
// zero terminator, and a NaN cannot be written.
TEST(CoreFormStream, TreesTheFormatCannotHoldAreRefused)
{
    struct Case {
        const char* what;
        FormObject tree;
        std::string mustName;
    };
    const std::vector<Case> cases = {
        {"no class name", FormObject{"", "F", {}, {}}, "without a class name"},
        {"child without class name", FormObject{"TF", "F", {}, {FormObject{"", "C", {}, {}}}}, "without a class name"},
        {"no property name", FormObject{"TF", "F", {{"", Int(1)}}, {}}, "property without a name in F"},
        {"long class name", FormObject{std::string(256, 'T'), "F", {}, {}}, "256 bytes long, the most is 255"},
        {"long property name", FormObject{"TF", "F", {{std::string(300, 'p'), Int(1)}}, {}}, "300 bytes long"},
        {"long identifier", FormObject{"TF", "F", {{"P", Ident(std::string(256, 'i'))}}, {}},
         "the identifier in property P of F"},
        {"empty set element", FormObject{"TF", "F", {{"S", Set({"a", ""})}}, {}},
         "empty set element in property S of F"},
        {"nil in a list", FormObject{"TF", "F", {{"L", List({Int(1), Nil()})}}, {}},
         "nil inside a list in property L of F"},
        {"NaN", FormObject{"TF", "F", {{"X", Real(std::numeric_limits<long double>::quiet_NaN())}}, {}},
         "Cannot write a NaN in property X of F"},
    };
    for (const Case& c : cases) {
        const std::string message = MessageOf([&] { vcl::WriteFormStream(c.tree); });
        EXPECT_NE(message.find(c.mustName), std::string::npos) << c.what << ": " << message;
    }
}

// Where long double is not the x87 format, the stream's Extended values are
// converted from their fields; on x86 the conversion must give exactly the
// x87 unit's own bytes and values, for every kind of number.
TEST(CoreFormStream, ExtendedFieldConversionMatchesTheX87Bytes)
{
    // The byte-for-byte comparison needs long double to be the x87 format itself. Anywhere else
    // there are no reference bytes to compare with.
    if constexpr (!vcl::detail::kLongDoubleIsX87) {
        GTEST_SKIP() << "long double is not the x87 format here";
    } else {
        const long double inf = std::numeric_limits<long double>::infinity();
        // Signed zeros, the extremes, subnormals and the largest subnormal (min stepped towards
        // zero) cover each class of field.
        std::vector<long double> values = {0.0L,
                                           -0.0L,
                                           1.0L,
                                           -1.0L,
                                           3.14159L,
                                           0.1L,
                                           std::numeric_limits<long double>::max(),
                                           -std::numeric_limits<long double>::max(),
                                           std::numeric_limits<long double>::min(),
                                           std::numeric_limits<long double>::denorm_min(),
                                           -std::numeric_limits<long double>::denorm_min() * 12345,
                                           std::numeric_limits<long double>::min() / 3,
                                           std::nextafter(1.0L, 2.0L),
                                           std::nextafter(std::numeric_limits<long double>::min(), 0.0L),
                                           inf,
                                           -inf};
        std::uint64_t state = 20260101;
        // 2000 patterns from a fixed seed, so a failure repeats on every run.
        for (int i = 0; i < 2000; ++i) {  // random fields of ordinary numbers
            // A 64-bit linear congruential step; unsigned overflow wraps.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // 16 bytes covers a long double's full storage, but only kExtendedBytes of it are
            // filled from the pattern.
            unsigned char raw[16] = {};
            std::memcpy(raw, &state, 8);
            // The modulo keeps the exponent below 0x7FFF, so no pattern is an infinity or a NaN.
            const unsigned exponent = static_cast<unsigned>(state >> 49) % 0x7FFF;
            // With a nonzero exponent the integer bit is forced on, which avoids the unnormal
            // patterns the reader rejects.
            if (exponent != 0) raw[7] |= 0x80;  // the integer bit of a normal number
            raw[8] = static_cast<unsigned char>(exponent & 0xFF);
            // Bytes 8 and 9 hold the 15-bit exponent, with the sign in the top bit, alternating
            // with i.
            raw[9] = static_cast<unsigned char>(exponent >> 8 | (i % 2 ? 0x80 : 0));
            long double value = 0;
            // Only the ten field bytes are copied; the rest of value stays zero.
            std::memcpy(&value, raw, vcl::detail::kExtendedBytes);
            values.push_back(value);
        }
        for (const long double value : values) {
            unsigned char expected[16] = {};
            // The expected array starts zeroed and takes the value's own ten bytes, as the x87
            // unit stores them.
            std::memcpy(expected, &value, vcl::detail::kExtendedBytes);
            unsigned char encoded[vcl::detail::kExtendedBytes] = {};
            vcl::detail::EncodeExtended(value, encoded);
            EXPECT_EQ(std::memcmp(encoded, expected, sizeof encoded), 0) << "encoding " << value;
            const long double decoded = vcl::detail::DecodeExtended(expected);
            // signbit tells -0.0 from 0.0, which compare equal.
            EXPECT_TRUE(decoded == value && std::signbit(decoded) == std::signbit(value)) << "decoding " << value;
        }
    }
}

}  // namespace
