#include <gtest/gtest.h>

#include <direct.h>
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/paths.h"

namespace {

class CrtFileTest : public testing_support::MachineTest {
protected:
    static void WriteHost(const char* windowsPath, const std::string& bytes)
    {
        std::ofstream(platform::TranslatePath(windowsPath).path, std::ios::binary) << bytes;
    }

    static std::string ReadHost(const char* windowsPath)
    {
        std::ifstream in(platform::TranslatePath(windowsPath).path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(CrtFileTest, TextStreamsWriteCrLfAndReadBothLineEnds)
{
    FILE* out = _fsopen("C:\\Windows\\profiles.txt", "w", _SH_DENYNO);
    ASSERT_NE(nullptr, out);
    fputs("Mode = DVD\n", out);
    fprintf(out, "bitrate=%d\n", 6000);
    fputs("lone\rcr", out);
    ASSERT_EQ(0, fclose(out));
    EXPECT_EQ("Mode = DVD\r\nbitrate=6000\r\nlone\rcr", ReadHost("C:\\Windows\\profiles.txt"));

    WriteHost("C:\\Windows\\mixed.txt", "first\r\nsecond\nthird\r");
    FILE* in = _fsopen("c:\\windows\\MIXED.TXT", "rt", _SH_DENYNO);
    ASSERT_NE(nullptr, in);
    char line[1000];
    ASSERT_NE(nullptr, fgets(line, sizeof line, in));
    EXPECT_STREQ("first\n", line);
    // Positions are the file's own: the CR counts.
    EXPECT_EQ(7, ftell(in));
    ASSERT_NE(nullptr, fgets(line, sizeof line, in));
    EXPECT_STREQ("second\n", line);
    ASSERT_NE(nullptr, fgets(line, sizeof line, in));
    EXPECT_STREQ("third\r", line);
    EXPECT_EQ(nullptr, fgets(line, sizeof line, in));
    EXPECT_TRUE(feof(in));
    ASSERT_EQ(0, fseek(in, 7, SEEK_SET));
    ASSERT_NE(nullptr, fgets(line, sizeof line, in));
    EXPECT_STREQ("second\n", line);
    fclose(in);

    FILE* binary = _fsopen("C:\\Windows\\mixed.txt", "rb", _SH_DENYNO);
    ASSERT_NE(nullptr, binary);
    char raw[32] = {};
    EXPECT_EQ(20u, fread(raw, 1, sizeof raw, binary));
    EXPECT_EQ(std::string("first\r\nsecond\nthird\r"), std::string(raw, 20));
    fclose(binary);
}

TEST_F(CrtFileTest, AppendAndUpdateModes)
{
    WriteHost("C:\\log.txt", "one\r\n");
    FILE* log = _fsopen("C:\\log.txt", "a", _SH_DENYNO);
    ASSERT_NE(nullptr, log);
    fputs("two\n", log);
    fclose(log);
    EXPECT_EQ("one\r\ntwo\r\n", ReadHost("C:\\log.txt"));

    FILE* update = _fsopen("C:\\log.txt", "r+b", _SH_DENYNO);
    ASSERT_NE(nullptr, update);
    EXPECT_EQ('o', fgetc(update));
    ASSERT_EQ(0, fseek(update, 0, SEEK_CUR));
    fputs("NE", update);
    fclose(update);
    EXPECT_EQ("oNE\r\ntwo\r\n", ReadHost("C:\\log.txt"));
}

TEST_F(CrtFileTest, OpenFailuresSetErrnoAndSharingApplies)
{
    errno = 0;
    EXPECT_EQ(nullptr, _fsopen("C:\\missing.txt", "r", _SH_DENYNO));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(nullptr, _fsopen("C:\\x.txt", "q", _SH_DENYNO));
    EXPECT_EQ(EINVAL, errno);

    FILE* locked = _fsopen("C:\\locked.txt", "w", _SH_DENYRW);
    ASSERT_NE(nullptr, locked);
    HANDLE file = CreateFileA("C:\\locked.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    EXPECT_EQ(nullptr, _fsopen("C:\\locked.txt", "r", _SH_DENYNO));
    EXPECT_EQ(EACCES, errno);
    fclose(locked);
    FILE* reader = _fsopen("C:\\locked.txt", "r", _SH_DENYNO);
    EXPECT_NE(nullptr, reader);
    fclose(reader);
}

TEST_F(CrtFileTest, StreamWritesStopAtTheQuotaWithoutWritingPart)
{
    platform::DriveSettings settings;
    settings.quotaBytes = 100;
    ASSERT_TRUE(platform::AddDrive('D', settings));
    FILE* out = _fsopen("D:\\dump.txt", "wb", _SH_DENYNO);
    ASSERT_NE(nullptr, out);
    std::string fits(90, 'a'), tooMuch(20, 'b');
    EXPECT_EQ(90u, fwrite(fits.data(), 1, fits.size(), out));
    errno = 0;
    EXPECT_EQ(0u, fwrite(tooMuch.data(), 1, tooMuch.size(), out));
    EXPECT_TRUE(ferror(out));
    EXPECT_EQ(ENOSPC, errno);
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), GetLastError());
    fclose(out);
    EXPECT_EQ(fits, ReadHost("D:\\dump.txt"));

    // In text mode the line ends added count too.
    FILE* text = _fsopen("D:\\dump.txt", "w", _SH_DENYNO);
    ASSERT_NE(nullptr, text);
    EXPECT_GE(fputs(std::string(50, '\n').c_str(), text), 0);
    EXPECT_LT(fputs(std::string(50, '\n').c_str(), text), 0);
    fclose(text);
    EXPECT_EQ(100u, ReadHost("D:\\dump.txt").size());
}

TEST_F(CrtFileTest, AccessAndFolderCalls)
{
    WriteHost("C:\\Windows\\video_profiles.txt", "1");
    EXPECT_EQ(0, _access("C:\\WINDOWS/Video_Profiles.txt", 0));
    EXPECT_EQ(0, _access("C:\\Windows\\video_profiles.txt", 6));
    ASSERT_TRUE(SetFileAttributesA("C:\\Windows\\video_profiles.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(0, _access("C:\\Windows\\video_profiles.txt", 4));
    EXPECT_EQ(-1, _access("C:\\Windows\\video_profiles.txt", 2));
    EXPECT_EQ(EACCES, errno);
    EXPECT_EQ(-1, _access("C:\\Windows\\none.txt", 0));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(-1, _access("C:\\Windows", 1));
    EXPECT_EQ(EINVAL, errno);

    EXPECT_EQ(0, _mkdir("C:\\Snap"));
    EXPECT_EQ(-1, _mkdir("C:\\snap"));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_EQ(-1, _mkdir("C:\\None\\Snap"));
    EXPECT_EQ(ENOENT, errno);

    ASSERT_EQ(0, _chdir("c:\\snap"));
    char folder[MAX_PATH];
    ASSERT_NE(nullptr, _getcwd(folder, sizeof folder));
    EXPECT_STREQ("c:\\snap", folder);
    EXPECT_EQ(nullptr, _getcwd(folder, 4));
    EXPECT_EQ(ERANGE, errno);
    char* allocated = _getcwd(nullptr, 0);
    ASSERT_NE(nullptr, allocated);
    EXPECT_STREQ("c:\\snap", allocated);
    std::free(allocated);
    FILE* relative = _fsopen("shot.bmp", "wb", _SH_DENYNO);
    ASSERT_NE(nullptr, relative);
    fclose(relative);

    EXPECT_EQ(-1, _rmdir("C:\\Snap"));
    EXPECT_EQ(ENOTEMPTY, errno);
    ASSERT_TRUE(DeleteFileA("shot.bmp"));
    EXPECT_EQ(0, _rmdir("C:\\Snap"));
    EXPECT_EQ(-1, _chdir("C:\\Snap"));
    EXPECT_EQ(ENOENT, errno);
}

}  // namespace
