// form2bin: compiles a textual form description into the binary form stream
// that the application embeds and loads at run time.
//
//   form2bin <input.dfm> <output.bin>
//
// Errors go to stderr as "<input>:<line>: error: <message>" (or
// "<file>: error: <message>" when no line applies), the form that editors and
// build logs recognise, and the exit status is 1; a usage error exits with 2.
// The output is written to a temporary file and renamed into place, so a
// failed run never leaves a half-written or stale-looking output behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "vcl/core/form_stream.h"

namespace {

class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(path.string() + ": error: cannot open for reading");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw ToolError(path.string() + ": error: cannot read");
    return std::move(content).str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw ToolError(temporary.string() + ": error: cannot open for writing");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw ToolError(temporary.string() + ": error: cannot write");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw ToolError(path.string() + ": error: cannot replace: " + error.message());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: form2bin <input.dfm> <output.bin>\n";
        return 2;
    }
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];
    try {
        const std::string text = ReadWholeFile(input);
        vcl::FormObject form;
        try {
            form = vcl::ParseFormText(text);
        } catch (const vcl::FormTextError& error) {
            throw ToolError(input.string() + ":" + std::to_string(error.Line()) + ": error: " + error.Detail());
        }
        std::vector<unsigned char> bytes;
        try {
            bytes = vcl::WriteFormStream(form);
            // The stream must read back as the very tree it was written from.
            if (vcl::ReadFormStream(bytes) != form) {
                throw ToolError(input.string() + ": error: the binary stream does not read back as written");
            }
        } catch (const vcl::Exception& error) {
            throw ToolError(input.string() + ": error: " + error.Message());
        }
        WriteWholeFile(output, bytes);
        return 0;
    } catch (const ToolError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "form2bin: error: " << error.what() << '\n';
        return 1;
    }
}
