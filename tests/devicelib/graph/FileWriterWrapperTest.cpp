// The file writer's wrapper: the names it passes and reads back, and a
// running graph of a sound source, the infinite tee and the writer leaving a
// file of exactly what was sent, closed at Stop.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileWriterWrapper.h"
#include "InfTeeWrapper.h"
#include "RecordingWrapperTestSupport.h"
#include "fileapi.h"
#include "handleapi.h"
#include "platform/paths.h"

namespace graph_test {
namespace {

class FileWriterWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectoryA("C:\\Rec", nullptr));
        m_writer = Add<CFileWriterWrapper>(CLSID_FileWriter, "AVI Writer");
        ASSERT_NE(m_writer, nullptr);
    }

    CFileWriterWrapper* m_writer = nullptr;
};

TEST_F(FileWriterWrapperTest, TheNameGoesToTheFilterAndComesBackCutToThePathLength)
{
    char name[MAX_PATH + 8];
    ASSERT_TRUE(m_writer->GetFileName(name));
    EXPECT_STREQ(name, "") << "no file yet";
    ASSERT_TRUE(m_writer->SetFileName("C:\\Rec\\take.avi"));
    ASSERT_TRUE(m_writer->GetFileName(name));
    EXPECT_STREQ(name, "C:\\Rec\\take.avi");
    EXPECT_FALSE(m_writer->SetFileName(nullptr)) << "the writer refuses a null name";

    // 4 + 2 x 140 bytes: the cut falls inside a two-byte character, which goes whole.
    std::string longName = "C:\\x";
    for (int i = 0; i < 140; ++i) longName += "\xC3\xA9";
    ASSERT_TRUE(m_writer->SetFileName(longName.c_str()));
    std::memset(name, '#', sizeof name);
    ASSERT_TRUE(m_writer->GetFileName(name));
    EXPECT_EQ(std::strlen(name), 258u);
    EXPECT_EQ(std::string(name), longName.substr(0, 258));
    EXPECT_EQ(name[MAX_PATH], '#') << "nothing written past the path length";
}

TEST_F(FileWriterWrapperTest, ARunningGraphLeavesAFileOfWhatWasSentClosedAtStop)
{
    CFilterWrapper* source = m_graph->AddByClsid(&CLSID_TestSoundSource, "Sound");
    auto* tee = Add<CInfTeeWrapper>(CLSID_InfTee, "Audio InfTee Filter");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(tee, nullptr);
    ASSERT_TRUE(m_writer->SetFileName("C:\\Rec\\take.avi"));
    ASSERT_TRUE(m_graph->ConnectPins(source->FindPin("Out"), tee->FindFreePin(PINDIR_INPUT, TRUE)));
    ASSERT_TRUE(m_graph->ConnectPins(tee->FindFreePin(PINDIR_OUTPUT, TRUE), m_writer->FindFreePin(PINDIR_INPUT, TRUE)));

    std::filesystem::path file = platform::TranslatePath("C:\\Rec\\take.avi").path;
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(1000);
    EXPECT_EQ(std::filesystem::file_size(file), 8000u) << "the file grows while the graph runs";
    platform::AdvanceClock(2000);
    ASSERT_TRUE(m_graph->Stop());
    platform::AdvanceClock(1000);

    // 3 s of 8000 bytes a second, every byte the low byte of its place.
    std::ifstream stream(file, std::ios::binary);
    std::vector<BYTE> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 24000u);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<BYTE>(i)) << "at byte " << i;
    HANDLE exclusive = CreateFileA("C:\\Rec\\take.avi", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "the writer let go of the file";
    if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
}

}  // namespace
}  // namespace graph_test
