#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/paths.h"

namespace {

using DriveTest = testing_support::MachineTest;

std::string ReadHost(const char* windowsPath)
{
    std::ifstream in(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

DWORD WriteBytes(HANDLE file, size_t count, char fill)
{
    std::string bytes(count, fill);
    DWORD done = 12345;
    SetLastError(0);
    return WriteFile(file, bytes.data(), static_cast<DWORD>(count), &done, nullptr) ? ERROR_SUCCESS : GetLastError();
}

TEST_F(DriveTest, AFreshMachineHasDriveCOnly)
{
    EXPECT_EQ(1u << ('C' - 'A'), GetLogicalDrives());
    char roots[16];
    ASSERT_EQ(4u, GetLogicalDriveStringsA(sizeof roots, roots));
    EXPECT_EQ(0, memcmp("C:\\\0", roots, 5));
    EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), GetDriveTypeA("C:\\"));
    EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), GetDriveTypeA(nullptr));  // the current directory's drive
    EXPECT_EQ(static_cast<UINT>(DRIVE_NO_ROOT_DIR), GetDriveTypeA("D:\\"));
    EXPECT_EQ(static_cast<UINT>(DRIVE_NO_ROOT_DIR), GetDriveTypeA("C:\\Windows\\"));

    // Without a quota the space is the host file system's.
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\Windows", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceExA("C:\\Missing\\", &available, &total, &free));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_FALSE(GetDiskFreeSpaceExA("R:\\", &available, &total, &free));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
}

TEST_F(DriveTest, AddedDrivesAreListedWithTheirSettings)
{
    platform::DriveSettings disc;
    disc.kind = platform::DriveKind::CdRom;
    disc.label = "Stations 频道";
    disc.serial = 0x12345678;
    ASSERT_TRUE(platform::AddDrive('E', disc));
    ASSERT_TRUE(platform::AddDrive('d'));

    EXPECT_EQ((1u << 2) | (1u << 3) | (1u << 4), GetLogicalDrives());
    char roots[16];
    EXPECT_EQ(13u, GetLogicalDriveStringsA(12, roots));  // too small: the size needed
    ASSERT_EQ(12u, GetLogicalDriveStringsA(sizeof roots, roots));
    EXPECT_EQ(0, memcmp("C:\\\0D:\\\0E:\\\0", roots, 13));
    EXPECT_EQ(static_cast<UINT>(DRIVE_CDROM), GetDriveTypeA("e:\\"));
    EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), GetDriveTypeA("D:"));

    char label[MAX_PATH], fileSystem[16];
    DWORD serial = 0, longest = 0, flags = 0;
    ASSERT_TRUE(
        GetVolumeInformationA("E:\\", label, sizeof label, &serial, &longest, &flags, fileSystem, sizeof fileSystem));
    EXPECT_STREQ("Stations 频道", label);
    EXPECT_EQ(0x12345678u, serial);
    EXPECT_EQ(255u, longest);
    EXPECT_STREQ("CDFS", fileSystem);
    EXPECT_FALSE(GetVolumeInformationA("E:\\", label, 4, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MORE_DATA), GetLastError());
    EXPECT_FALSE(GetVolumeInformationA("F:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());

    // Drive D: got no serial of its own: each drive still has a distinct one.
    DWORD serialD = 0, serialC = 0;
    ASSERT_TRUE(GetVolumeInformationA("D:\\", nullptr, 0, &serialD, nullptr, nullptr, nullptr, 0));
    ASSERT_TRUE(GetVolumeInformationA("C:\\", nullptr, 0, &serialC, nullptr, nullptr, nullptr, 0));
    EXPECT_NE(0u, serialD);
    EXPECT_NE(serialC, serialD);
}

TEST_F(DriveTest, QuotaSetsFreeSpaceAndAFullDiskRefusesWritesWhole)
{
    platform::DriveSettings settings;
    settings.quotaBytes = 10000;
    ASSERT_TRUE(platform::AddDrive('D', settings));
    HANDLE file = CreateFileA("D:\\rec.mpg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), WriteBytes(file, 6000, 'a'));

    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA("D:\\", &available, &total, &free));
    EXPECT_EQ(10000u, total.QuadPart);
    EXPECT_EQ(4000u, free.QuadPart);
    EXPECT_EQ(4000u, available.QuadPart);
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA("D:\\", &sectors, &bytes, &freeClusters, &clusters));
    EXPECT_EQ(10000u / (sectors * bytes), clusters);
    EXPECT_EQ(4000u / (sectors * bytes), freeClusters);

    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), WriteBytes(file, 4001, 'b'));
    EXPECT_EQ(static_cast<HRESULT>(0x80070070), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(6000u, GetFileSize(file, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), WriteBytes(file, 4000, 'c'));  // exactly to the quota
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), WriteBytes(file, 1, 'd'));
    // Rewriting bytes already there needs no room.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), WriteBytes(file, 10, 'e'));
    SetFilePointer(file, 20000, nullptr, FILE_BEGIN);
    EXPECT_FALSE(SetEndOfFile(file));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), GetLastError());
    CloseHandle(file);

    std::string content = ReadHost("D:\\rec.mpg");
    EXPECT_EQ(std::string(10, 'e') + std::string(5990, 'a') + std::string(4000, 'c'), content);

    // Copies and moves into the full drive are refused without leaving a file.
    HANDLE other = CreateFileA("C:\\big.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    WriteBytes(other, 100, 'x');
    CloseHandle(other);
    EXPECT_FALSE(CopyFileA("C:\\big.bin", "D:\\big.bin", FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), GetLastError());
    EXPECT_FALSE(MoveFileA("C:\\big.bin", "D:\\big.bin"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), GetLastError());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("D:\\big.bin"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\big.bin"));

    // Freeing space or raising the quota makes room again.
    ASSERT_TRUE(platform::SetDriveQuota('D', 10100));
    EXPECT_TRUE(CopyFileA("C:\\big.bin", "D:\\big.bin", FALSE));
    ASSERT_TRUE(GetDiskFreeSpaceExA("D:\\", &available, &total, &free));
    EXPECT_EQ(0u, free.QuadPart);
}

// The bytes a quota'd drive holds are kept as the file calls change them;
// what another process writes counts too, and so does what is removed,
// through the file calls or behind their back.
TEST_F(DriveTest, TheQuotaCountsWritesOfEveryProcessAndEveryRemoval)
{
    platform::DriveSettings settings;
    settings.quotaBytes = 10000;
    ASSERT_TRUE(platform::AddDrive('D', settings));
    auto writeFile = [](const char* path, size_t count) {
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : WriteBytes(file, count, 'x');
        CloseHandle(file);
        return error;
    };
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), writeFile("D:\\mine.bin", 3000));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(writeFile("D:\\theirs.bin", 6000) == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), writeFile("D:\\more.bin", 1001));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), writeFile("D:\\more.bin", 1000));
    ASSERT_TRUE(DeleteFileA("D:\\theirs.bin"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), writeFile("D:\\after.bin", 6000));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), writeFile("D:\\over.bin", 1));

    // Replacing a file by a move gives its bytes back.
    ASSERT_TRUE(MoveFileExA("D:\\more.bin", "D:\\after.bin", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), writeFile("D:\\over.bin", 6000));

    std::filesystem::remove(platform::TranslatePath("D:\\over.bin").path);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), writeFile("D:\\last.bin", 6000));
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA("D:\\", nullptr, nullptr, &free));
    EXPECT_EQ(0u, free.QuadPart);
}

TEST_F(DriveTest, SettingsMadeByAnotherProcessAreSeen)
{
    ASSERT_TRUE(platform::AddDrive('D'));
    ASSERT_FALSE(platform::FindDrive('D')->quotaBytes);  // this process now holds the settings

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::DriveSettings removable;
        removable.kind = platform::DriveKind::Removable;
        removable.label = "Stick";
        removable.quotaBytes = 512;
        _exit(platform::AddDrive('D', removable) && platform::AddDrive('F') ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::optional<platform::DriveSettings> drive = platform::FindDrive('D');
    ASSERT_TRUE(drive);
    EXPECT_EQ(platform::DriveKind::Removable, drive->kind);
    EXPECT_EQ("Stick", drive->label);
    EXPECT_EQ(512u, drive->quotaBytes.value_or(0));
    EXPECT_EQ(static_cast<UINT>(DRIVE_REMOVABLE), GetDriveTypeA("D:\\"));
    EXPECT_EQ((std::vector<char>{'C', 'D', 'F'}), platform::DriveLetters());
}

}  // namespace
