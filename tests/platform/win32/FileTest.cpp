#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public testing_support::MachineTest {
protected:
    static fs::path Host(const char* windowsPath) { return platform::TranslatePath(windowsPath).path; }

    static void WriteHost(const char* windowsPath, const std::string& bytes)
    {
        fs::create_directories(Host(windowsPath).parent_path());
        std::ofstream(Host(windowsPath), std::ios::binary) << bytes;
    }

    static std::string ReadHost(const char* windowsPath)
    {
        std::ifstream in(Host(windowsPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static HANDLE Open(const char* path, DWORD access, DWORD share, DWORD disposition)
    {
        return CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

TEST_F(FileTest, CreateDispositionsFollowWindows)
{
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD lastError;
        const char* contentAfter;  // null: no file
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    const char* path = "C:\\Data\\File.bin";
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << test.disposition
                                        << (test.exists ? " existing" : " missing"));
        fs::remove_all(Host("C:\\Data"));
        CreateDirectoryA("C:\\Data", nullptr);
        if (test.exists) WriteHost(path, "old");
        SetLastError(12345);
        HANDLE file = Open("c:\\data\\FILE.BIN", GENERIC_READ | GENERIC_WRITE, 0, test.disposition);
        EXPECT_EQ(test.opens, file != INVALID_HANDLE_VALUE);
        EXPECT_EQ(test.lastError, GetLastError());
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        if (test.contentAfter) {
            EXPECT_EQ(test.contentAfter, ReadHost(path));
        } else {
            EXPECT_FALSE(fs::exists(Host(path)));
        }
    }

    SetLastError(0);
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\NoFolder\\f.bin", GENERIC_WRITE, 0, CREATE_ALWAYS));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    // A folder opens only for backup semantics.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\Windows", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST_F(FileTest, ReadWriteAndPositionsBehaveAsOnWindows)
{
    HANDLE file = Open("C:\\f.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(10u, done);

    EXPECT_EQ(4u, SetFilePointer(file, -6, nullptr, FILE_END));
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(6u, done);
    EXPECT_STREQ("456789", buffer);
    // At the end a read succeeds with nothing read.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(0u, done);

    SetLastError(0);
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(file, -11, nullptr, FILE_END));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NEGATIVE_SEEK), GetLastError());
    EXPECT_EQ(10u, SetFilePointer(file, 0, nullptr, FILE_CURRENT));  // unchanged by the failure

    // Past the end, a write leaves a gap of zeros.
    LONG high = 0;
    EXPECT_EQ(12u, SetFilePointer(file, 12, &high, FILE_BEGIN));
    ASSERT_TRUE(WriteFile(file, "X", 1, &done, nullptr));
    DWORD sizeHigh = 7;
    EXPECT_EQ(13u, GetFileSize(file, &sizeHigh));
    EXPECT_EQ(0u, sizeHigh);

    LARGE_INTEGER position{};
    position.QuadPart = 3;
    ASSERT_TRUE(SetFilePointerEx(file, position, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(3, size.QuadPart);

    // An OVERLAPPED on a synchronous handle reads at its offset.
    OVERLAPPED at{};
    at.Offset = 1;
    ASSERT_TRUE(ReadFile(file, buffer, 2, &done, &at));
    EXPECT_EQ(std::string("12"), std::string(buffer, done));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(std::string("012"), ReadHost("C:\\f.bin"));

    HANDLE reader = Open("C:\\f.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    CloseHandle(reader);
    EXPECT_FALSE(ReadFile(reader, buffer, 1, &done, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(FileTest, SharingModesAreEnforcedWithinTheProcess)
{
    WriteHost("C:\\shared.bin", "data");
    HANDLE exclusive = Open("C:\\shared.bin", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, exclusive);
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\SHARED.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    EXPECT_FALSE(DeleteFileA("C:\\shared.bin"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    CloseHandle(exclusive);

    HANDLE reader = Open("C:\\shared.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE another = Open("C:\\shared.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, another);
    // A writer needs every holder to share writing.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\shared.bin", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
    CloseHandle(reader);
    CloseHandle(another);
    EXPECT_TRUE(DeleteFileA("C:\\shared.bin"));
}

TEST_F(FileTest, ReadOnlyFilesResistWritesAndDeletion)
{
    WriteHost("C:\\ro.txt", "keep");
    ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY), GetFileAttributesA("C:\\ro.txt"));
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\ro.txt", GENERIC_WRITE, 0, OPEN_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("C:\\ro.txt", GENERIC_READ, 0, CREATE_ALWAYS));
    EXPECT_FALSE(DeleteFileA("C:\\ro.txt"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ("keep", ReadHost("C:\\ro.txt"));

    ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA("C:\\ro.txt"));
    EXPECT_TRUE(DeleteFileA("C:\\ro.txt"));
}

TEST_F(FileTest, FoldersAndAttributes)
{
    EXPECT_TRUE(CreateDirectoryA("C:\\Video", nullptr));
    EXPECT_FALSE(CreateDirectoryA("c:\\VIDEO", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_FALSE(CreateDirectoryA("C:\\Missing\\Sub", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());

    WriteHost("C:\\Video\\clip.mpg", "mpeg");
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA("C:\\video\\"));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA("C:\\video\\CLIP.mpg"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\video\\clip.mpg\\"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\video\\none.mpg"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\nofolder\\none.mpg"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA("C:\\Video\\clip.mpg", GetFileExInfoStandard, &data));
    EXPECT_EQ(4u, data.nFileSizeLow);
    EXPECT_NE(0u, data.ftLastWriteTime.dwHighDateTime);

    EXPECT_FALSE(RemoveDirectoryA("C:\\Video"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
    EXPECT_FALSE(RemoveDirectoryA("C:\\Video\\clip.mpg"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), GetLastError());
    EXPECT_FALSE(DeleteFileA("C:\\Video"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_TRUE(DeleteFileA("C:\\Video\\clip.mpg"));
    EXPECT_TRUE(RemoveDirectoryA("C:\\Video"));
    // A drive's root is never removed, even when empty.
    ASSERT_TRUE(platform::AddDrive('E'));
    EXPECT_FALSE(RemoveDirectoryA("E:\\"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("E:\\"));
}

TEST_F(FileTest, MoveAndCopyKeepOrReplaceTargetsAsAsked)
{
    WriteHost("C:\\a.txt", "first");
    WriteHost("C:\\b.txt", "second");
    EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\B.TXT"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_FALSE(CopyFileA("C:\\a.txt", "C:\\b.txt", TRUE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
    EXPECT_EQ("second", ReadHost("C:\\b.txt"));

    ASSERT_TRUE(CopyFileA("C:\\a.txt", "C:\\b.txt", FALSE));
    EXPECT_EQ("first", ReadHost("C:\\b.txt"));
    ASSERT_TRUE(MoveFileExA("C:\\b.txt", "C:\\a.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\b.txt"));

    // A move that changes only the case renames the entry.
    ASSERT_TRUE(MoveFileA("C:\\a.txt", "C:\\A.TXT"));
    EXPECT_TRUE(fs::exists(Host("C:\\") / "A.TXT"));
    EXPECT_FALSE(fs::exists(Host("C:\\") / "a.txt"));

    ASSERT_TRUE(CreateDirectoryA("C:\\Folder", nullptr));
    ASSERT_TRUE(MoveFileA("C:\\A.TXT", "C:\\folder\\moved.txt"));
    ASSERT_TRUE(MoveFileA("C:\\Folder", "C:\\Renamed"));
    EXPECT_EQ("first", ReadHost("C:\\Renamed\\moved.txt"));

    EXPECT_FALSE(CopyFileA("C:\\none.txt", "C:\\x.txt", FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

class FindTest : public FileTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"Alpha.TXT", "beta.txt", "gamma.ini", "noext"})
            WriteHost((std::string("C:\\List\\") + name).c_str(), "12345");
        CreateDirectoryA("C:\\List\\Sub", nullptr);
    }

    static std::vector<std::string> Names(const char* pattern, DWORD* error = nullptr)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(pattern, &data);
        if (search == INVALID_HANDLE_VALUE) {
            if (error) *error = GetLastError();
            return names;
        }
        do names.push_back(data.cFileName);
        while (FindNextFileA(search, &data));
        EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
        EXPECT_TRUE(FindClose(search));
        return names;
    }
};

TEST_F(FindTest, WildcardsMatchWithoutCaseInAStableOrder)
{
    using Names_ = std::vector<std::string>;
    struct Case {
        const char* pattern;
        Names_ names;
    } cases[] = {
        {"C:\\List\\*.txt", {"Alpha.TXT", "beta.txt"}},
        {"C:\\List\\*", {".", "..", "Alpha.TXT", "beta.txt", "gamma.ini", "noext", "Sub"}},
        {"c:\\list\\*.*", {".", "..", "Alpha.TXT", "beta.txt", "gamma.ini", "noext", "Sub"}},
        {"C:\\List\\?ETA.*", {"beta.txt"}},
        {"C:\\List\\a*", {"Alpha.TXT"}},
        {"C:\\List\\noext.*", {"noext"}},
        {"C:\\List\\GAMMA.INI", {"gamma.ini"}},
        {"C:\\List\\g?mma.i?i", {"gamma.ini"}},
        {"C:\\List", {"List"}},
    };
    for (const Case& test : cases) EXPECT_EQ(test.names, Names(test.pattern)) << test.pattern;

    DWORD error = 0;
    EXPECT_TRUE(Names("C:\\List\\*.bmp", &error).empty());
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
    EXPECT_TRUE(Names("C:\\NoList\\*.*", &error).empty());
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), error);
}

TEST_F(FindTest, RecordsCarryAttributesAndSizes)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA("C:\\List\\s*", &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    EXPECT_STREQ("Sub", data.cFileName);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), data.dwFileAttributes);
    FindClose(search);

    search = FindFirstFileA("C:\\List\\beta.txt", &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    EXPECT_EQ(5u, data.nFileSizeLow);
    EXPECT_EQ(0u, data.nFileSizeHigh);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), data.dwFileAttributes);
    EXPECT_STREQ("", data.cAlternateFileName);
    FindClose(search);
}

TEST_F(FindTest, EmptyFolderStillListsItsDotsButADriveRootDoesNot)
{
    EXPECT_EQ((std::vector<std::string>{".", ".."}), Names("C:\\List\\Sub\\*.*"));
    std::vector<std::string> root = Names("C:\\*");
    EXPECT_EQ((std::vector<std::string>{"List", "Program Files", "Windows"}), root);
}

}  // namespace
