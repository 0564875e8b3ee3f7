// The build tools from the outside: form2bin's output and its error report,
// and the version note that readelf reads out of an executable.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core_test_support.h"
#include "vcl/core/form_stream.h"

namespace {

using namespace vcl_test;

struct RunResult {
    // Stays -1 when popen fails or the command is killed by a signal, so an assertion on status 0
    // fails in either case.
    int status = -1;  // exit status, or -1 when the command did not exit normally
    std::string output;
};

// Runs a shell command and collects its standard output (and standard error
// when the command redirects it).
RunResult RunCommand(const std::string& command)
{
    RunResult result;
    // popen runs the command through the shell, so redirections such as 2>&1 in the command text
    // take effect. If the command cannot be started, the result keeps status -1 and empty output.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int raw = pclose(pipe);
    // Only a normal exit sets the status; the macros decode the value that pclose returns.
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    return result;
}

// Single quotes keep a path that contains spaces as one shell word.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

class CoreForm2Bin : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own directory, named after the test, so tests share no files. The
        // preceding remove_all clears anything left by a run that never reached TearDown.
        dir_ = std::filesystem::path(::testing::TempDir()) / (std::string("core_form2bin_") + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        const auto path = dir_ / name;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned, so the tool reads the complete text.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(CoreForm2Bin, WritesTheStreamOfTheText)
{
    const std::string text = "object F: TF\n  Width = 300\n  Caption = 'x'\nend\n";
    const auto input = Write("ok.dfm", text);
    const auto output = dir_ / "ok.bin";
    const RunResult run =
        RunCommand(std::string(VCL_TEST_FORM2BIN) + " " + Quoted(input) + " " + Quoted(output) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    const std::string bytes = ReadTextFile(output.string());
    // The tool's bytes must equal what the library's own parser and writer produce from the same
    // text, so the two cannot drift apart unnoticed.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), vcl::WriteFormStream(vcl::ParseFormText(text)));
}

TEST_F(CoreForm2Bin, SyntaxErrorReportsFileAndLineAndWritesNothing)
{
    const auto input = Write("broken.dfm", "object F: TF\n  Width = 1\n  Height 2\nend\n");
    const auto output = dir_ / "broken.bin";
    const RunResult run =
        RunCommand(std::string(VCL_TEST_FORM2BIN) + " " + Quoted(input) + " " + Quoted(output) + " 2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, input.string() + ":3: error: Expected '=' after the property name Height, found '2'\n");
    EXPECT_FALSE(std::filesystem::exists(output));
    // A failed run leaves neither the output file nor its temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "broken.bin.tmp"));
}

TEST_F(CoreForm2Bin, UnwritableTreeAndMissingInputAreReported)
{
    const auto input = Write("nil.dfm", "object F: TF\n  Name = " + std::string(300, 'a') + "\nend\n");
    const RunResult tooLong =
        RunCommand(std::string(VCL_TEST_FORM2BIN) + " " + Quoted(input) + " " + Quoted(dir_ / "nil.bin") + " 2>&1");
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.output.find(input.string() + ":2: error: "), std::string::npos) << tooLong.output;

    const RunResult missing = RunCommand(std::string(VCL_TEST_FORM2BIN) + " " + Quoted(dir_ / "absent.dfm") + " " +
                                         Quoted(dir_ / "absent.bin") + " 2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("absent.dfm: error: cannot open for reading"), std::string::npos) << missing.output;

    // Without arguments the tool prints its usage and exits with 2, distinct from status 1 for
    // errors in the input.
    const RunResult usage = RunCommand(std::string(VCL_TEST_FORM2BIN) + " 2>&1");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("usage: form2bin"), std::string::npos);
}

TEST_F(CoreForm2Bin, WritesTheSourceOfANamedResource)
{
    const std::string text = "object F: TF\n  Caption = 'x'\nend\n";
    const auto input = Write("named.dfm", text);
    const auto output = dir_ / "NAMED.cpp";
    const RunResult run = RunCommand(std::string(VCL_TEST_FORM2BIN) + " " + Quoted(input) + " " + Quoted(output) +
                                     " some_resources::NAMED 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string source = ReadTextFile(output.string());
    const std::vector<unsigned char> stream = vcl::WriteFormStream(vcl::ParseFormText(text));
    EXPECT_NE(source.find("#include \"some_resources.h\"\n"), std::string::npos) << source;
    // The expected first row holds the stream's first four bytes, as formatted by the tool.
    EXPECT_NE(source.find("kBytes[" + std::to_string(stream.size()) + "] = {\n    0x54, 0x50, 0x46, 0x30,"),
              std::string::npos)
        << source;
    EXPECT_NE(source.find("\nconst vcl::Resource some_resources::NAMED{\"NAMED\", kBytes};\n"), std::string::npos)
        << source;

    // --raw embeds the file as it is: "ab" is two bytes.
    const auto rawInput = Write("id.txt", "ab");
    const RunResult raw = RunCommand(std::string(VCL_TEST_FORM2BIN) + " --raw " + Quoted(rawInput) + " " +
                                     Quoted(dir_ / "ID.cpp") + " some_resources::ID 2>&1");
    ASSERT_EQ(raw.status, 0) << raw.output;
    EXPECT_NE(ReadTextFile((dir_ / "ID.cpp").string()).find("kBytes[2] = {\n    0x61, 0x62,\n};"), std::string::npos);
}

// Three cases end in usage with status 2: a resource name without a namespace, a name starting
// with a digit, and --raw without a resource name. An empty --raw input is an error with status 1.
TEST_F(CoreForm2Bin, MisusedSourceModesAreRefused)
{
    const auto form = Write("f.dfm", "object F: TF\nend\n");
    const auto empty = Write("empty.txt", "");
    struct Case {
        std::string arguments;
        int status;
        std::string output;
    } const cases[] = {
        {Quoted(form) + " " + Quoted(dir_ / "f.cpp") + " NAMED", 2, "usage: form2bin"},
        {Quoted(form) + " " + Quoted(dir_ / "f.cpp") + " ns::1NAME", 2, "usage: form2bin"},
        {"--raw " + Quoted(form) + " " + Quoted(dir_ / "f.bin"), 2, "usage: form2bin"},
        {"--raw " + Quoted(empty) + " " + Quoted(dir_ / "e.cpp") + " ns::E", 1, "empty.txt: error: nothing to embed"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunCommand(std::string(VCL_TEST_FORM2BIN) + " " + c.arguments + " 2>&1");
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.arguments << ": " << run.output;
    }
    // The empty input must not leave a half-written source file.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "e.cpp"));
}

TEST(CoreVersionNote, ReadelfReadsTheVersionStrings)
{
    const std::string probe = VCL_TEST_VERSION_PROBE;
    // readelf -p dumps the strings stored in the note section that the build adds to the probe
    // executable.
    const RunResult strings = RunCommand("readelf -p .note.rationary.version '" + probe + "' 2>&1");
    ASSERT_EQ(strings.status, 0) << strings.output;
    EXPECT_NE(strings.output.find("FileVersion=1.0.0.0"), std::string::npos) << strings.output;
    EXPECT_NE(strings.output.find("ProductVersion=2.5.0.7"), std::string::npos) << strings.output;
    EXPECT_NE(strings.output.find("FileDescription=Rationary version note probe"), std::string::npos) << strings.output;

    // It is a well-formed note: readelf -n lists it under its owner, and the
    // description data are the same strings in hex ("FileVersion=1.0.0.0").
    const RunResult notes = RunCommand("readelf -n --wide '" + probe + "' 2>&1");
    ASSERT_EQ(notes.status, 0) << notes.output;
    EXPECT_NE(notes.output.find("Displaying notes found in: .note.rationary.version"), std::string::npos)
        << notes.output;
    EXPECT_NE(notes.output.find("VersionInfo"), std::string::npos) << notes.output;
    EXPECT_NE(notes.output.find("46 69 6c 65 56 65 72 73 69 6f 6e 3d 31 2e 30 2e 30 2e 30"), std::string::npos)
        << notes.output;
}

}  // namespace
