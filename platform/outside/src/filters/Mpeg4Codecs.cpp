#include "platform/outside/Mpeg4Codecs.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/dshow/Devices.h"
#include "platform/dshow/filters/TransformFilter.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "uuids.h"

namespace platform::outside {
namespace {

using dshow::MakeFourcc;
using dshow::MediaType;

// The codec's own settings, as its dialogs keep them.
struct CodecState {
    LONG quality = 7500;
    LONG keyFrameRate = 15;
};
static_assert(sizeof(CodecState) == 8);

class Mpeg4Codec;

// The output pin: its format is the compressed stream's, with a frame time
// the caller may set.
class CompressedOutput final : public dshow::Implements<dshow::Pin, IAMStreamConfig> {
public:
    CompressedOutput(dshow::Filter& owner, Mpeg4Codec& codec)
        : Implements(owner, PINDIR_OUTPUT, "Output", std::vector<MediaType>{}), m_codec(codec)
    {
    }

    HRESULT SetFormat(AM_MEDIA_TYPE* type) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override;
    HRESULT GetNumberOfCapabilities(int* count, int* size) override;
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities) override;

private:
    Mpeg4Codec& m_codec;
};

class Mpeg4Codec final : public dshow::Implements<dshow::TransformFilter, IAMVfwCompressDialogs> {
public:
    Mpeg4Codec(REFCLSID clsid, std::string name, DWORD fourcc) : Implements(clsid, std::move(name)), m_fourcc(fourcc)
    {
        std::vector<MediaType> accepted;
        for (const GUID& subtype :
             {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_UYVY, MEDIASUBTYPE_I420, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32}) {
            accepted.emplace_back(MEDIATYPE_Video, subtype, FORMAT_VideoInfo);
        }
        dshow::Pin& input = AddInput("Input", std::move(accepted));
        UsePins(input, AddPin<CompressedOutput>(*this));
    }

    // The filter's state and the codec's settings state share a name.
    using dshow::Filter::GetState;

    // IAMVfwCompressDialogs
    HRESULT ShowDialog(int dialog, HWND parent) override
    {
        switch (dialog) {
        case VfwCompressDialog_QueryConfig:
        case VfwCompressDialog_QueryAbout:
            return S_OK;
        case VfwCompressDialog_Config:
        case VfwCompressDialog_About:
            Record("ShowDialog(" + std::to_string(dialog) + ")");
            return S_OK;
        default:
            return E_INVALIDARG;
        }
    }

    // With a null state: the size of the state.
    HRESULT GetState(LPVOID state, int* size) override
    {
        if (!size) return E_POINTER;
        if (state) {
            if (*size < static_cast<int>(sizeof(CodecState))) return E_INVALIDARG;
            std::lock_guard lock(m_mutex);
            std::memcpy(state, &m_state, sizeof m_state);
        }
        *size = sizeof(CodecState);
        return S_OK;
    }

    HRESULT SetState(LPVOID state, int size) override
    {
        if (!state || size != static_cast<int>(sizeof(CodecState))) return E_INVALIDARG;
        CodecState wanted;
        std::memcpy(&wanted, state, sizeof wanted);
        if (wanted.quality < 0 || wanted.quality > 10000 || wanted.keyFrameRate < 0) return E_INVALIDARG;
        std::lock_guard lock(m_mutex);
        m_state = wanted;
        return S_OK;
    }

    HRESULT SendDriverMessage(int, LONG, LONG) override { return E_NOTIMPL; }

    // The stream type while the input is connected with a picture.
    std::optional<MediaType> CompressedType()
    {
        if (!InputPin().IsConnected()) return std::nullopt;
        std::vector<MediaType> types = OutputTypesFor(InputPin().ConnectionType());
        if (types.empty()) return std::nullopt;
        return types.front();
    }

    HRESULT SetFrameTime(const AM_MEDIA_TYPE& type)
    {
        MediaType wanted(type);
        const auto* info = wanted.FormatAs<VIDEOINFOHEADER>();
        if (wanted.Major() != MEDIATYPE_Video || wanted.Sub() != dshow::FourccSubtype(m_fourcc) ||
            wanted.FormatType() != FORMAT_VideoInfo || !info || info->AvgTimePerFrame <= 0) {
            return VFW_E_INVALIDMEDIATYPE;
        }
        if (auto refused = Faults().Check("SetFormat")) return *refused;
        {
            std::lock_guard lock(m_mutex);
            m_frameTime = info->AvgTimePerFrame;
        }
        if (InputPin().IsConnected()) OutputPin().SetTypes(OutputTypesFor(InputPin().ConnectionType()));
        Record("SetFormat(AvgTimePerFrame=" + std::to_string(info->AvgTimePerFrame) + ")");
        return S_OK;
    }

protected:
    std::vector<MediaType> OutputTypesFor(const MediaType& input) override
    {
        dshow::Picture picture = dshow::PictureOf(input, {0, 0, 0});
        if (picture.width <= 0) return {};
        {
            std::lock_guard lock(m_mutex);
            if (m_frameTime) picture.frameTime = m_frameTime;
        }
        return {dshow::VideoTypeOf(dshow::FourccSubtype(m_fourcc), m_fourcc, 24, picture, true)};
    }

private:
    const DWORD m_fourcc;
    std::mutex m_mutex;
    CodecState m_state;
    REFERENCE_TIME m_frameTime = 0;
};

HRESULT CompressedOutput::SetFormat(AM_MEDIA_TYPE* type)
{
    if (!type) return E_POINTER;
    return m_codec.SetFrameTime(*type);
}

HRESULT CompressedOutput::GetFormat(AM_MEDIA_TYPE** type)
{
    if (!type) return E_POINTER;
    *type = nullptr;
    std::optional<MediaType> compressed = m_codec.CompressedType();
    if (!compressed) return VFW_E_NOT_CONNECTED;
    *type = compressed->CreateCopy();
    return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT CompressedOutput::GetNumberOfCapabilities(int* count, int* size)
{
    if (!count || !size) return E_POINTER;
    *count = 1;
    *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
}

HRESULT CompressedOutput::GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities)
{
    if (!type || !capabilities) return E_POINTER;
    *type = nullptr;
    if (index != 0) return S_FALSE;
    std::optional<MediaType> compressed = m_codec.CompressedType();
    if (!compressed) return VFW_E_NOT_CONNECTED;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    caps.guid = FORMAT_VideoInfo;
    caps.MinFrameInterval = 333333;
    caps.MaxFrameInterval = 10000000;
    std::memcpy(capabilities, &caps, sizeof caps);
    *type = compressed->CreateCopy();
    return *type ? S_OK : E_OUTOFMEMORY;
}

struct CodecEntry {
    CLSID clsid;
    const char* friendlyName;
    DWORD fourcc;
};

const CodecEntry kCodecs[] = {
    {CLSID_Mpeg4CodecV1, "Microsoft MPEG-4  VKI  Codec V1", MakeFourcc('M', 'P', 'G', '4')},
    {CLSID_Mpeg4CodecV2, "Microsoft MPEG-4  VKI  Codec V2", MakeFourcc('M', 'P', '4', '2')},
    {CLSID_Mpeg4CodecV3, "Microsoft MPEG-4  VKI  Codec V3", MakeFourcc('M', 'P', '4', '3')},
};

// Each codec is a class of the module and a device of the video compressor
// category, listed while the module is registered.
struct CodecRegistration {
    explicit CodecRegistration(const CodecEntry& entry)
        : classEntry({.clsid = entry.clsid,
                      .name = entry.friendlyName,
                      .origin = com::ClassOrigin::Vendor,
                      .moduleFile = kMpeg4CodecsModule,
                      .create =
                          [entry](REFIID iid, void** object) {
                              auto* codec = new Mpeg4Codec(entry.clsid, entry.friendlyName, entry.fourcc);
                              HRESULT result = codec->QueryInterface(iid, object);
                              codec->Release();
                              return result;
                          }}),
          device({.category = CLSID_VideoCompressorCategory,
                  .friendlyName = entry.friendlyName,
                  .clsid = entry.clsid,
                  .listedWhileRegistered = true})
    {
    }

    com::ClassRegistrar classEntry;
    dshow::DevicePlug device;
};

const CodecRegistration s_codecs[] = {CodecRegistration(kCodecs[0]), CodecRegistration(kCodecs[1]),
                                      CodecRegistration(kCodecs[2])};

}  // namespace
}  // namespace platform::outside
