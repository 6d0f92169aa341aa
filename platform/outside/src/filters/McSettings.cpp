#include "McSettings.h"

#include <cstring>

namespace platform::outside {
namespace {

constexpr DWORD kLayerTwoKbits[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr LONG kLayerTwo224 = 11;

template <typename T>
T Read(const BYTE* record, size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <typename T>
void Write(BYTE* record, size_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

bool IsStreamType(LONG type) { return type >= MC_STREAM_MPEG1 && type <= MC_STREAM_DVD; }

}  // namespace

DWORD McSampleRateOf(LONG streamType)
{
    return streamType == MC_STREAM_MPEG2 || streamType == MC_STREAM_DVD ? 48000 : 44100;
}

HRESULT FillMcAudioDefaults(LONG streamType, void* record)
{
    if (!record) return E_POINTER;
    if (!IsStreamType(streamType)) return E_INVALIDARG;
    std::memset(record, 0, MC_AUDIO_SETTINGS_RECORD_SIZE);
    const LONG words[] = {0, 2, static_cast<LONG>(McSampleRateOf(streamType)), kLayerTwo224};
    std::memcpy(record, words, sizeof words);
    return S_OK;
}

void McAudioShape(const MCAudioSettingsRecord& record, LONG streamType, DWORD& rate, DWORD& bitRate)
{
    auto asked = Read<LONG>(record.bytes, 8);
    auto index = Read<LONG>(record.bytes, 12);
    rate = asked == 32000 || asked == 44100 || asked == 48000 ? static_cast<DWORD>(asked) : McSampleRateOf(streamType);
    bitRate = (index > 0 && index < static_cast<LONG>(std::size(kLayerTwoKbits)) ? kLayerTwoKbits[index] : 224) * 1000;
}

McVideoSettings::McVideoSettings() { FillDefaults(MC_STREAM_MPEG2, 1, m_record.bytes); }

HRESULT McVideoSettings::FillDefaults(LONG streamType, LONG pal, BYTE* record)
{
    if (!record) return E_POINTER;
    if (!IsStreamType(streamType)) return E_INVALIDARG;
    std::memset(record, 0, MC_VIDEO_SETTINGS_RECORD_SIZE);
    bool small = streamType == MC_STREAM_MPEG1 || streamType == MC_STREAM_VCD;
    LONG width = small ? 352 : streamType == MC_STREAM_SVCD ? 480 : 720;
    LONG height = small ? (pal ? 288 : 240) : (pal ? 576 : 480);
    double average = streamType == MC_STREAM_VCD ? 1'150'000 : streamType == MC_STREAM_SVCD ? 2'200'000
                                                             : small                        ? 1'500'000
                                                                                            : 6'000'000;
    Write<LONG>(record, 0, streamType);
    Write<LONG>(record, 4, pal ? 1 : 0);
    Write(record, MC_VIDEO_AVERAGE_BIT_RATE, average);
    Write(record, MC_VIDEO_PEAK_BIT_RATE, 9'800'000.0);
    Write(record, MC_VIDEO_WIDTH, width);
    Write(record, MC_VIDEO_HEIGHT, height);
    record[MC_VIDEO_BITS] = 1 << 1;
    Write(record, MC_VIDEO_AVERAGE_BIT_RATE_AGAIN, average);
    return S_OK;
}

void McVideoSettings::Serve(dshow::Filter& filter)
{
    dshow::ScriptedInterface& face = filter.Script<IMCVideoSettings>(IID_IMCVideoSettings, "IMCVideoSettings");
    for (auto slot : {com::SlotOf(&IMCVideoSettings::Setting3), com::SlotOf(&IMCVideoSettings::Setting4),
                      com::SlotOf(&IMCVideoSettings::Setting5), com::SlotOf(&IMCVideoSettings::Setting6),
                      com::SlotOf(&IMCVideoSettings::Setting9), com::SlotOf(&IMCVideoSettings::Setting10)}) {
        face.LogArguments(slot, 1);
    }
    face.LogArguments(com::SlotOf(&IMCVideoSettings::Setting7), 3);
    face.LogArguments(com::SlotOf(&IMCVideoSettings::Setting8), 3);
    face.LogArguments(com::SlotOf(&IMCVideoSettings::Setting11), 4);
    face.LogArguments(com::SlotOf(&IMCVideoSettings::GetDefaults), 2);
    face.LogArguments(com::SlotOf(&IMCVideoSettings::Setting15), 2);
    face.Script(com::SlotOf(&IMCVideoSettings::GetSettings), [this](const dshow::SlotCall& call) {
        auto* out = call.Argument<BYTE*>(0);
        if (!out) return E_POINTER;
        std::lock_guard lock(m_mutex);
        std::memcpy(out, m_record.bytes, sizeof m_record.bytes);
        return S_OK;
    });
    face.Script(com::SlotOf(&IMCVideoSettings::SetSettings), [this](const dshow::SlotCall& call) {
        const auto* in = call.Argument<const BYTE*>(0);
        if (!in) return E_POINTER;
        {
            std::lock_guard lock(m_mutex);
            std::memcpy(m_record.bytes, in, sizeof m_record.bytes);
        }
        if (m_onChange) m_onChange();
        return S_OK;
    });
    face.Script(com::SlotOf(&IMCVideoSettings::GetDefaults), [](const dshow::SlotCall& call) {
        return FillDefaults(call.Argument<LONG>(0), call.Argument<LONG>(1), call.Argument<BYTE*>(2));
    });
}

dshow::VideoSettings McVideoSettings::Settings() const
{
    std::lock_guard lock(m_mutex);
    const BYTE* record = m_record.bytes;
    LONG type = Read<LONG>(record, 0);
    dshow::VideoSettings settings;
    settings.codec = type == MC_STREAM_MPEG1 || type == MC_STREAM_VCD ? dshow::VideoCodec::Mpeg1
                                                                      : dshow::VideoCodec::Mpeg2;
    settings.width = Read<LONG>(record, MC_VIDEO_WIDTH);
    settings.height = Read<LONG>(record, MC_VIDEO_HEIGHT);
    settings.bitRate = static_cast<int>(Read<double>(record, MC_VIDEO_AVERAGE_BIT_RATE));
    settings.frameTime = Read<LONG>(record, 4) ? 400000 : 333667;
    return settings;
}

}  // namespace platform::outside
