#include <gtest/gtest.h>

#include <fstream>

#include "FileUtils.h"
#include "TestMachine.h"
#include "platform/machine.h"
#include "platform/paths.h"

namespace {

class FileUtilsTest : public testing_support::MachineTest {
protected:
    static void MakeFile(const char* windowsPath) { std::ofstream(platform::TranslatePath(windowsPath).path) << "x"; }
};

TEST_F(FileUtilsTest, FilesAndFoldersAreToldApart)
{
    ASSERT_TRUE(CreateDirectory("C:\\Video", nullptr));
    MakeFile("C:\\Video\\a.mpg");

    EXPECT_TRUE(FileExists("C:\\Video\\a.mpg"));
    EXPECT_FALSE(FileExists("C:\\Video"));
    EXPECT_FALSE(FileExists("C:\\Video\\b.mpg"));
    EXPECT_FALSE(FileExists(nullptr));

    EXPECT_TRUE(FolderExists("C:\\Video"));
    EXPECT_TRUE(FolderExists("C:/Video/"));
    EXPECT_FALSE(FolderExists("C:\\Video\\a.mpg"));
    EXPECT_FALSE(FolderExists(nullptr));
}

TEST_F(FileUtilsTest, CreateFolderMakesEveryMissingLevel)
{
    EXPECT_TRUE(CreateFolder("C:\\Rec\\2024\\March\\"));
    EXPECT_TRUE(FolderExists("C:\\Rec\\2024\\March"));
    EXPECT_TRUE(CreateFolder("C:\\Rec\\2024\\March")) << "an existing folder is success";

    EXPECT_FALSE(CreateFolder("Video")) << "a relative name without a backslash has no parent to make";
    EXPECT_FALSE(CreateFolder(""));
    EXPECT_FALSE(CreateFolder(nullptr));
    EXPECT_FALSE(CreateFolder("Q:\\NoDrive\\Folder"));

    MakeFile("C:\\Blocked");
    EXPECT_FALSE(CreateFolder("C:\\Blocked\\Below"));
}

TEST_F(FileUtilsTest, AnOverlongPathIsRefusedWithoutDescending)
{
    std::string path = "C:";
    while (path.size() < 100000) path += "\\a";
    EXPECT_FALSE(CreateFolder(path.c_str()));
    EXPECT_FALSE(FolderExists("C:\\a"));
}

TEST(JoinPathTest, OneBackslashIsAddedOnlyWhenNeitherSideBringsOne)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\Video", "a.mpg", "C:\\Video\\a.mpg"},
        {"C:\\Video\\", "a.mpg", "C:\\Video\\a.mpg"},
        {"C:\\Video", "\\a.mpg", "C:\\Video\\a.mpg"},
        {"C:\\Video\\", "\\a.mpg", "C:\\Video\\\\a.mpg"},
        {"", "a.mpg", "\\a.mpg"},
    };
    for (const Case& c : cases) {
        CString joined;
        JoinPath(joined, c.folder, c.name);
        EXPECT_STREQ(joined, c.joined) << c.folder << " + " << c.name;
    }
}

TEST(FindStringNoCaseTest, FindsTheFirstMatchIgnoringCase)
{
    CStringArray disks;
    disks.Add("C:\\");
    disks.Add("d:\\");
    disks.Add("D:\\");
    EXPECT_EQ(FindStringNoCase(disks, "D:\\"), 1);
    EXPECT_EQ(FindStringNoCase(disks, "c:\\"), 0);
    EXPECT_EQ(FindStringNoCase(disks, "E:\\"), -1);
}

TEST_F(FileUtilsTest, SystemFoldersAndShortPaths)
{
    CString folder;
    GetProgramFolder(folder);
    EXPECT_STREQ(folder, platform::kProgramFolder);

    CString root;
    GetWindowsDriveRoot(root);
    EXPECT_STREQ(root, "C:\\");

    CString shortPath = "stale";
    GetShortPath(shortPath, "C:\\Missing\\File.exe");
    EXPECT_TRUE(shortPath.IsEmpty());
    GetShortPath(shortPath, platform::kProgramFolder);
    EXPECT_FALSE(shortPath.IsEmpty());
    // Written unquoted into command lines, so it must hold no space.
    EXPECT_STREQ(shortPath, "C:\\PROGRA~1\\Orvane\\Tavrin");
}

}  // namespace
