// The deinterlace ("still") filter: video in on "Input", the same frames out
// on "Output". It keeps the last frame it passed so that SnapPicture can
// write it as a BMP or JPEG file (through the Win32 file calls). Mode, level
// and the three switches are kept and read back; the frames pass unchanged,
// the deinterlacing itself drops in at Process.
#include <mutex>

#include "FilterSupport.h"
#include "PictureFile.h"
#include "platform/outside/OrvaneFilters.h"
#include "uuids.h"

namespace platform::outside {
namespace {

struct Frame {
    dshow::MediaType type;
    std::vector<BYTE> bytes;
};

class DeinterlaceFilter final : public dshow::Filter {
public:
    DeinterlaceFilter() : Filter(CLSID_OrvaneDeinterlace, "Orvane Deinterlace Filter")
    {
        AddInput("Input");
        m_output = &AddOutput("Output");
        ServeSettings();
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) {
            bool video = IsEqualGUID(type.majortype, MEDIATYPE_Video) &&
                         BitmapHeaderOf(dshow::MediaType(type)) != nullptr;
            return video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        return Filter::CheckMediaType(pin, type);
    }

    void OnConnected(dshow::Pin& pin) override
    {
        if (pin.Direction() == PINDIR_INPUT) m_output->SetTypes({pin.ConnectionType()});
    }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        std::span<const BYTE> payload = dshow::PayloadOf(sample);
        {
            std::lock_guard lock(m_mutex);
            // The kept frame's buffer is filled again, not made anew, at every frame.
            if (!m_last) m_last.emplace();
            m_last->type = input.ConnectionType();
            m_last->bytes.assign(payload.begin(), payload.end());
        }
        return Process(sample);
    }

private:
    HRESULT Process(IMediaSample* sample) { return m_output->Deliver(sample); }

    HRESULT SnapPicture(LPCWSTR file, int format, int quality)
    {
        if (!file) return E_POINTER;
        if (format != SNAP_FORMAT_BMP && format != SNAP_FORMAT_JPEG) return E_INVALIDARG;
        std::optional<Frame> last;
        {
            std::lock_guard lock(m_mutex);
            last = m_last;
        }
        if (!last) return VFW_E_WRONG_STATE;  // no picture has passed yet
        const BITMAPINFOHEADER* header = BitmapHeaderOf(last->type);
        std::optional<RgbPicture> picture = header ? PictureFromFrame(last->type.Sub(), *header, last->bytes)
                                                   : std::nullopt;
        if (!picture) return VFW_E_INVALIDSUBTYPE;
        std::optional<std::vector<BYTE>> bytes =
            format == SNAP_FORMAT_BMP ? EncodeBmp(*picture) : EncodeJpeg(*picture, quality);
        if (!bytes) return E_FAIL;
        return WriteWholeFile(SystemCodePageText(file), *bytes);
    }

    void ServeSettings()
    {
        dshow::ScriptedInterface& settings =
            Script<IDeinterlaceSettings>(IID_IDeinterlaceSettings, "IDeinterlaceSettings");
        ServeValue(settings, com::SlotOf(&IDeinterlaceSettings::GetMode), com::SlotOf(&IDeinterlaceSettings::SetMode),
                   m_mode, [](int mode) { return mode >= DEINTERLACE_MODE_BASE; });
        ServeValue(settings, com::SlotOf(&IDeinterlaceSettings::GetLevel), com::SlotOf(&IDeinterlaceSettings::SetLevel),
                   m_level, [](int level) { return level >= 0 && level <= DEINTERLACE_LEVEL_MAX; });
        ServeSwitch(settings, com::SlotOf(&IDeinterlaceSettings::GetEnabled),
                    com::SlotOf(&IDeinterlaceSettings::SetEnabled), m_enabled);
        ServeSwitch(settings, com::SlotOf(&IDeinterlaceSettings::GetSecondSwitch),
                    com::SlotOf(&IDeinterlaceSettings::SetSecondSwitch), m_secondSwitch);
        ServeSwitch(settings, com::SlotOf(&IDeinterlaceSettings::GetOption),
                    com::SlotOf(&IDeinterlaceSettings::SetOption), m_option);
        size_t snap = com::SlotOf(&IDeinterlaceSettings::SnapPicture);
        settings.Script(snap, [this](const dshow::SlotCall& call) {
            return SnapPicture(call.Argument<LPCWSTR>(0), call.Argument<int>(1), call.Argument<int>(2));
        });
    }

    template <typename Valid>
    void ServeValue(dshow::ScriptedInterface& face, size_t get, size_t set, int& value, Valid valid)
    {
        face.LogArguments(set, 1);
        face.Script(get, [this, &value](const dshow::SlotCall& call) {
            auto* out = call.Argument<int*>(0);
            if (!out) return E_POINTER;
            std::lock_guard lock(m_mutex);
            *out = value;
            return S_OK;
        });
        face.Script(set, [this, &value, valid](const dshow::SlotCall& call) {
            int wanted = call.Argument<int>(0);
            if (!valid(wanted)) return E_INVALIDARG;
            std::lock_guard lock(m_mutex);
            value = wanted;
            return S_OK;
        });
    }

    void ServeSwitch(dshow::ScriptedInterface& face, size_t get, size_t set, VARIANT_BOOL& value)
    {
        face.LogArguments(set, 1);
        face.Script(get, [this, &value](const dshow::SlotCall& call) {
            auto* out = call.Argument<VARIANT_BOOL*>(0);
            if (!out) return E_POINTER;
            std::lock_guard lock(m_mutex);
            *out = value;
            return S_OK;
        });
        face.Script(set, [this, &value](const dshow::SlotCall& call) {
            std::lock_guard lock(m_mutex);
            value = call.Argument<VARIANT_BOOL>(0) ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        });
    }

    dshow::Pin* m_output = nullptr;
    std::mutex m_mutex;
    std::optional<Frame> m_last;
    int m_mode = DEINTERLACE_MODE_BASE;
    int m_level = 0;
    VARIANT_BOOL m_enabled = VARIANT_FALSE;
    VARIANT_BOOL m_secondSwitch = VARIANT_FALSE;
    VARIANT_BOOL m_option = VARIANT_FALSE;
};

com::ClassRegistrar s_deinterlaceClass{{.clsid = CLSID_OrvaneDeinterlace,
                                        .name = "Orvane Deinterlace Filter",
                                        .create = com::CreateInstance<DeinterlaceFilter>}};

}  // namespace
}  // namespace platform::outside
