// Reader of the binary form stream. Every read is bounds-checked against the
// span; every failure raises vcl::Exception naming the offset and the
// property and object being read.
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "vcl/core/form_stream.h"
#include "vcl/core/form_stream_format.h"
#include "vcl/core/identifiers.h"

namespace vcl {
namespace {

using detail::ValueType;

// What is being read, for error messages: the object (its name, or its class
// when it has none) and, inside it, the property.
struct Site {
    // Borrowed, not owned: object points at the FormObject being filled and property views its
    // FormProperty's name. Both live at least as long as the read that carries this Site.
    const FormObject* object = nullptr;
    std::string_view property;
};

// Yields "1 byte" or "5 bytes" for the truncation, string and trailing-byte messages.
std::string ByteCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// " in property Width of Button1", " of Button1", or "".
std::string Where(const Site& site)
{
    // The root's class name and every object name are read with an empty Site, so their messages
    // carry no location suffix; their what-text names them instead.
    if (site.object == nullptr) return {};
    if (site.property.empty()) return " of " + ObjectLabel(*site.object);
    return " in property " + std::string(site.property) + " of " + ObjectLabel(*site.object);
}

// Walks the span once with a cursor pos_ that only moves forward. ReadRoot reads the signature and
// root class name, then ReadObjectBody recurses through properties and children, and ReadValue
// through lists. Each advance is preceded by Need, ReadBytes' own check or an AtEnd test, so pos_
// stays within the span.
class StreamReader {
public:
    explicit StreamReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    FormObject ReadRoot()
    {
        // The size test comes first, so a stream of zero to three bytes is rejected before memcmp
        // would read past it.
        if (bytes_.size() < sizeof detail::kFormSignature ||
            std::memcmp(bytes_.data(), detail::kFormSignature, sizeof detail::kFormSignature) != 0) {
            throw Exception("Bad form stream signature: the stream does not start with TPF0");
        }
        pos_ = sizeof detail::kFormSignature;
        FormObject root;
        const std::size_t classAt = pos_;
        // Checked here so that an empty remainder is reported as missing the class name itself,
        // without the "(1 byte needed…)" suffix that ReadByte's check on the length would add.
        if (AtEnd()) Truncated("the class name of the root object", {});
        root.className = ReadShortString("the class name of the root object", {});
        // Only the class name must be non-empty; an object name may be empty, and ObjectLabel then
        // falls back to the class.
        if (root.className.empty()) {
            throw Exception("Empty class name of the root object at offset " + std::to_string(classAt));
        }
        // The root counts as depth 1. A child is refused when its parent is already at
        // kMaxFormNesting, so at most 64 levels of objects are accepted.
        ReadObjectBody(root, 1);
        // A stream holds exactly one root object; anything after its final end marker is an error.
        if (!AtEnd()) {
            throw Exception("Trailing bytes after the end of the form stream: " + ByteCount(Remaining()) +
                            " at offset " + std::to_string(pos_));
        }
        return root;
    }

private:
    // Cannot underflow, since pos_ never passes bytes_.size().
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }

    // With needed at 0 the byte-count suffix is left out, as when only an AtEnd test failed.
    [[noreturn]] void Truncated(const std::string& what, const Site& site, std::size_t needed = 0) const
    {
        std::string message =
            "Form stream truncated at offset " + std::to_string(pos_) + " while reading " + what + Where(site);
        if (needed > 0) {
            message += " (" + ByteCount(needed) + " needed, " + std::to_string(Remaining()) + " left)";
        }
        throw Exception(message);
    }

    // Raised when the stream stops where either another element or the zero end marker must come.
    [[noreturn]] void MissingEnd(const std::string& what, const Site& site, const char* expected) const
    {
        throw Exception("Missing end of " + what + Where(site) + ": the form stream ends at offset " +
                        std::to_string(pos_) + " where " + expected + " should be");
    }

    void Need(std::size_t count, const std::string& what, const Site& site) const
    {
        if (Remaining() < count) Truncated(what, site, count);
    }

    unsigned char ReadByte(const std::string& what, const Site& site)
    {
        Need(1, what, site);
        return bytes_[pos_++];
    }

    // Assembles count bytes (at most 8) low byte first: bytes 34 12 with count 2 give 0x1234.
    std::uint64_t ReadLittleEndian(std::size_t count, const std::string& what, const Site& site)
    {
        Need(count, what, site);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += count;
        return value;
    }

    // lengthAt is the offset of the length prefix, so an oversized length is reported where it is
    // stored. The check precedes building the string, so a huge length from a short stream throws
    // rather than allocating or reading past the end.
    std::string ReadBytes(std::size_t lengthAt, std::size_t length, const std::string& what, const Site& site)
    {
        if (Remaining() < length) {
            throw Exception("String runs past the end of the form stream at offset " + std::to_string(lengthAt) +
                            " while reading " + what + Where(site) + " (" + ByteCount(length) + " needed, " +
                            std::to_string(Remaining()) + " left)");
        }
        std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return text;
    }

    // The single length byte limits a short string to 0–255 bytes; 0 gives an empty string.
    std::string ReadShortString(const std::string& what, const Site& site)
    {
        const std::size_t lengthAt = pos_;
        const std::size_t length = ReadByte("the length of " + what, site);
        return ReadBytes(lengthAt, length, what, site);
    }

    void ReadObjectBody(FormObject& object, int depth)
    {
        object.name = ReadShortString("the object name of a " + object.className, {});
        const Site here{&object, {}};

        // Properties, up to their end marker.
        for (;;) {
            if (AtEnd()) MissingEnd("properties", here, "a property name or the end marker");
            // A zero byte where a property name's length would start is the end marker, which is
            // why a property name can never be empty.
            if (bytes_[pos_] == 0) {
                ++pos_;
                break;
            }
            FormProperty property;
            property.name = ReadShortString("a property name", here);
            // Each property's value starts at list depth 0; the list limit is counted separately
            // from object nesting.
            property.value = ReadValue(Site{&object, property.name}, 0);
            object.properties.push_back(std::move(property));
        }

        // Child objects, up to their end marker.
        for (;;) {
            if (AtEnd()) MissingEnd("children", here, "a child object or the end marker");
            if (bytes_[pos_] == 0) {
                ++pos_;
                break;
            }
            // Tested only once a child is actually present, before its class name is read, so the
            // offset reported is that child's first byte.
            if (depth >= kMaxFormNesting) {
                throw Exception("Objects nest deeper than " + std::to_string(kMaxFormNesting) + " levels at offset " +
                                std::to_string(pos_) + " in " + ObjectLabel(object));
            }
            FormObject child;
            child.className = ReadShortString("the class name of a child object", here);
            ReadObjectBody(child, depth + 1);
            object.children.push_back(std::move(child));
        }
    }

    // at is the offset of the value's type byte, so the message points at the start of the
    // offending value.
    [[noreturn]] void NotShortest(const char* kind, const std::string& value, std::size_t at, const Site& site) const
    {
        throw Exception(std::string(kind) + " " + value + " at offset " + std::to_string(at) + Where(site) +
                        " is not in its shortest form");
    }

    // Reads elements with readElement up to the end marker (a zero byte),
    // which it consumes; the stream must not end before it.
    template <class ReadElement>
    void ReadUntilEnd(const std::string& what, const char* expected, const Site& site, ReadElement readElement)
    {
        // bytes_[pos_] is only peeked after AtEnd has ruled out the end of the span.
        while (true) {
            if (AtEnd()) MissingEnd(what, site, expected);
            if (bytes_[pos_] == 0) {
                ++pos_;
                return;
            }
            readElement();
        }
    }

    // An integer value stored in Stored's bytes, refused when the narrower
    // type Shorter would have held it (Shorter == Stored: the narrowest).
    template <class Stored, class Shorter>
    FormValue ReadInteger(const char* kind, std::size_t typeAt, const Site& site)
    {
        // Example: an Int16 value with bytes FF FF reads as 0xFFFF, the cast to int16_t gives -1,
        // which fits Int8, so the stream is refused. For Int8, Stored equals Shorter and every
        // value is accepted.
        FormValue value;
        value.type = FormValue::Type::Integer;
        value.integer =
            static_cast<Stored>(ReadLittleEndian(sizeof(Stored), std::string("an ") + kind + " value", site));
        if constexpr (!std::is_same_v<Stored, Shorter>) {
            if (value.integer >= std::numeric_limits<Shorter>::min() &&
                value.integer <= std::numeric_limits<Shorter>::max()) {
                NotShortest((std::string(kind) + " value").c_str(), std::to_string(value.integer), typeAt, site);
            }
        }
        return value;
    }

    FormValue ReadValue(const Site& site, int listDepth)
    {
        // Recorded before the type byte is consumed, so messages name the value's first byte.
        const std::size_t typeAt = pos_;
        const unsigned char typeByte = ReadByte("the value type", site);
        FormValue value;
        // A byte with no matching case (10, 13–18, 20 and above) leaves the switch and reaches the
        // throw below.
        switch (static_cast<ValueType>(typeByte)) {
            case ValueType::Null: value.type = FormValue::Type::Null; return value;
            case ValueType::List: {
                // A List met at list depth 64 is refused, which caps list nesting at 64 levels.
                if (listDepth >= kMaxFormNesting) {
                    throw Exception("Lists nest deeper than " + std::to_string(kMaxFormNesting) + " levels at offset " +
                                    std::to_string(typeAt) + Where(site));
                }
                value.type = FormValue::Type::List;
                ReadUntilEnd("list", "a list element or the end marker", site,
                             [&] { value.list.push_back(ReadValue(site, listDepth + 1)); });
                return value;
            }
            case ValueType::Int8: return ReadInteger<std::int8_t, std::int8_t>("Int8", typeAt, site);
            case ValueType::Int16: return ReadInteger<std::int16_t, std::int8_t>("Int16", typeAt, site);
            case ValueType::Int32: return ReadInteger<std::int32_t, std::int16_t>("Int32", typeAt, site);
            case ValueType::Int64: return ReadInteger<std::int64_t, std::int32_t>("Int64", typeAt, site);
            case ValueType::Extended: {
                // Needed before IsOrdinaryExtended, which reads the ten bytes straight from the
                // span.
                Need(detail::kExtendedBytes, "an Extended value", site);
                if (!detail::IsOrdinaryExtended(bytes_.data() + pos_)) {
                    throw Exception("Extended value at offset " + std::to_string(typeAt) + Where(site) +
                                    " is not a number (a NaN or an invalid x87 encoding)");
                }
                value.type = FormValue::Type::Extended;
                // Copied as is where long double is the x87 format, decoded from its fields
                // elsewhere.
                value.extended = detail::ExtendedFromBytes(bytes_.data() + pos_);
                pos_ += detail::kExtendedBytes;
                return value;
            }
            case ValueType::String:
                value.type = FormValue::Type::String;
                value.text = ReadShortString("a string value", site);
                return value;
            case ValueType::LString: {
                value.type = FormValue::Type::String;
                const std::size_t lengthAt = pos_;
                // The four-byte length can reach 2^32 - 1; ReadBytes compares it with what remains
                // before anything is allocated.
                const std::size_t length = ReadLittleEndian(4, "the length of a long string value", site);
                // A length of 255 or less had to be stored as a String. For example, an LString of
                // 10 bytes is refused as not shortest.
                if (length <= kMaxShortString) {
                    NotShortest("Long string of", ByteCount(length), typeAt, site);
                }
                value.text = ReadBytes(lengthAt, length, "a long string value", site);
                return value;
            }
            case ValueType::Ident:
                value.type = FormValue::Type::Identifier;
                value.text = ReadShortString("an identifier value", site);
                return value;
            case ValueType::False:
            case ValueType::True:
                value.type = FormValue::Type::Boolean;
                // Types 8 and 9 share this case; the type byte alone carries the value, with no
                // payload.
                value.boolean = static_cast<ValueType>(typeByte) == ValueType::True;
                return value;
            case ValueType::Set:
                value.type = FormValue::Type::Set;
                ReadUntilEnd("set", "a set element or the end marker", site,
                             [&] { value.set.push_back(ReadShortString("a set element", site)); });
                return value;
        }
        throw Exception("Unknown value type " + std::to_string(typeByte) + " at offset " + std::to_string(typeAt) +
                        Where(site));
    }

    // A non-owning view of the caller's buffer; every string is copied out, so the returned tree
    // does not refer to the buffer.
    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

// A fresh reader per call, so no position or state carries over between streams.
FormObject ReadFormStream(std::span<const unsigned char> bytes) { return StreamReader(bytes).ReadRoot(); }

}  // namespace vcl
