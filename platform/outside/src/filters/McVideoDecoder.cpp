// The vendor's MPEG video decoder: MPEG-1 or MPEG-2 video in ("Video In"),
// pictures out ("Video Out") in the formats that IMCDecoderFormats leaves
// offered (YUY2, BGR4, BGR3, R555, R565, UYVY, YV12, in that order of
// preference), at the size of the input format until the stream's own
// pictures show another size, which the next filter is asked to take (a
// demultiplexer announces a fixed type whatever the stream holds). The stream is decoded by
// the codec library whatever pieces it arrives in, each picture leaving at
// its presentation time; damaged pictures are dropped.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

#include "FilterSupport.h"
#include "McParameters.h"
#include "platform/dshow/filters/VideoDecoder.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr DWORD FourCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | static_cast<DWORD>(static_cast<BYTE>(b)) << 8 |
           static_cast<DWORD>(static_cast<BYTE>(c)) << 16 | static_cast<DWORD>(static_cast<BYTE>(d)) << 24;
}

struct OutputFormat {
    DWORD fourCC;
    const GUID* subtype;
    WORD bitCount;
    DWORD compression;
};

const OutputFormat kOutputFormats[] = {
    {FourCC('Y', 'U', 'Y', '2'), &MEDIASUBTYPE_YUY2, 16, FourCC('Y', 'U', 'Y', '2')},
    {FourCC('B', 'G', 'R', '4'), &MEDIASUBTYPE_RGB32, 32, 0},
    {FourCC('B', 'G', 'R', '3'), &MEDIASUBTYPE_RGB24, 24, 0},
    {FourCC('R', '5', '5', '5'), &MEDIASUBTYPE_RGB555, 16, 0},
    {FourCC('R', '5', '6', '5'), &MEDIASUBTYPE_RGB565, 16, 3},  // BI_BITFIELDS
    {FourCC('U', 'Y', 'V', 'Y'), &MEDIASUBTYPE_UYVY, 16, FourCC('U', 'Y', 'V', 'Y')},
    {FourCC('Y', 'V', '1', '2'), &MEDIASUBTYPE_YV12, 12, FourCC('Y', 'V', '1', '2')},
};
constexpr size_t kFormatCount = std::size(kOutputFormats);

constexpr LONG kDefaultWidth = 720;
constexpr LONG kDefaultHeight = 480;
constexpr REFERENCE_TIME kDefaultFrameTime = 333667;

size_t PictureBytes(const OutputFormat& format, LONG width, LONG height)
{
    if (format.bitCount == 12) return static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2;
    size_t stride = (static_cast<size_t>(width) * format.bitCount + 31) / 32 * 4;
    return stride * static_cast<size_t>(height);
}

dshow::MediaType PictureType(const OutputFormat& format, LONG width, LONG height, REFERENCE_TIME frameTime)
{
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, width, height};
    info.rcTarget = info.rcSource;
    info.AvgTimePerFrame = frameTime;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = format.bitCount;
    info.bmiHeader.biCompression = format.compression;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(PictureBytes(format, width, height));
    info.dwBitRate = static_cast<DWORD>(
        std::min<int64_t>(int64_t{info.bmiHeader.biSizeImage} * 8 * 10'000'000 / frameTime, 0xFFFFFFFF));
    dshow::MediaType type = dshow::MediaType::WithFormat(MEDIATYPE_Video, *format.subtype, FORMAT_VideoInfo, info);
    type.sampleSize = info.bmiHeader.biSizeImage;
    return type;
}

class McVideoDecoder final : public dshow::Filter {
public:
    McVideoDecoder() : Filter(CLSID_MCVideoDecoder, "MainConcept Demo MPEG Video Decoder")
    {
        m_offered.fill(true);
        AddInput("Video In");
        m_output = &AddOutput("Video Out");
        OfferFormats();
        ServeFormats();
        m_parameters.Serve<IMCDecoderParams>(*this, IID_IMCDecoderParams, "IMCDecoderParams");
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() != PINDIR_INPUT) return Filter::CheckMediaType(pin, type);
        bool mpegVideo = IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG2_VIDEO) ||
                         IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Payload) ||
                         IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Packet) ||
                         IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Video);
        return IsEqualGUID(type.majortype, MEDIATYPE_Video) && mpegVideo ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    void OnConnected(dshow::Pin& pin) override
    {
        if (pin.Direction() != PINDIR_INPUT) return;
        dshow::MediaType input = pin.ConnectionType();
        {
            std::lock_guard lock(m_mutex);
            const BITMAPINFOHEADER* header = BitmapHeaderOf(input);
            const auto* info = input.FormatAs<VIDEOINFOHEADER>();
            if (header && header->biWidth > 0 && header->biHeight != 0) {
                m_width = header->biWidth;
                m_height = std::abs(header->biHeight);
            }
            if (info && info->AvgTimePerFrame > 0) m_frameTime = info->AvgTimePerFrame;
        }
        OfferFormats();
    }

    HRESULT OnPause() override { return m_stage.Start(); }
    void OnStop() override { m_stage.Stop(); }
    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override { return m_stage.Receive(sample, *m_output); }

private:
    void OfferFormats()
    {
        std::vector<dshow::MediaType> types;
        {
            std::lock_guard lock(m_mutex);
            for (size_t i = 0; i < kFormatCount; ++i) {
                if (m_offered[i]) types.push_back(PictureType(kOutputFormats[i], m_width, m_height, m_frameTime));
            }
        }
        m_output->SetTypes(std::move(types));
    }

    void ServeFormats()
    {
        dshow::ScriptedInterface& formats = Script<IMCDecoderFormats>(IID_IMCDecoderFormats, "IMCDecoderFormats");
        formats.LogArguments(com::SlotOf(&IMCDecoderFormats::Format3), 2);
        formats.LogArguments(com::SlotOf(&IMCDecoderFormats::Format4), 2);
        formats.LogArguments(com::SlotOf(&IMCDecoderFormats::EnableOutputFormat), 2);
        formats.LogArguments(com::SlotOf(&IMCDecoderFormats::Format6), 1);
        formats.Script(com::SlotOf(&IMCDecoderFormats::EnableOutputFormat), [this](const dshow::SlotCall& call) {
            auto fourCC = call.Argument<DWORD>(0);
            auto found = std::find_if(std::begin(kOutputFormats), std::end(kOutputFormats),
                                      [&](const OutputFormat& format) { return format.fourCC == fourCC; });
            if (found == std::end(kOutputFormats)) return E_INVALIDARG;
            {
                std::lock_guard lock(m_mutex);
                m_offered[static_cast<size_t>(found - std::begin(kOutputFormats))] = call.Argument<BOOL>(1) != FALSE;
            }
            OfferFormats();
            return S_OK;
        });
    }

    dshow::Pin* m_output = nullptr;
    McParameters m_parameters;
    dshow::DecodingStage m_stage{dshow::VideoCodec::Mpeg2};
    std::mutex m_mutex;
    std::array<bool, kFormatCount> m_offered{};
    LONG m_width = kDefaultWidth;
    LONG m_height = kDefaultHeight;
    REFERENCE_TIME m_frameTime = kDefaultFrameTime;
};

com::ClassRegistrar s_videoDecoderClass{{.clsid = CLSID_MCVideoDecoder,
                                         .name = "MainConcept Demo MPEG Video Decoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mcdsmpeg.ax",
                                         .create = com::CreateInstance<McVideoDecoder>}};

}  // namespace
}  // namespace platform::outside
