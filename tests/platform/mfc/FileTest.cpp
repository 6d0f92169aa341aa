#include <afx.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "TestMachine.h"
#include "platform/paths.h"

namespace {

class FileTest : public testing_support::MachineTest {
protected:
    static std::string HostText(const char* windowsPath)
    {
        std::ifstream in(platform::TranslatePath(windowsPath).path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void SetHostText(const char* windowsPath, const std::string& text)
    {
        std::ofstream out(platform::TranslatePath(windowsPath).path, std::ios::binary | std::ios::trunc);
        out << text;
    }
};

TEST_F(FileTest, FailedOpenFillsTheExceptionAndReturnsFalse)
{
    struct Case {
        const char* path;
        UINT flags;
        int cause;
        LONG osError;
    };
    const Case cases[] = {
        {"C:\\missing.bin", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {"C:\\no folder\\new.bin", CFile::modeCreate | CFile::modeWrite, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.osError);
        EXPECT_STREQ(error.m_strFileName, c.path);
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        EXPECT_FALSE(file.Open(c.path, c.flags));  // no exception object: just FALSE
    }

    int cause = -1;
    try {
        CFile file("C:\\missing.bin", CFile::modeRead);
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        cause = static_cast<CFileException*>(e)->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST_F(FileTest, ReadsWritesSeeksAndSizes)
{
    CreateDirectoryA("C:\\Data", nullptr);
    CFile file;
    ASSERT_TRUE(file.Open("C:\\data\\..\\Data\\Values.bin", CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_STREQ(file.GetFilePath(), "C:\\Data\\Values.bin");
    EXPECT_STREQ(file.GetFileName(), "Values.bin");
    EXPECT_STREQ(file.GetFileTitle(), "Values");

    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.Seek(-4, CFile::end), 6);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "6789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);  // the end is no error
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    file.Close();
    EXPECT_EQ(HostText("C:\\Data\\Values.bin"), "012");

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus("C:\\Data\\Values.bin", status));
    EXPECT_EQ(status.m_size, 3);
    EXPECT_STREQ(status.m_szFullName, "C:\\Data\\Values.bin");
    EXPECT_GT(status.m_mtime.GetTime(), 0);
    ASSERT_TRUE(CFile::GetStatus("C:\\Data", status));
    EXPECT_TRUE(status.m_attribute & CFile::directory);
    EXPECT_FALSE(CFile::GetStatus("C:\\Data\\none.bin", status));
}

TEST_F(FileTest, FailuresAfterOpeningThrow)
{
    SetHostText("C:\\a.txt", "text");
    CFile reader("C:\\a.txt", CFile::modeRead | CFile::shareDenyNone);
    int writeCause = -1;
    try {
        reader.Write("x", 1);
    } catch (CFileException* e) {
        writeCause = e->m_cause;
        EXPECT_STREQ(e->m_strFileName, "C:\\a.txt");
        e->Delete();
    }
    EXPECT_EQ(writeCause, CFileException::accessDenied);
    reader.Close();

    CFile::Rename("C:\\a.txt", "C:\\b.txt");
    EXPECT_EQ(HostText("C:\\b.txt"), "text");
    CFile::Remove("C:\\b.txt");
    int removeCause = -1;
    try {
        CFile::Remove("C:\\b.txt");
    } catch (CFileException* e) {
        removeCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(removeCause, CFileException::fileNotFound);
}

TEST_F(FileTest, TextModeWritesCrLfAndReadsBothLineEnds)
{
    {
        CStdioFile out("C:\\lines.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("[Video]\nHue=0\n");
        out.WriteString("last");
    }
    EXPECT_EQ(HostText("C:\\lines.txt"), "[Video]\r\nHue=0\r\nlast");

    SetHostText("C:\\mixed.txt", "one\r\ntwo\n\nthree\rstill\r\n\r\nend");
    CStdioFile in("C:\\mixed.txt", CFile::modeRead | CFile::typeText);
    CString line;
    const char* expected[] = {"one", "two", "", "three\rstill", "", "end"};
    for (const char* want : expected) {
        ASSERT_TRUE(in.ReadString(line));
        EXPECT_STREQ(line, want);
    }
    EXPECT_FALSE(in.ReadString(line));
    EXPECT_STREQ(line, "");
}

TEST_F(FileTest, LineReadingKeepsPositionsAndBinaryModeTranslatesNothing)
{
    SetHostText("C:\\a.txt", "ab\r\ncd\r\nef");
    CStdioFile text("C:\\a.txt", CFile::modeRead);
    char buffer[4];
    EXPECT_STREQ(text.ReadString(buffer, sizeof buffer), "ab\n");
    EXPECT_EQ(text.GetPosition(), 4u);
    EXPECT_STREQ(text.ReadString(buffer, 2), "c");  // at most one character and the terminator
    text.Seek(8, CFile::begin);
    EXPECT_STREQ(text.ReadString(buffer, sizeof buffer), "ef");
    EXPECT_EQ(text.ReadString(buffer, sizeof buffer), nullptr);
    text.Close();

    CStdioFile binary("C:\\a.txt", CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(binary.ReadString(line));
    EXPECT_STREQ(line, "ab\r");
}

TEST_F(FileTest, WritingWithoutCreateAppends)
{
    SetHostText("C:\\log.txt", "first\r\n");
    {
        CStdioFile log("C:\\log.txt", CFile::modeWrite);
        log.WriteString("second\n");
    }
    {
        CStdioFile log("C:\\log.txt", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        log.WriteString("third\n");
    }
    EXPECT_EQ(HostText("C:\\log.txt"), "first\r\nsecond\r\nthird\r\n");
}

}  // namespace
