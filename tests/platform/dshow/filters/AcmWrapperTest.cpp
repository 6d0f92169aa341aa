// The stock ACM wrapper for PCM: the formats its output offers, the one
// chosen through IAMStreamConfig, and the sound converted into it.
#include <gmock/gmock.h>

#include "StreamTestFilters.h"
#include "mtype.h"

namespace dshow_test {
namespace {

MediaType Pcm(DWORD rate, WORD bits, WORD channels)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, format);
}

class AcmWrapperTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        ASSERT_EQ(CoCreateInstance(CLSID_ACMWrapper, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_acm.Put())), S_OK);
        ASSERT_EQ(Output()->QueryInterface(IID_PPV_ARGS(m_config.Put())), S_OK);
        m_graph = NewGraph();
        m_graph->AddFilter(m_source.Get(), u"Source");
        m_graph->AddFilter(m_acm.Get(), u"Acm");
        m_graph->AddFilter(m_sink.Get(), u"Sink");
    }
    void TearDown() override
    {
        m_config.Reset();
        m_graph.Reset();
        m_acm.Reset();
        m_source.Reset();
        m_sink.Reset();
        DShowTest::TearDown();
    }

    Pin* Output() { return Filter::From(m_acm.Get())->PinNamed("Output"); }

    Ref<IBaseFilter> m_acm;
    Ref<IAMStreamConfig> m_config;
    Ref<IGraphBuilder> m_graph;
    Ref<ByteSource> m_source = Make<ByteSource>();
    Ref<KeepAllSink> m_sink = Make<KeepAllSink>();
};

TEST_F(AcmWrapperTest, TheOutputOffersTheInputsFormatFirstThenTheCommonOnes)
{
    std::vector<MediaType> before = Output()->Types();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front(), Pcm(48000, 16, 2));
    ASSERT_EQ(m_graph->Connect(m_source->PinNamed("Out"), Filter::From(m_acm.Get())->PinNamed("Input")), S_OK);
    std::vector<MediaType> after = Output()->Types();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[0], Pcm8k());
    EXPECT_EQ(after[1], Pcm(48000, 16, 1)) << "the input's channels";
}

TEST_F(AcmWrapperTest, TheChosenFormatIsTheOnlyOneOfferedAndTheSoundIsConvertedIntoIt)
{
    MediaType wanted = Pcm(16000, 16, 2);
    AM_MEDIA_TYPE view = wanted.View();
    ASSERT_EQ(m_config->SetFormat(&view), S_OK);
    EXPECT_THAT(Output()->Types(), ::testing::ElementsAre(wanted));
    AM_MEDIA_TYPE* current = nullptr;
    ASSERT_EQ(m_config->GetFormat(&current), S_OK);
    EXPECT_EQ(MediaType(*current), wanted);
    DeleteMediaType(current);

    ASSERT_EQ(m_graph->Connect(m_source->PinNamed("Out"), Filter::From(m_acm.Get())->PinNamed("Input")), S_OK);
    ASSERT_EQ(m_graph->Connect(Output(), m_sink->PinNamed("In")), S_OK);
    EXPECT_EQ(m_config->SetFormat(&view), VFW_E_ALREADY_CONNECTED);
    Ref<IMediaControl> control;
    m_graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    ASSERT_EQ(control->Run(), S_OK);
    platform::AdvanceClock(100);
    control->Stop();

    // Each unsigned 8-bit sample becomes two stereo frames of signed 16 bits.
    std::vector<BYTE> bytes = m_sink->Bytes();
    ASSERT_EQ(bytes.size(), 800u * 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        BYTE input = static_cast<BYTE>(i / 8);
        ASSERT_EQ(bytes[i], i % 2 ? input ^ 0x80 : 0) << "at byte " << i;
    }
}

TEST_F(AcmWrapperTest, OnlyPlainPcmCanBeChosen)
{
    MediaType video = Yuy2Video();
    AM_MEDIA_TYPE view = video.View();
    EXPECT_EQ(m_config->SetFormat(&view), VFW_E_INVALIDMEDIATYPE);
    EXPECT_EQ(m_config->SetFormat(nullptr), E_POINTER);
}

}  // namespace
}  // namespace dshow_test
