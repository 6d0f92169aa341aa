// 8.3 aliases: GetShortPathNameA gives a form without spaces or long names,
// and every path call takes that form for the same file.
#include <gtest/gtest.h>

#include <share.h>
#include <stdio.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace {

class ShortPathTest : public testing_support::MachineTest {
protected:
    fs::path DriveC() const { return m_machine.Root() / "drives" / "C"; }

    // Makes the file C:\<below> holding its own name, so that reading it
    // back shows which file a path reached.
    void MakeFile(const std::string& below) const
    {
        std::string hostBelow = below;
        std::replace(hostBelow.begin(), hostBelow.end(), '\\', '/');
        fs::path host = DriveC() / hostBelow;
        fs::create_directories(host.parent_path());
        std::ofstream(host) << below;
    }

    // The short form, or "" when GetShortPathNameA fails.
    static std::string ShortPathOf(const std::string& path)
    {
        char buffer[MAX_PATH] = {};
        DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
        return length && length < MAX_PATH ? std::string(buffer, length) : std::string();
    }

    // The contents of the file at `path` read through CreateFileA, or "" when
    // it cannot be opened.
    static std::string Read(const std::string& path)
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        char bytes[256];
        DWORD got = 0;
        BOOL read = ReadFile(file, bytes, sizeof bytes, &got, nullptr);
        CloseHandle(file);
        return read ? std::string(bytes, got) : std::string();
    }
};

TEST_F(ShortPathTest, TheProgramFolderHasAShortFormWithoutSpaces)
{
    MakeFile("Program Files\\Orvane\\Tavrin\\Nimbrel.exe");
    EXPECT_EQ(ShortPathOf(platform::kProgramFolder), "C:\\PROGRA~1\\Orvane\\Tavrin");
    std::string program = ShortPathOf(std::string(platform::kProgramFolder) + "\\Nimbrel.exe");
    EXPECT_EQ(program, "C:\\PROGRA~1\\Orvane\\Tavrin\\Nimbrel.exe");
    EXPECT_EQ(Read(program), "Program Files\\Orvane\\Tavrin\\Nimbrel.exe");
    // The same at every call.
    EXPECT_EQ(ShortPathOf("c:/program files/orvane"), "c:/PROGRA~1/orvane");
    EXPECT_EQ(ShortPathOf("C:\\Program Files"), "C:\\PROGRA~1");
}

struct AliasCase {
    const char* longName;
    const char* alias;
};

class AliasOfALongName : public ShortPathTest, public ::testing::WithParamInterface<AliasCase> {};

TEST_P(AliasOfALongName, IsFormedByTheRuleAndOpensTheFile)
{
    std::string name = GetParam().longName;
    MakeFile("Test\\" + name);
    std::string shortPath = ShortPathOf("C:\\Test\\" + name);
    EXPECT_EQ(shortPath, std::string("C:\\Test\\") + GetParam().alias);
    EXPECT_EQ(Read(shortPath), "Test\\" + name);
}

std::string ReadableName(const ::testing::TestParamInfo<AliasCase>& info)
{
    std::string name;
    for (const char* c = info.param.longName; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, AliasOfALongName,
    ::testing::Values(AliasCase{"A long filename.txt", "ALONGF~1.TXT"},  // too long, with spaces
                      AliasCase{"A file.doc", "AFILE~1.DOC"},             // short enough but with a space
                      AliasCase{"lowercase", "LOWERC~1"},                 // nine characters
                      AliasCase{"alain.knaff", "ALAIN~1.KNA"},            // extension too long
                      AliasCase{"my.video.file.mpeg", "MYVIDE~1.MPE"},    // two periods
                      AliasCase{"Rec.2024.ts", "REC202~1.TS"},            // two periods, short parts
                      AliasCase{"This is a really long filename.123.456.789.", "THISIS~1.789"},
                      AliasCase{".profile", "PROFIL~1"},                // a leading period starts no extension
                      AliasCase{"hot+cold", "HOT_CO~1"},                // + , ; = [ ] become '_'
                      AliasCase{"[News] 1.avi", "_NEWS_~1.AVI"},
                      AliasCase{"Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e.txt", "CR_MEB~1.TXT"}),  // one '_' per character
    ReadableName);

TEST_F(ShortPathTest, An83NameIsItsOwnAliasAsTheCallerWroteIt)
{
    for (const char* name : {"TVParam.ini", "Tavrin", "A_FILE.DOC", "x.y", "{ID}~1.$$$"}) {
        MakeFile(std::string("Test\\") + name);
        std::string path = std::string("C:\\Test\\") + name;
        EXPECT_EQ(ShortPathOf(path), path);
    }
    EXPECT_EQ(ShortPathOf("c:\\test\\tvparam.ini"), "c:\\test\\tvparam.ini");
}

TEST_F(ShortPathTest, LongNamesSharingAPrefixAreNumberedInTheOrderOfTheirNames)
{
    // Made in the reverse order: the numbers follow the names, not the making.
    MakeFile("Test\\Recordings 2025.mpg");
    MakeFile("Test\\recordings 2024.mpg");
    MakeFile("Test\\Recordings 2024 extra.mpg");
    MakeFile("Test\\Recordings.2024");  // another extension: a number of its own

    std::vector<std::string> aliases;
    for (const char* name : {"recordings 2024.mpg", "Recordings 2024 extra.mpg", "Recordings 2025.mpg"})
        aliases.push_back(ShortPathOf(std::string("C:\\Test\\") + name));
    EXPECT_EQ(aliases, (std::vector<std::string>{"C:\\Test\\RECORD~2.MPG", "C:\\Test\\RECORD~1.MPG",
                                                  "C:\\Test\\RECORD~3.MPG"}));
    EXPECT_EQ(ShortPathOf("C:\\Test\\Recordings.2024"), "C:\\Test\\RECORD~1.202");

    EXPECT_EQ(Read("C:\\Test\\RECORD~1.MPG"), "Test\\Recordings 2024 extra.mpg");
    EXPECT_EQ(Read("c:\\test\\record~2.mpg"), "Test\\recordings 2024.mpg");
    EXPECT_EQ(Read("C:\\Test\\RECORD~3.MPG"), "Test\\Recordings 2025.mpg");
    EXPECT_EQ(Read("C:\\Test\\RECORD~1.202"), "Test\\Recordings.2024");
    EXPECT_EQ(ShortPathOf("C:\\Test\\Recordings 2024 extra.mpg"), "C:\\Test\\RECORD~1.MPG");
}

TEST_F(ShortPathTest, FromTheTenthAliasOnTheNumberTakesMoreOfTheName)
{
    for (char digit = '0'; digit <= '9'; ++digit) MakeFile(std::string("Test\\Channel list ") + digit);
    EXPECT_EQ(ShortPathOf("C:\\Test\\Channel list 8"), "C:\\Test\\CHANNE~9");
    EXPECT_EQ(ShortPathOf("C:\\Test\\Channel list 9"), "C:\\Test\\CHANN~10");
    EXPECT_EQ(Read("C:\\Test\\CHANN~10"), "Test\\Channel list 9");
}

TEST_F(ShortPathTest, AnAliasNeverTakesTheNameOfARealEntry)
{
    MakeFile("PROGRA~1");
    EXPECT_EQ(ShortPathOf(platform::kProgramFolder), "C:\\PROGRA~2\\Orvane\\Tavrin");
    EXPECT_EQ(Read("C:\\progra~1"), "PROGRA~1");
    EXPECT_EQ(GetFileAttributesA("C:\\PROGRA~2\\Orvane"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(ShortPathTest, EveryPathCallTakesTheAlias)
{
    MakeFile("Program Files\\Orvane\\Tavrin\\TVParam.ini");

    FILE* stream = _fsopen("c:\\progra~1\\orvane\\tavrin\\tvparam.ini", "rt", _SH_DENYNO);
    ASSERT_NE(stream, nullptr);
    char line[64] = {};
    EXPECT_NE(fgets(line, sizeof line, stream), nullptr);
    fclose(stream);
    EXPECT_STREQ(line, "Program Files\\Orvane\\Tavrin\\TVParam.ini");

    // A new file made through the alias lands in the long folder.
    HANDLE file = CreateFileA("C:\\PROGRA~1\\Orvane\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(fs::exists(DriveC() / "Program Files" / "Orvane" / "new.txt"));

    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA("C:\\PROGRA~1\\Orvane\\Tavrin\\*.ini", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_STREQ(found.cFileName, "TVParam.ini");

    ASSERT_TRUE(SetCurrentDirectoryA("C:\\PROGRA~1"));
    EXPECT_EQ(Read("Orvane\\Tavrin\\TVParam.ini"), "Program Files\\Orvane\\Tavrin\\TVParam.ini");
}

TEST_F(ShortPathTest, MissingPathsAndAliasesOfNothing)
{
    SetLastError(0);
    EXPECT_EQ(ShortPathOf("C:\\Program Files\\Orvane\\Tavrin\\Missing file.exe"), "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA("C:\\PROGRA~2"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\NOSUCH~1\\file.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(ShortPathTest, RelativePathsStayRelativeAndBuffersFollowTheProtocol)
{
    // The current directory starts at the program folder.
    EXPECT_EQ(ShortPathOf("..\\..\\..\\Program Files\\.\\Orvane"), "..\\..\\..\\PROGRA~1\\.\\Orvane");

    char buffer[MAX_PATH] = "C:\\Program Files\\Orvane";
    std::string expected = "C:\\PROGRA~1\\Orvane";
    EXPECT_EQ(GetShortPathNameA(buffer, buffer, 5), expected.size() + 1);
    EXPECT_STREQ(buffer, "C:\\Program Files\\Orvane");
    // The same buffer may hold the long path and receive the short one.
    EXPECT_EQ(GetShortPathNameA(buffer, buffer, MAX_PATH), expected.size());
    EXPECT_EQ(buffer, expected);
}

}  // namespace
