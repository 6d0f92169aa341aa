// Which wrapper class the graph makes for each filter of the renderers,
// mixers, tee, codecs, utilities and vendor encoders, and that each binds
// its filter.
#include <gmock/gmock.h>

#include <functional>

#include "AudioExEncoderWrapper.h"
#include "AudioRendererWrapper.h"
#include "CaseNames.h"
#include "ColorConvertWrapper.h"
#include "DSoundRendererWrapper.h"
#include "DumpWrapper.h"
#include "GoMotionEncoderWrapper.h"
#include "GoMotionTranscodeWrapper.h"
#include "IVAudioEncoderWrapper.h"
#include "IVDownScaleWrapper.h"
#include "IVFileWriterWrapper.h"
#include "IVMuxWrapper.h"
#include "IVStillCaptureWrapper.h"
#include "IVTimeShiftWrapper.h"
#include "IVVideoDecoderWrapper.h"
#include "IVVideoEncoderWrapper.h"
#include "MCEncoderWrapper.h"
#include "MCVideoEncoderWrapper.h"
#include "GraphTestSupport.h"
#include "InfTeeWrapper.h"
#include "Mpeg1SplitterWrapper.h"
#include "Mpeg2SplitterWrapper.h"
#include "OverlayMixerWrapper.h"
#include "RootGraph.h"
#include "SampleGrabberWrapper.h"
#include "SnapPictureWrapper.h"
#include "TimeDelayWrapper.h"
#include "VMRRendererWrapper.h"
#include "VideoMuxWrapper.h"

namespace graph_test {
namespace {

constexpr const char* kIVAudioEx = "C:\\Windows\\IVAudioEx.ax";
constexpr const char* kIVVideoMux = "C:\\Windows\\IVVideoMux.ax";
constexpr const char* kIVOrvane = "C:\\Windows\\IVOrvane.ax";
constexpr const char* kGoMotion = "C:\\Windows\\GoMotion.ax";

struct RecordCase {
    const char* name;
    const CLSID* clsid;
    // The vendor module that must be registered first, or null.
    const char* module;
    std::function<bool(CFilterWrapper*)> isClass;
};

void PrintTo(const RecordCase& record, std::ostream* out) { *out << record.name; }

template <typename Wrapper>
std::function<bool(CFilterWrapper*)> Is()
{
    return [](CFilterWrapper* wrapper) { return dynamic_cast<Wrapper*>(wrapper) != nullptr; };
}

class UtilityWrapperRecords : public GraphTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }
    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
};

TEST_P(UtilityWrapperRecords, MakeTheirClassOverTheirFilter)
{
    if (GetParam().module) {
        ASSERT_EQ(platform::com::RegisterModuleServer(GetParam().module), S_OK);
    }
    CFilterWrapper* wrapper = m_graph->AddByClsid(GetParam().clsid, GetParam().name);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(GetParam().isClass(wrapper));
    CLSID clsid{};
    ASSERT_EQ(wrapper->m_pFilter->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, *GetParam().clsid);
    EXPECT_STREQ(wrapper->GetName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Records, UtilityWrapperRecords,
    ::testing::Values(RecordCase{"Direct Sound Filter", &CLSID_DSoundRender, nullptr, Is<CDSoundRendererWrapper>()},
                      RecordCase{"Audio Render", &CLSID_AudioRender, nullptr, Is<CAudioRendererWrapper>()},
                      RecordCase{"VMR Video Render", &CLSID_VideoRendererDefault, nullptr, Is<CVMRRendererWrapper>()},
                      RecordCase{"Overlay Mixer", &CLSID_OverlayMixer, nullptr, Is<COverlayMixerWrapper>()},
                      RecordCase{"Infinite Pin Tee Filter", &CLSID_InfTee, nullptr, Is<CInfTeeWrapper>()},
                      RecordCase{"SampleGrabber", &CLSID_SampleGrabber, nullptr, Is<CSampleGrabberWrapper>()},
                      RecordCase{"Dump", &CLSID_Dump, nullptr, Is<CDumpWrapper>()},
                      RecordCase{"Time Delay", &CLSID_TimeDelay, "C:\\Windows\\TimeDelay.ax", Is<CTimeDelayWrapper>()},
                      RecordCase{"Color Convert", &platform::outside::CLSID_ColorConvert,
                                 "C:\\Windows\\ColorConvert.ax", Is<CColorConvertWrapper>()},
                      RecordCase{"Mpeg2 Splitter", &CLSID_Mpeg2Splitter, nullptr, Is<CMpeg2SplitterWrapper>()},
                      RecordCase{"Mpeg1 Splitter", &CLSID_MPEG1Splitter, nullptr, Is<CMpeg1SplitterWrapper>()},
                      RecordCase{"InteAudioEx Encoder Filter", &CLSID_IVAudioExEncoder, kIVAudioEx, Is<CAudioExEncoderWrapper>()},
                      RecordCase{"InteVideo Mux", &CLSID_IVVideoMux, kIVVideoMux, Is<CVideoMuxWrapper>()},
                      RecordCase{"InterVideo Audio Encoder for Orvane", &CLSID_IVAudioEncoder, kIVOrvane, Is<CIVAudioEncoderWrapper>()},
                      RecordCase{"InterVideo Video Encoder for Orvane", &CLSID_IVVideoEncoder, kIVOrvane, Is<CIVVideoEncoderWrapper>()},
                      RecordCase{"InterVideo Multiplexer for Orvane", &CLSID_IVMultiplexer, kIVOrvane, Is<CIVMuxWrapper>()},
                      RecordCase{"InterVideo File Writer for Orvane", &CLSID_IVFileWriter, kIVOrvane, Is<CIVFileWriterWrapper>()},
                      RecordCase{"InterVideo Still Capture for Orvane", &CLSID_IVStillCapture, kIVOrvane, Is<CIVStillCaptureWrapper>()},
                      RecordCase{"InterVideo Down Scale Filter for Orvane", &CLSID_IVDownScale, kIVOrvane, Is<CIVDownScaleWrapper>()},
                      RecordCase{"InterVideo Video Decoder", &CLSID_IVVideoDecoder, "C:\\Windows\\ivivideo.ax", Is<CIVVideoDecoderWrapper>()},
                      RecordCase{"InterVideo Time Shift Filter for Orvane", &CLSID_IVTimeShift, "C:\\Windows\\IVTimeShift.ax", Is<CIVTimeShiftWrapper>()},
                      RecordCase{"Ligos GoMotion Capture Encoder Filter (Orvane)", &CLSID_GoMotionEncoder, kGoMotion, Is<CGoMotionEncoderWrapper>()},
                      RecordCase{"Ligos GoMotion.MPG SDK Transcode Sample", &CLSID_GoMotionTranscode, kGoMotion, Is<CGoMotionTranscodeWrapper>()},
                      RecordCase{"Orvane Snap Picture Filter", &CLSID_OrvaneSnapPicture, nullptr, Is<CSnapPictureWrapper>()},
                      RecordCase{"MainConcept Demo MPEG Encoder", &CLSID_MCEncoder, "C:\\Windows\\mcenmpeg.ax", Is<CMCEncoderWrapper>()},
                      RecordCase{"MainConcept Demo MPEG Video Encoder", &CLSID_MCVideoEncoder, "C:\\Windows\\mcvempeg.ax", Is<CMCVideoEncoderWrapper>()}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

}  // namespace
}  // namespace graph_test
