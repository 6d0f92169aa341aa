// The two file sinks, the stock file writer and "Dump": the named file is
// made when the graph runs, grows by every payload and is closed at Stop; a
// full disk ends the writing with EC_ERRORABORT and keeps what was written.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "../DShowTestSupport.h"
#include "errhandlingapi.h"
#include "evcode.h"
#include "fileapi.h"
#include "handleapi.h"
#include "platform/drives.h"
#include "platform/paths.h"

namespace dshow_test {
namespace {

// {36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}
DEFINE_GUID(kDumpClsid, 0x36A5F770, 0xFE4C, 0x11CE, 0xA8, 0xED, 0x00, 0xAA, 0x00, 0x2F, 0xEA, 0xB5);

struct SinkKind {
    const char* name;
    CLSID clsid;
    const char* input;
    bool offersMode;
};

const SinkKind kSinks[] = {{"FileWriter", CLSID_FileWriter, "in", true}, {"Dump", kDumpClsid, "Input", false}};

std::vector<BYTE> HostFileBytes(const char* windowsPath)
{
    std::ifstream file(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Whether another writer could take the file: not while a sink holds it.
bool FreeForWriting(const char* windowsPath)
{
    HANDLE file = CreateFileA(windowsPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

class FileSinkTest : public DShowTest, public ::testing::WithParamInterface<SinkKind> {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        ASSERT_TRUE(CreateDirectoryA("C:\\Rec", nullptr));
        m_graph = NewGraph();
        m_graph->QueryInterface(IID_PPV_ARGS(m_control.Put()));
        m_graph->QueryInterface(IID_PPV_ARGS(m_events.Put()));
        ASSERT_EQ(CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_sink.Put())), S_OK);
        ASSERT_EQ(m_sink->QueryInterface(IID_PPV_ARGS(m_fileSink.Put())), S_OK);
        m_graph->AddFilter(m_source.Get(), u"Source");
        m_graph->AddFilter(m_sink.Get(), u"Sink");
        ASSERT_EQ(m_graph->Connect(m_source->PinNamed("Out"), Filter::From(m_sink.Get())->PinNamed(GetParam().input)),
                  S_OK);
    }
    void TearDown() override
    {
        if (m_control) m_control->Stop();
        m_fileSink.Reset();
        m_events.Reset();
        m_control.Reset();
        m_graph.Reset();
        m_sink.Reset();
        m_source.Reset();
        DShowTest::TearDown();
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IMediaControl> m_control;
    Ref<IMediaEventEx> m_events;
    Ref<ByteSource> m_source = Make<ByteSource>();
    Ref<IBaseFilter> m_sink;
    Ref<IFileSinkFilter> m_fileSink;
};

TEST_P(FileSinkTest, TheFileGrowsWhileRunningAndIsClosedAtStop)
{
    ASSERT_EQ(m_fileSink->SetFileName(u"C:\\Rec\\take.bin", nullptr), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(1000);
    EXPECT_EQ(HostFileBytes("C:\\Rec\\take.bin").size(), 8000u);
    EXPECT_FALSE(FreeForWriting("C:\\Rec\\take.bin"));
    platform::AdvanceClock(1000);
    ASSERT_EQ(m_control->Stop(), S_OK);

    std::vector<BYTE> bytes = HostFileBytes("C:\\Rec\\take.bin");
    ASSERT_EQ(bytes.size(), 16000u);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<BYTE>(i)) << "at byte " << i;
    EXPECT_TRUE(FreeForWriting("C:\\Rec\\take.bin"));

    // The next run starts the file afresh.
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(500);
    m_control->Stop();
    EXPECT_EQ(HostFileBytes("C:\\Rec\\take.bin").size(), 4000u);
}

TEST_P(FileSinkTest, RunIsRefusedWithoutAFileOrWhereNoneCanBeMade)
{
    EXPECT_EQ(m_control->Run(), HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
    ASSERT_EQ(m_fileSink->SetFileName(u"C:\\Missing\\take.bin", nullptr), S_OK);
    EXPECT_EQ(m_control->Run(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(m_fileSink->SetFileName(nullptr, nullptr), E_POINTER);
}

TEST_P(FileSinkTest, AFullDiskEndsTheWritingWithAnAbortAndKeepsTheFile)
{
    platform::DriveSettings small;
    small.quotaBytes = 5000;
    ASSERT_TRUE(platform::AddDrive('D', small));
    ASSERT_TRUE(CreateDirectoryA("D:\\Rec", nullptr));
    ASSERT_EQ(m_fileSink->SetFileName(u"D:\\Rec\\take.bin", nullptr), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(2000);

    LONG code = 0;
    LONG_PTR first = 0, second = 0;
    ASSERT_EQ(m_events->GetEvent(&code, &first, &second, 0), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(static_cast<HRESULT>(first), static_cast<HRESULT>(0x80070070));
    m_events->FreeEventParams(code, first, second);
    EXPECT_EQ(m_events->GetEvent(&code, &first, &second, 0), E_ABORT) << "reported once";

    m_control->Stop();
    // 20 ms blocks of 160 bytes: the last one that fitted.
    EXPECT_EQ(HostFileBytes("D:\\Rec\\take.bin").size(), 4960u);
}

TEST_P(FileSinkTest, TheNameReadsBackAndOnlyTheWriterHasAMode)
{
    LPOLESTR name = reinterpret_cast<LPOLESTR>(1);
    ASSERT_EQ(m_fileSink->GetCurFile(&name, nullptr), S_OK);
    EXPECT_EQ(name, nullptr);
    ASSERT_EQ(m_fileSink->SetFileName(u"C:\\Rec\\take.bin", nullptr), S_OK);
    ASSERT_EQ(m_fileSink->GetCurFile(&name, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name), u"C:\\Rec\\take.bin");
    CoTaskMemFree(name);

    Ref<IFileSinkFilter2> withMode;
    EXPECT_EQ(SUCCEEDED(m_sink->QueryInterface(IID_PPV_ARGS(withMode.Put()))), GetParam().offersMode);
}

INSTANTIATE_TEST_SUITE_P(Sinks, FileSinkTest, ::testing::ValuesIn(kSinks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dshow_test
