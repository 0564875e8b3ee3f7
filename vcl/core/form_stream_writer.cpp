// Writer of the binary form stream in its canonical encoding (see
// form_stream.h). It refuses trees that the format cannot hold rather than
// writing a stream that would read back differently.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "vcl/core/form_stream.h"
#include "vcl/core/form_stream_format.h"
#include "vcl/core/identifiers.h"

namespace vcl {
namespace {

using detail::ValueType;

// Builds a stream in memory: WriteRoot appends everything to out_, then Finish moves the bytes
// out, so each writer produces one stream and Finish belongs after WriteRoot.
class StreamWriter {
public:
    std::vector<unsigned char> Finish() { return std::move(out_); }

    void WriteRoot(const FormObject& root)
    {
        // The signature bytes come first, ahead of the root object's class name.
        for (const unsigned char b : detail::kFormSignature) Byte(b);
        // The root counts as depth 1, so the check in WriteObject limits the whole tree to
        // kMaxFormNesting levels of objects.
        WriteObject(root, 1);
    }

private:
    void Byte(unsigned char b) { out_.push_back(b); }
    void Type(ValueType t) { out_.push_back(static_cast<unsigned char>(t)); }

    // Emits the low count bytes of value, least significant first; a negative value cast to uint64
    // keeps its two's complement low bytes, e.g. -2 with count 2 gives 0xFE 0xFF.
    void LittleEndian(std::uint64_t value, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) out_.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }

    // One length byte, then the raw bytes; the length check runs before any byte is appended, and
    // an empty text writes a single zero byte.
    void ShortString(std::string_view text, const std::string& what)
    {
        if (text.size() > kMaxShortString) {
            throw Exception("Cannot write " + what + ": it is " + std::to_string(text.size()) +
                            " bytes long, the most is " + std::to_string(kMaxShortString));
        }
        Byte(static_cast<unsigned char>(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
    }

    // Layout per object: class name, object name, each property as name then typed value, a zero
    // byte, each child object, and a closing zero byte.
    void WriteObject(const FormObject& object, int depth)
    {
        if (object.className.empty()) {
            throw Exception("Cannot write an object without a class name (object " + object.name + ")");
        }
        ShortString(object.className, "the class name " + object.className);
        ShortString(object.name, "the object name " + object.name);
        for (const FormProperty& property : object.properties) {
            const std::string where = "property " + property.name + " of " + ObjectLabel(object);
            // An empty name would be written as a zero length byte, which is the same byte that
            // ends the property list, so the stream would read back with the properties cut short.
            if (property.name.empty()) {
                throw Exception("Cannot write a property without a name in " + ObjectLabel(object));
            }
            ShortString(property.name, "the name of " + where);
            WriteValue(property.value, where, 0);
        }
        Byte(0);
        for (const FormObject& child : object.children) {
            // Checked per child, so an object at depth kMaxFormNesting may exist as a leaf; only
            // giving it a child fails.
            if (depth >= kMaxFormNesting) {
                throw Exception("Cannot write objects nested deeper than " + std::to_string(kMaxFormNesting) +
                                " levels (in " + ObjectLabel(object) + ")");
            }
            WriteObject(child, depth + 1);
        }
        Byte(0);
    }

    // Picks the narrowest of 1, 2, 4 or 8 bytes: 127 is Int8 0x7F, 128 is Int16 0x80 0x00, -129 is
    // Int16 0x7F 0xFF, 40000 needs Int32.
    void WriteInteger(std::int64_t v)
    {
        if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max()) {
            Type(ValueType::Int8);
            LittleEndian(static_cast<std::uint64_t>(v), 1);
        } else if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max()) {
            Type(ValueType::Int16);
            LittleEndian(static_cast<std::uint64_t>(v), 2);
        } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            Type(ValueType::Int32);
            LittleEndian(static_cast<std::uint64_t>(v), 4);
        } else {
            Type(ValueType::Int64);
            LittleEndian(static_cast<std::uint64_t>(v), 8);
        }
    }

    // listDepth is 0 for a property's own value and grows by one for each enclosing list.
    void WriteValue(const FormValue& value, const std::string& where, int listDepth)
    {
        switch (value.type) {
            case FormValue::Type::Null:
                // nil is allowed only as a whole property value, matching the text parser, which
                // also refuses nil as a list element.
                if (listDepth > 0) throw Exception("Cannot write nil inside a list in " + where);
                Type(ValueType::Null);
                return;
            case FormValue::Type::Integer: WriteInteger(value.integer); return;
            case FormValue::Type::Extended: {
                if (std::isnan(value.extended)) throw Exception("Cannot write a NaN in " + where);
                unsigned char raw[detail::kExtendedBytes];
                detail::ExtendedToBytes(value.extended, raw);
                if (!detail::IsOrdinaryExtended(raw)) throw Exception("Cannot write a NaN in " + where);
                Type(ValueType::Extended);
                out_.insert(out_.end(), raw, raw + detail::kExtendedBytes);
                return;
            }
            case FormValue::Type::String:
                // Up to 255 bytes use String with a one-byte length; longer text uses LString with
                // a four-byte little-endian length, e.g. 300 bytes writes 0x2C 0x01 0x00 0x00.
                if (value.text.size() <= kMaxShortString) {
                    Type(ValueType::String);
                    ShortString(value.text, "a string");
                } else {
                    if (value.text.size() > std::numeric_limits<std::uint32_t>::max()) {
                        throw Exception("Cannot write a string longer than 4 GiB in " + where);
                    }
                    Type(ValueType::LString);
                    LittleEndian(value.text.size(), 4);
                    out_.insert(out_.end(), value.text.begin(), value.text.end());
                }
                return;
            case FormValue::Type::Identifier:
                Type(ValueType::Ident);
                ShortString(value.text, "the identifier in " + where);
                return;
            case FormValue::Type::Boolean: Type(value.boolean ? ValueType::True : ValueType::False); return;
            // Elements are short strings ended by a zero byte, so an empty element would end the
            // set early on reading; an empty set is just the type byte and the zero byte.
            case FormValue::Type::Set:
                Type(ValueType::Set);
                for (const std::string& element : value.set) {
                    if (element.empty()) throw Exception("Cannot write an empty set element in " + where);
                    ShortString(element, "the set element in " + where);
                }
                Byte(0);
                return;
            case FormValue::Type::List:
                // Checked before the List type byte is written; with listDepth starting at 0, at
                // most kMaxFormNesting lists can nest in one property.
                if (listDepth >= kMaxFormNesting) {
                    throw Exception("Cannot write lists nested deeper than " + std::to_string(kMaxFormNesting) +
                                    " levels in " + where);
                }
                Type(ValueType::List);
                for (const FormValue& element : value.list) WriteValue(element, where, listDepth + 1);
                Byte(0);
                return;
        }
        // Reached only for a type value that none of the cases above handle.
        throw Exception("Cannot write a value of unknown type in " + where);
    }

    std::vector<unsigned char> out_;
};

}  // namespace

// The writer is local, so when any check throws, the partly written bytes are dropped and the
// caller gets either a complete stream or an Exception.
std::vector<unsigned char> WriteFormStream(const FormObject& root)
{
    StreamWriter writer;
    writer.WriteRoot(root);
    return writer.Finish();
}

}  // namespace vcl
