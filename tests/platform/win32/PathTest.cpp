#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "TestMachine.h"
#include "platform/machine.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

class PathTest : public testing_support::MachineTest {
protected:
    fs::path DriveC() const { return m_machine.Root() / "drives" / "C"; }

    static void Touch(const fs::path& host)
    {
        fs::create_directories(host.parent_path());
        std::ofstream(host) << "x";
    }
};

TEST_F(PathTest, ExistingNamesAreFoundWithoutCaseAndMissingOnesKeepTheirSpelling)
{
    fs::path ini = DriveC() / "Program Files" / "Orvane" / "Tavrin" / "x.ini";
    Touch(ini);

    platform::HostPath found = platform::TranslatePath("c:\\program files\\ORVANE\\tavrin\\X.INI");
    ASSERT_TRUE(found);
    EXPECT_EQ(ini, found.path);
    EXPECT_EQ('C', found.drive);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:/PROGRAM FILES/orvane/TAVRIN/x.ini"));

    // Below the first missing component the caller's spelling is kept.
    EXPECT_EQ(DriveC() / "Windows" / "NoSuch" / "Leaf.TXT",
              platform::TranslatePath("c:\\WINDOWS\\NoSuch\\Leaf.TXT").path);
}

TEST_F(PathTest, LinuxPathsPassThroughAndBadPathsAreRefused)
{
    platform::HostPath linux = platform::TranslatePath("/tmp/some/Where.txt");
    ASSERT_TRUE(linux);
    EXPECT_EQ(fs::path("/tmp/some/Where.txt"), linux.path);
    EXPECT_EQ(0, linux.drive);

    // A Linux path into a drive folder still belongs to its drive.
    EXPECT_EQ('C', platform::TranslatePath((DriveC() / "Windows").string()).drive);

    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), platform::TranslatePath("C:\\a*b.txt").error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), platform::TranslatePath("C:\\dir\\a:b").error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), platform::TranslatePath("Q:\\file.txt").error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_PATHNAME), platform::TranslatePath("\\\\server\\share\\f").error);
}

TEST_F(PathTest, FullPathsResolveAgainstTheCurrentDirectory)
{
    char folder[MAX_PATH];
    ASSERT_EQ(strlen(platform::kProgramFolder), GetCurrentDirectoryA(MAX_PATH, folder));
    EXPECT_STREQ(platform::kProgramFolder, folder);

    struct Case {
        const char* path;
        const char* full;
    } cases[] = {
        {"a.txt", "C:\\Program Files\\Orvane\\Tavrin\\a.txt"},
        {"..\\Update\\u.exe", "C:\\Program Files\\Orvane\\Update\\u.exe"},
        {"\\Windows\\", "C:\\Windows\\"},
        {"C:/Windows/./System32/../win.ini", "C:\\Windows\\win.ini"},
        {"C:", "C:\\Program Files\\Orvane\\Tavrin"},
        {"C:rel", "C:\\Program Files\\Orvane\\Tavrin\\rel"},
        {"D:data", "D:\\data"},
        {"C:\\..\\..", "C:\\"},
        {"/tmp/x", "/tmp/x"},
    };
    for (const Case& test : cases) {
        char full[MAX_PATH];
        char* filePart = nullptr;
        DWORD length = GetFullPathNameA(test.path, MAX_PATH, full, &filePart);
        EXPECT_EQ(strlen(test.full), length) << test.path;
        EXPECT_STREQ(test.full, full) << test.path;
    }

    char full[MAX_PATH];
    char* filePart = nullptr;
    GetFullPathNameA("sub\\name.ext", MAX_PATH, full, &filePart);
    EXPECT_STREQ("name.ext", filePart);
    GetFullPathNameA("sub\\", MAX_PATH, full, &filePart);
    EXPECT_EQ(nullptr, filePart);
    // Too small: nothing copied, the size with the terminator returned.
    char tiny[4] = "abc";
    EXPECT_EQ(strlen("C:\\Windows") + 1, GetFullPathNameA("C:\\Windows", sizeof tiny, tiny, nullptr));
    EXPECT_STREQ("abc", tiny);
}

TEST_F(PathTest, RelativePathsFollowSetCurrentDirectory)
{
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\windows\\system32"));
    HANDLE file = CreateFileA("..\\rel.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    EXPECT_TRUE(fs::exists(DriveC() / "Windows" / "rel.txt"));

    // The folder keeps the caller's spelling, without a trailing backslash.
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    EXPECT_STREQ("c:\\windows\\system32", folder);
    ASSERT_TRUE(SetCurrentDirectoryA("\\"));
    GetCurrentDirectoryA(MAX_PATH, folder);
    EXPECT_STREQ("c:\\", folder);

    // A Linux path inside a drive folder becomes its Windows path.
    ASSERT_TRUE(SetCurrentDirectoryA((DriveC() / "Windows").c_str()));
    GetCurrentDirectoryA(MAX_PATH, folder);
    EXPECT_STREQ("C:\\Windows", folder);

    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\Windows\\Missing"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\Windows\\rel.txt"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), GetLastError());
    GetCurrentDirectoryA(MAX_PATH, folder);
    EXPECT_STREQ("C:\\Windows", folder);
}

TEST_F(PathTest, EveryMachineStartsInTheProgramFolder)
{
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Windows"));
    testing_support::TestMachine another;
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    EXPECT_STREQ(platform::kProgramFolder, folder);
}

TEST_F(PathTest, ReverseTranslationGivesTheWindowsPath)
{
    EXPECT_EQ("C:\\Program Files\\Orvane", platform::WindowsPathOf(DriveC() / "Program Files" / "Orvane"));
    EXPECT_EQ("C:\\", platform::WindowsPathOf(DriveC()));
    EXPECT_EQ("/usr/bin", platform::WindowsPathOf("/usr/bin"));
}

TEST_F(PathTest, ModuleFileIsTheProgramInItsFolder)
{
    char path[MAX_PATH];
    std::string expected = std::string(platform::kProgramFolder) + "\\platform_win32_tests.exe";
    ASSERT_EQ(expected.size(), GetModuleFileNameA(nullptr, path, MAX_PATH));
    EXPECT_EQ(expected, path);

    // Truncated but terminated, and the buffer size returned.
    char small[8];
    SetLastError(0);
    EXPECT_EQ(sizeof small, GetModuleFileNameA(nullptr, small, sizeof small));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(expected.substr(0, 7), small);

    platform::SetModuleFile(nullptr, "C:\\Program Files\\Orvane\\Tavrin\\Nimbrel.exe");
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    EXPECT_STREQ("C:\\Program Files\\Orvane\\Tavrin\\Nimbrel.exe", path);
    platform::SetModuleFile(nullptr, "");
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    EXPECT_EQ(expected, path);

    EXPECT_EQ(0u, GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), path, MAX_PATH));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
}

TEST_F(PathTest, ShortPathOfAnExistingPathOf83NamesIsThePathItself)
{
    char shortPath[MAX_PATH];
    const char* longPath = "c:\\windows\\system32";
    EXPECT_EQ(strlen(longPath), GetShortPathNameA(longPath, shortPath, MAX_PATH));
    EXPECT_STREQ(longPath, shortPath);

    SetLastError(0);
    EXPECT_EQ(0u, GetShortPathNameA("C:\\Program Files\\Orvane\\Tavrin\\Nimbrel.exe", shortPath, MAX_PATH));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(0u, GetShortPathNameA("C:\\NoFolder\\Nimbrel.exe", shortPath, MAX_PATH));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
}

TEST_F(PathTest, SystemFoldersAndTemporaryFiles)
{
    char folder[MAX_PATH];
    EXPECT_EQ(strlen("C:\\Windows"), GetWindowsDirectoryA(folder, MAX_PATH));
    EXPECT_STREQ("C:\\Windows", folder);
    EXPECT_EQ(strlen("C:\\Windows") + 1, GetWindowsDirectoryA(folder, 5));
    GetSystemDirectoryA(folder, MAX_PATH);
    EXPECT_STREQ("C:\\Windows\\System32", folder);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA(folder));

    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    EXPECT_STREQ("C:\\Windows\\Temp\\", temp);
    char first[MAX_PATH], second[MAX_PATH];
    UINT number = GetTempFileNameA(temp, "RecBackup", 0, first);
    ASSERT_NE(0u, number);
    ASSERT_NE(0u, GetTempFileNameA(temp, "RecBackup", 0, second));
    EXPECT_STRNE(first, second);
    EXPECT_EQ(0, strncmp(first, "C:\\Windows\\Temp\\Rec", 19)) << first;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(first));

    // A given number names the file without making it.
    EXPECT_EQ(0xABCu, GetTempFileNameA("C:\\Windows\\Temp", "tv", 0xABC, first));
    EXPECT_STREQ("C:\\Windows\\Temp\\tvABC.TMP", first);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(first));
    EXPECT_EQ(0u, GetTempFileNameA("C:\\Missing", "tv", 0, first));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), GetLastError());
}

}  // namespace
