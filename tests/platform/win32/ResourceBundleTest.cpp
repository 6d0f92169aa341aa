/*
 * Tests how resource scripts are compiled, how bundles are encoded and how the Win32 resource
 * calls read them. A fixture writes a script into the test machine's folder and compiles it to a
 * Bundle. A test then compares a resource's raw bytes with a hand-written template, or encodes and
 * installs the bundle so that LoadLibraryA and FindResourceA can reach it. Scripts that must fail
 * come from a table whose rows give the expected line and part of the message. A bundle must be
 * installed before its module is loaded, and loads and frees must balance because modules are
 * reference counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/resources.h"

using platform::resources::Bundle;
using platform::resources::ScriptError;
using ::testing::ElementsAreArray;

namespace {

class ResourceScript : public testing_support::MachineTest {
protected:
    // Writes a script (and the files it names) into a folder of its own.
    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        std::filesystem::path path = m_machine.Root() / "scripts" / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the compiler opens it. Binary mode keeps the bytes and line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    Bundle Compile(const std::string& script)
    {
        auto result = platform::resources::CompileScript(Write("test.rc", script));
        if (auto* error = std::get_if<ScriptError>(&result)) {
            // Recorded without stopping the test, because the fatal ASSERT macros need a function
            // that returns void. The empty bundle then makes the caller's byte comparison fail
            // too.
            ADD_FAILURE() << error->Text();
            return {};
        }
        return std::get<Bundle>(result);
    }
    static std::vector<BYTE> Resource(const Bundle& bundle, WORD type, WORD name)
    {
        const auto* bytes = bundle.Find({type, ""}, {name, ""});
        // A missing resource comes back as no bytes, so it shows as a failed comparison and no
        // null pointer is read.
        return bytes ? *bytes : std::vector<BYTE>{};
    }
    // Installs a bundle in the program folder as the library `module`.
    void Install(const Bundle& bundle, const std::string& module)
    {
        auto bytes = platform::resources::EncodeBundle(bundle);
        std::filesystem::path file = m_machine.Root() / module;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // On failure this leaves only Install; the calling test runs on.
        ASSERT_TRUE(platform::resources::InstallBundle(file));
    }
};

std::vector<BYTE> Utf16(const std::u16string& text)
{
    std::vector<BYTE> bytes;
    // Low byte first, as the templates store it: U+00E9 becomes E9 00.
    for (char16_t c : text) bytes.insert(bytes.end(), {BYTE(c), BYTE(c >> 8)});
    return bytes;
}

TEST_F(ResourceScript, AStringTableBecomesBlocksOfSixteenCountedStrings)
{
    // Entries are written both with and without a comma, and one id comes from a #define. The
    // UTF-8 bytes C3 A9 are one character, U+00E9, so entry 3 has a count of 1 and not 2.
    Bundle bundle = Compile("#define IDS_TITLE 17\nSTRINGTABLE\nBEGIN\n  IDS_TITLE, \"Tv\"\n  19 \"\xC3\xA9\"\nEND\n");
    // Ids 16-31 are block 2: entry 1 is "Tv", entry 3 is one UTF-16 unit, the rest empty.
    std::vector<BYTE> expected{0, 0, 2, 0};
    auto tv = Utf16(u"Tv");
    expected.insert(expected.end(), tv.begin(), tv.end());
    expected.insert(expected.end(), {0, 0, 1, 0, 0xE9, 0});
    // Entries 4 to 15 are empty but still take a two-byte zero count each, since a block has a
    // place for all sixteen strings.
    for (int i = 4; i < 16; ++i) expected.insert(expected.end(), {0, 0});
    EXPECT_THAT(Resource(bundle, 6, 2), ElementsAreArray(expected));
}

TEST_F(ResourceScript, ADialogHasTheTemplateLayoutWindowsReads)
{
    Bundle bundle = Compile("5 DIALOG 1, 2, 30, 40\nSTYLE WS_POPUP | NOT WS_BORDER\nCAPTION \"A\"\nBEGIN\n"
                            "  PUSHBUTTON \"B\", IDOK, 3, 4, 5, 6\nEND\n");
    std::vector<BYTE> bytes = Resource(bundle, 5, 5);
    // Numbers are little-endian. The fixed header takes 18 bytes, the empty menu and class 4 and
    // the caption 4, which makes 26; two zero bytes bring the item to offset 28, a multiple of
    // four. The item's id is 1, the value of IDOK, and its last two zeros say that no creation
    // data follows.
    std::vector<BYTE> expected{
        0x00, 0x00, 0xC8, 0x80,  // WS_POPUP | WS_SYSMENU | WS_CAPTION (the border cleared)
        0, 0, 0, 0, 1, 0,        // no extended style, one item
        1, 0, 2, 0, 30, 0, 40, 0,
        0, 0, 0, 0,              // no menu, no class
        'A', 0, 0, 0,            // caption
        0, 0,                    // padding to a DWORD
        0x00, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
        0, 0, 0, 0, 3, 0, 4, 0, 5, 0, 6, 0, 1, 0,
        0xFF, 0xFF, 0x80, 0x00,  // the button class
        'B', 0, 0, 0, 0, 0};
    EXPECT_THAT(bytes, ElementsAreArray(expected));
}

TEST_F(ResourceScript, AMenuTemplateMarksTheLastItemOfEachLevel)
{
    Bundle bundle = Compile("130 MENU\nBEGIN\n  POPUP \"F\"\n  BEGIN\n    MENUITEM \"A\", 32771, CHECKED\n"
                            "    MENUITEM SEPARATOR\n  END\nEND\n");
    // An item is flags, id and text, but a popup has no id, so its text follows its flags at once.
    // The popup is alone on its level and therefore carries MF_END, as the separator does inside
    // it. 32771 is 0x8003, stored as 03 80.
    std::vector<BYTE> expected{0, 0, 0, 0,                         // header
                               0x90, 0, 'F', 0, 0, 0,              // MF_POPUP | MF_END
                               0x08, 0, 0x03, 0x80, 'A', 0, 0, 0,  // checked item 32771
                               0x80, 0, 0, 0, 0, 0};               // separator, MF_END
    EXPECT_THAT(Resource(bundle, 4, 130), ElementsAreArray(expected));
}

struct ErrorCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and made of
    // characters that GoogleTest accepts there.
    const char* name;
    std::string script;
    // Counted from 1.
    int line;
    const char* says;  // part of the message
};
// GoogleTest finds this overload by itself and prints the name in place of the whole value, whose
// script can exceed 200,000 characters.
void PrintTo(const ErrorCase& value, std::ostream* out) { *out << value.name; }

// The header of a BMP file that declares a picture of width x height at 24
// bits, with no pixels after it.
std::string BmpHeader(int32_t width, int32_t height)
{
    std::string file = "BM";
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file += static_cast<char>(value >> (8 * i));
    };
    // The fields add up to 54 bytes, the pixel offset given here, and the eight zero bytes
    // appended at the end make the 62 given as the file size.
    put(62, 4), put(0, 4), put(54, 4), put(40, 4);
    // The casts keep the two's complement bits of a negative side: -30000 is written as D0 8A FF
    // FF.
    put(static_cast<uint32_t>(width), 4), put(static_cast<uint32_t>(height), 4), put(1, 2), put(24, 2);
    for (int i = 0; i < 6; ++i) put(0, 4);
    return file + std::string(8, '\0');
}

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

class ScriptErrors : public ResourceScript, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrors, AreReportedWithTheirFileAndLine)
{
    // Files the scripts name: a folder, and pictures of declared sizes.
    std::filesystem::create_directories(m_machine.Root() / "scripts" / "pictures");
    // Each picture has a side outside 1 to 256. A negative height is legal in a BMP and means that
    // rows run from the top down, so tall.bmp counts as 30000 rows; a negative width has no such
    // meaning. INT32_MIN has no positive int32_t counterpart, so dropping its sign by plain
    // negation would overflow.
    const std::pair<const char*, std::string> pictures[] = {
        {"wide.bmp", BmpHeader(30000, 16)},   {"tall.bmp", BmpHeader(16, -30000)},
        {"flat.bmp", BmpHeader(16, 0)},       {"least.bmp", BmpHeader(INT32_MIN, INT32_MIN)},
        {"backwards.bmp", BmpHeader(-16, 16)}};
    // They land in the same folder as broken.rc, so the scripts can name them without a path.
    for (const auto& [name, bytes] : pictures) Write(name, bytes);

    auto path = Write("broken.rc", GetParam().script);
    auto result = platform::resources::CompileScript(path);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    const ScriptError& error = std::get<ScriptError>(result);
    // The script is named even when the trouble lies in a file it refers to, such as a missing
    // bitmap or an included folder.
    EXPECT_EQ(error.file, path.string());
    EXPECT_EQ(error.line, GetParam().line) << error.Text();
    EXPECT_THAT(error.message, ::testing::HasSubstr(GetParam().says));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrors,
    ::testing::Values(
        ErrorCase{"UnknownSymbol", "STRINGTABLE\nBEGIN\n  IDS_NOWHERE \"x\"\nEND\n", 3, "unknown symbol"},
        ErrorCase{"UnclosedText", "STRINGTABLE\nBEGIN\n\n  1 \"open\nEND\n", 4, "closing quote"},
        ErrorCase{"MissingEnd", "1 MENU\nBEGIN\n  MENUITEM \"A\", 1\n", 4, "END expected"},
        ErrorCase{"MissingFile", "// a picture\n\n7 BITMAP \"none.bmp\"\n", 3, "cannot open"},
        ErrorCase{"UnknownDialogItem", "1 DIALOG 0,0,1,1\nBEGIN\n  WIDGET \"x\", 1, 0,0,1,1\nEND\n", 3, "WIDGET"},
        ErrorCase{"BitmapOfAFolder", "\n7 BITMAP \"pictures\"\n", 2, "is a folder"},
        ErrorCase{"DataOfAFolder", "7 RCDATA \"pictures\"\n", 1, "is a folder"},
        ErrorCase{"IncludedFolder", "\n#include \"pictures\"\n", 2, "is a folder"},
        ErrorCase{"IconTooWide", "1 ICON \"wide.bmp\"\n", 1, "1 to 256 pixels"},
        ErrorCase{"CursorTooTall", "1 CURSOR \"tall.bmp\"\n", 1, "1 to 256 pixels"},
        ErrorCase{"IconOfNoHeight", "1 ICON \"flat.bmp\"\n", 1, "1 to 256 pixels"},
        ErrorCase{"IconOfTheLeastSides", "\n\n1 ICON \"least.bmp\"\n", 3, "1 to 256 pixels"},
        ErrorCase{"IconOfNegativeWidth", "1 ICON \"backwards.bmp\"\n", 1, "1 to 256 pixels"},
        ErrorCase{"SumPastTheLargest", "STRINGTABLE\nBEGIN\n  9223372036854775807+1, \"x\"\nEND\n", 3, "out of range"},
        ErrorCase{"DifferencePastTheLeast", "STRINGTABLE\nBEGIN\n  -9223372036854775807-2, \"x\"\nEND\n", 3,
                  "out of range"},
        ErrorCase{"NegatedLeast", "STRINGTABLE\nBEGIN\n  -(-9223372036854775807-1), \"x\"\nEND\n", 3, "out of range"},
        ErrorCase{"DeepParentheses", "STRINGTABLE\nBEGIN\n  " + Repeated("(", 100000) + "1" + Repeated(")", 100000) +
                      ", \"x\"\nEND\n", 3, "nested more than"},
        ErrorCase{"DeepSigns", "STRINGTABLE\nBEGIN\n  " + Repeated("-~", 50000) + "1, \"x\"\nEND\n", 3, "nested more than"},
        ErrorCase{"DeepPopups", "1 MENU\nBEGIN\n" + Repeated("POPUP \"p\"\nBEGIN\n", 10000), 2 * 257,
                  "nested more than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceScript, LoadLibraryFindsAnInstalledBundleAndFreeLibraryEndsItsResources)
{
    Install(Compile("STRINGTABLE\nBEGIN\n 1 \"one\"\nEND\n"), "Skin7.dll");

    HMODULE module = LoadLibraryA("skin7");  // ".dll" is added, case does not matter
    ASSERT_NE(module, nullptr);
    // A second load gives the same handle and adds a reference, which is why two FreeLibrary calls
    // are needed below.
    EXPECT_EQ(LoadLibraryA("SKIN7.DLL"), module);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(module, path, MAX_PATH), 0u);
    // The path keeps the spelling used at installation, not the one asked for.
    EXPECT_EQ(std::string(path), std::string(platform::kProgramFolder) + "\\Skin7.dll");
    HRSRC block = FindResourceA(module, MAKEINTRESOURCE(1), RT_STRING);
    ASSERT_NE(block, nullptr);
    // String 1 lies in block 1: a 2-byte count, 6 bytes for "one" and 15 empty entries of 2 bytes,
    // 38 in all.
    EXPECT_EQ(SizeofResource(module, block), 2u + 6u + 15u * 2u);
    // The number is a block, not a string id. Block 2 would hold strings 16 to 31, and the script
    // has none.
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(2), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCE(1), RT_STRING), nullptr) << "one reference is left";
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(1), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(ResourceScript, LoadLibraryTellsAMissingModuleFromAFileThatIsNoBundle)
{
    EXPECT_EQ(LoadLibraryA("Nowhere.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    std::filesystem::path text = m_machine.Root() / "Plain.dll";
    std::ofstream(text) << "MZ not a bundle";
    // Installing succeeds although the contents are no bundle; only the load reports it.
    ASSERT_TRUE(platform::resources::InstallBundle(text));
    EXPECT_EQ(LoadLibraryA("Plain.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
}

TEST_F(ResourceScript, TheProgramsOwnResourcesAreTheBundleUnderItsModuleFileName)
{
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string name = program;
    // If there were no backslash, rfind would give npos, and adding 1 wraps to 0, which keeps the
    // whole name.
    name = name.substr(name.rfind('\\') + 1);
    Install(Compile("STRINGTABLE\nBEGIN\n 5 \"mine\"\nEND\n"), name);

    EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCE(1), RT_STRING), nullptr);
    EXPECT_NE(FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(1), RT_STRING), nullptr);
    EXPECT_EQ(GetModuleHandleA(name.c_str()), GetModuleHandleA(nullptr));
}

TEST(ResourceBundles, ACutOrPaddedBundleIsRefused)
{
    Bundle bundle;
    bundle.resources[{{10, ""}, {1, ""}}] = {1, 2, 3};
    auto bytes = platform::resources::EncodeBundle(bundle);
    ASSERT_TRUE(platform::resources::DecodeBundle(bytes));
    // Tries each length from 0 to one byte short of the whole, so no prefix may pass for a smaller
    // bundle.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(platform::resources::DecodeBundle(std::span(bytes.data(), cut))) << "cut at " << cut;
    // One spare byte must be refused too: decoding has to use up its input exactly.
    bytes.push_back(0);
    EXPECT_FALSE(platform::resources::DecodeBundle(bytes));
}

}  // namespace
