// The Ligos GoMotion filters. Both keep their encoder settings (220 bytes)
// and the two values that go with them, copying exactly that much each way,
// and write what they make into the file named through IFileSinkFilter (see
// FileSinkFilter), which callers reach through the settings interface.
// - The capture encoder takes uncompressed pictures and writes MPEG-2 video
//   (an elementary stream) at the settings' bit rate (offset 16), size (124,
//   128; the input's size while 0) and picture rate (156, a float).
// - The transcode sample writes the MPEG stream it is given as it comes; its
//   auxiliary interface keeps one value, which both of its reads report.
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "FilterSupport.h"
#include "VideoEncodingStage.h"
#include "platform/dshow/filters/FileSinkFilter.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "platform/outside/LigosFilters.h"
#include "uuids.h"

namespace platform::outside {
namespace {

// The settings and their two values, as the filters keep them.
class GoMotionBlock {
public:
    HRESULT Set(const void* settings, const LONG* first, const LONG* second)
    {
        if (!settings) return E_POINTER;
        std::lock_guard lock(m_mutex);
        std::memcpy(m_settings, settings, sizeof m_settings);
        if (first) m_first = *first;
        if (second) m_second = *second;
        return S_OK;
    }
    HRESULT Get(void* settings, LONG* first, LONG* second) const
    {
        if (!settings) return E_POINTER;
        std::lock_guard lock(m_mutex);
        std::memcpy(settings, m_settings, sizeof m_settings);
        if (first) *first = m_first;
        if (second) *second = m_second;
        return S_OK;
    }
    LONG Field(size_t offset) const
    {
        std::lock_guard lock(m_mutex);
        LONG value;
        std::memcpy(&value, m_settings + offset, sizeof value);
        return value;
    }
    float FloatField(size_t offset) const
    {
        std::lock_guard lock(m_mutex);
        float value;
        std::memcpy(&value, m_settings + offset, sizeof value);
        return value;
    }

private:
    mutable std::mutex m_mutex;
    BYTE m_settings[GOMOTION_ENCODER_SETTINGS_SIZE]{};
    LONG m_first = 0;
    LONG m_second = 0;
};

class GoMotionEncoder final : public dshow::FileSinkFilter {
public:
    GoMotionEncoder()
        : FileSinkFilter(CLSID_GoMotionEncoder, "Ligos GoMotion Capture Encoder Filter (Orvane)", "Input", false)
    {
        dshow::ScriptedInterface& face = Script<IGoMotionSettings>(IID_IGoMotionSettings, "IGoMotionSettings");
        face.Script(com::SlotOf(&IGoMotionSettings::SetSettings), [this](const dshow::SlotCall& call) {
            return m_block.Set(call.Argument<const void*>(0), call.Argument<const LONG*>(1),
                               call.Argument<const LONG*>(2));
        });
        face.Script(com::SlotOf(&IGoMotionSettings::GetSettings), [this](const dshow::SlotCall& call) {
            return m_block.Get(call.Argument<void*>(0), call.Argument<LONG*>(1), call.Argument<LONG*>(2));
        });
        face.LogArguments(com::SlotOf(&IGoMotionSettings::Method5), 2);
        face.LogArguments(com::SlotOf(&IGoMotionSettings::Method6), 1);
        face.LogArguments(com::SlotOf(&IGoMotionSettings::Method8), 1);
        face.Script(com::SlotOf(&IGoMotionSettings::Method7), [this](const dshow::SlotCall& call) {
            Record("IGoMotionSettings[7](" + std::to_string(call.Argument<LONG>(0)) + ", " +
                   std::to_string(call.Argument<LONG>(1)) + ", " + std::to_string(call.Argument<LONG>(2)) + ")");
            return S_OK;
        });
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        return IsUncompressedVideo(dshow::MediaType(type)) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT OnRun(REFERENCE_TIME start) override
    {
        if (HRESULT result = FileSinkFilter::OnRun(start); FAILED(result)) return result;
        dshow::Pin* input = Pins().front();
        dshow::Picture picture = dshow::PictureOf(input->ConnectionType(), {720, 480, 0});
        dshow::VideoSettings settings;
        settings.codec = dshow::VideoCodec::Mpeg2;
        settings.width = m_block.Field(GOMOTION_PICTURE_WIDTH) > 0 ? m_block.Field(GOMOTION_PICTURE_WIDTH) : picture.width;
        settings.height =
            m_block.Field(GOMOTION_PICTURE_HEIGHT) > 0 ? m_block.Field(GOMOTION_PICTURE_HEIGHT) : picture.height;
        settings.bitRate = m_block.Field(GOMOTION_VIDEO_BIT_RATE) > 0 ? m_block.Field(GOMOTION_VIDEO_BIT_RATE) : 4'000'000;
        float rate = m_block.FloatField(GOMOTION_FRAME_RATE);
        settings.frameTime = rate >= 1 && rate <= 60 ? std::llround(10'000'000 / rate) : 400000;
        return m_stage.Start(settings);
    }
    void OnStop() override
    {
        m_stage.Stop();
        FileSinkFilter::OnStop();
    }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        std::vector<com::Ref<IMediaSample>> coded;
        if (HRESULT result = m_stage.Encode(input.ConnectionType(), sample, coded); FAILED(result)) return result;
        for (const com::Ref<IMediaSample>& picture : coded) {
            if (HRESULT result = FileSinkFilter::OnReceive(input, picture.Get()); FAILED(result)) return result;
        }
        return S_OK;
    }

private:
    GoMotionBlock m_block;
    VideoEncodingStage m_stage;
};

class GoMotionTranscode final : public dshow::FileSinkFilter {
public:
    GoMotionTranscode()
        : FileSinkFilter(CLSID_GoMotionTranscode, "Ligos GoMotion.MPG SDK Transcode Sample", "Input", false)
    {
        dshow::ScriptedInterface& face = Script<IGoMotionTranscode>(IID_IGoMotionTranscode, "IGoMotionTranscode");
        face.Script(com::SlotOf(&IGoMotionTranscode::SetSettings), [this](const dshow::SlotCall& call) {
            return m_block.Set(call.Argument<const void*>(0), call.Argument<const LONG*>(2),
                               call.Argument<const LONG*>(3));
        });
        face.Script(com::SlotOf(&IGoMotionTranscode::GetSettings), [this](const dshow::SlotCall& call) {
            return m_block.Get(call.Argument<void*>(0), call.Argument<LONG*>(2), call.Argument<LONG*>(3));
        });
        face.LogArguments(com::SlotOf(&IGoMotionTranscode::Method6), 1);
        dshow::ScriptedInterface& aux =
            Script<IGoMotionTranscodeAux>(IID_IGoMotionTranscodeAux, "IGoMotionTranscodeAux");
        aux.LogArguments(com::SlotOf(&IGoMotionTranscodeAux::SetValue), 1);
        aux.Script(com::SlotOf(&IGoMotionTranscodeAux::SetValue), [this](const dshow::SlotCall& call) {
            m_auxValue = call.Argument<LONG>(0);
            return S_OK;
        });
        aux.Script(com::SlotOf(&IGoMotionTranscodeAux::GetValues), [this](const dshow::SlotCall& call) {
            auto* first = call.Argument<LONG*>(0);
            auto* second = call.Argument<LONG*>(1);
            if (!first || !second) return E_POINTER;
            *first = *second = m_auxValue;
            return S_OK;
        });
    }

private:
    GoMotionBlock m_block;
    std::atomic<LONG> m_auxValue{0};
};

com::ClassRegistrar s_encoderClass{{.clsid = CLSID_GoMotionEncoder,
                                    .name = "Ligos GoMotion Capture Encoder Filter (Orvane)",
                                    .origin = com::ClassOrigin::Vendor,
                                    .moduleFile = "GoMotion.ax",
                                    .create = com::CreateInstance<GoMotionEncoder>}};
com::ClassRegistrar s_transcodeClass{{.clsid = CLSID_GoMotionTranscode,
                                      .name = "Ligos GoMotion.MPG SDK Transcode Sample",
                                      .origin = com::ClassOrigin::Vendor,
                                      .moduleFile = "GoMotion.ax",
                                      .create = com::CreateInstance<GoMotionTranscode>}};

}  // namespace
}  // namespace platform::outside
