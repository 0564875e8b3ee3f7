// Small helpers shared by the core tests.
#pragma once

#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/exception.h"
#include "vcl/core/form_stream.h"

namespace vcl_test {

// Reads in binary mode, so the bytes come back exactly as stored, with no newline translation. A
// file that cannot be opened raises std::runtime_error instead of returning an empty string, so a
// missing output file cannot pass for empty output.
inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

// The message of the vcl::Exception that f raises, or "(no exception)".
inline std::string MessageOf(const std::function<void()>& f)
{
    // Only vcl::Exception is caught here; any other exception that f raises goes on to the test,
    // which then fails.
    try {
        f();
    } catch (const vcl::Exception& error) {
        return error.Message();
    }
    return "(no exception)";
}

// Builds binary form streams byte by byte, so that a test can state offsets.
class StreamBuilder {
public:
    // Appends the four signature bytes that start each stream the writer produces, so that a built
    // stream begins as a real one does.
    StreamBuilder& Signature() { return Raw("TPF0"); }
    StreamBuilder& Raw(std::string_view bytes)
    {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    StreamBuilder& Bytes(std::initializer_list<int> bytes)
    {
        // Each int is narrowed to one byte, so 256 is stored as 0 and -1 as 255; tests pass values
        // from 0 to 255.
        for (int b : bytes) bytes_.push_back(static_cast<unsigned char>(b));
        return *this;
    }
    StreamBuilder& Short(std::string_view text)
    {  // length byte + bytes
        // The length takes one byte, so a 300-byte text writes the length 44 (300 mod 256) and
        // still appends all 300 bytes, which yields a deliberately inconsistent stream.
        bytes_.push_back(static_cast<unsigned char>(text.size()));
        return Raw(text);
    }
    // The index that the next appended byte will get, so a test can note where a field starts
    // before writing it.
    std::size_t Offset() const { return bytes_.size(); }
    const std::vector<unsigned char>& Get() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

inline vcl::FormValue Int(std::int64_t v)
{
    vcl::FormValue value;
    value.type = vcl::FormValue::Type::Integer;
    value.integer = v;
    return value;
}
inline vcl::FormValue Str(std::string text)
{
    vcl::FormValue value;
    value.type = vcl::FormValue::Type::String;
    value.text = std::move(text);
    return value;
}
inline vcl::FormValue Ident(std::string text)
{
    vcl::FormValue value;
    value.type = vcl::FormValue::Type::Identifier;
    value.text = std::move(text);
    return value;
}
inline vcl::FormValue Bool(bool b)
{
    vcl::FormValue value;
    value.type = vcl::FormValue::Type::Boolean;
    value.boolean = b;
    return value;
}
inline vcl::FormValue Real(long double x)
{
    vcl::FormValue value;
    value.type = vcl::FormValue::Type::Extended;
    value.extended = x;
    return value;
}
inline vcl::FormValue Set(std::vector<std::string> elements)
{
    vcl::FormValue value;
    value.type = vcl::FormValue::Type::Set;
    value.set = std::move(elements);
    return value;
}
inline vcl::FormValue List(std::vector<vcl::FormValue> elements)
{
    vcl::FormValue value;
    value.type = vcl::FormValue::Type::List;
    value.list = std::move(elements);
    return value;
}
inline vcl::FormValue Nil() { return vcl::FormValue{}; }

// The property of that name, or nullptr.
inline const vcl::FormValue* FindProperty(const vcl::FormObject& object, std::string_view name)
{
    // Searches in the order of the properties and returns the first match when a name occurs
    // twice. The pointer points into object and is valid only while its properties are unchanged.
    for (const auto& property : object.properties) {
        if (property.name == name) return &property.value;
    }
    return nullptr;
}

}  // namespace vcl_test
