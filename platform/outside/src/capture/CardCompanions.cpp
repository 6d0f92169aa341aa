/*
 * Gives a card a tuner filter and a TV sound filter, and builds the device entries that create
 * them on demand. An entry's bind holds the board, makes a new filter and hands out the interface
 * asked for. Mode and channel live in the filter instance, so two filters of one board do not see
 * each other's settings, while signal, frequency and bus transfers come from the shared board.
 * Property calls pass a check of set, buffer and plugged state before they reach the card bus
 * driver.
 */
#include "CardCompanions.h"

#include <mutex>

#include "CardBusDriver.h"
#include "CardCrossbar.h"
#include "ksmedia.h"
#include "platform/outside/KsCapture.h"
#include "uuids.h"

namespace platform::outside {
namespace {

using hardware::BoardKind;

// The TV tuner filter: the mode and channel the program sets, the signal of
// the board's tuner, and the bus property set where the card's driver puts it.
class TvTunerFilter final : public dshow::Implements<dshow::Filter, IAMTVTuner, IKsPropertySet> {
public:
    // The board is copied, not moved, into both members because each needs its own reference. The
    // bus driver belongs to this filter, so its select register and notification event are not
    // shared with another filter of the same board.
    explicit TvTunerFilter(std::shared_ptr<Board> board)
        : Implements(CLSID_KsTvTunerFilter, board->TunerName()), m_board(board), m_bus(board)
    {
        AddOutput("Analog Video", {AnalogVideoType()});
        AddOutput("Analog Audio", {AnalogAudioType()});
    }

    HRESULT QueryInterface(REFIID iid, void** object) override { return Implements::QueryInterface(iid, object); }
    ULONG AddRef() override { return Implements::AddRef(); }
    ULONG Release() override { return Implements::Release(); }

    // IKsPropertySet: the card bus set (2388x cards) or the BlackBird set.
    HRESULT Set(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD length) override
    {
        Record("IKsPropertySet::Set " + std::to_string(id));
        // The set is checked first, so a program probing for the wrong card gets
        // E_PROP_SET_UNSUPPORTED even with no buffer or with the board unplugged. The call is
        // recorded before that, refused or not.
        if (!Carries(set)) return E_PROP_SET_UNSUPPORTED;
        if (!data) return E_POINTER;
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        return m_bus.Set(id, static_cast<const BYTE*>(data), length);
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD length, DWORD* returned) override
    {
        Record("IKsPropertySet::Get " + std::to_string(id));
        if (!Carries(set)) return E_PROP_SET_UNSUPPORTED;
        if (!data) return E_POINTER;
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        HRESULT result = m_bus.Get(id, static_cast<BYTE*>(data), length);
        // The driver reports no byte count, so success counts as the whole buffer and failure as
        // none. The earlier returns leave *returned untouched.
        if (returned) *returned = result == S_OK ? length : 0;
        return result;
    }
    // Answers for the set as a whole, without looking at the id. An unknown set gives S_FALSE,
    // which passes SUCCEEDED, so a caller has to compare with S_OK or read the support flags.
    HRESULT QuerySupported(REFGUID set, DWORD, DWORD* support) override
    {
        const bool carried = Carries(set);
        if (support) *support = carried ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : 0;
        return carried ? S_OK : S_FALSE;
    }

    // IAMTuner
    HRESULT put_Channel(LONG channel, LONG video, LONG audio) override
    {
        Record("IAMTVTuner::put_Channel " + std::to_string(channel) + " " + std::to_string(video) + " " +
               std::to_string(audio));
        std::lock_guard lock(m_lock);
        // Only the channel is kept; the subchannels go into the record, and get_Channel reports
        // the default for both.
        m_channel = channel;
        return S_OK;
    }
    HRESULT get_Channel(LONG* channel, LONG* video, LONG* audio) override
    {
        if (!channel || !video || !audio) return E_POINTER;
        std::lock_guard lock(m_lock);
        *channel = m_channel;
        *video = *audio = AMTUNER_SUBCHAN_DEFAULT;
        return S_OK;
    }
    HRESULT ChannelMinMax(LONG* minimum, LONG* maximum) override
    {
        if (!minimum || !maximum) return E_POINTER;
        *minimum = 1;
        *maximum = 125;
        return S_OK;
    }
    HRESULT put_CountryCode(LONG) override { return S_OK; }
    HRESULT get_CountryCode(LONG* code) override { return Fill(code, 49); }
    HRESULT put_TuningSpace(LONG) override { return S_OK; }
    HRESULT get_TuningSpace(LONG* space) override { return Fill(space, 0); }
    HRESULT Logon(HANDLE) override { return S_OK; }
    HRESULT Logout() override { return S_OK; }
    HRESULT SignalPresent(LONG* strength) override
    {
        if (!strength) return E_POINTER;
        // No reception at all and a picture that is not locked both read as no signal; the call
        // itself still succeeds.
        std::optional<hardware::Signal> signal = m_board->Receiving();
        *strength = signal && signal->pictureLocked ? AMTUNER_SIGNALPRESENT : AMTUNER_NOSIGNAL;
        return S_OK;
    }
    HRESULT put_Mode(AMTunerModeType mode) override
    {
        Record("IAMTVTuner::put_Mode " + std::to_string(mode));
        // Exactly one mode is accepted. GetAvailableModes reports both bits together, but the same
        // combination passed here is refused.
        if (mode != AMTUNER_MODE_TV && mode != AMTUNER_MODE_FM_RADIO) return E_INVALIDARG;
        std::lock_guard lock(m_lock);
        m_mode = mode;
        return S_OK;
    }
    HRESULT get_Mode(AMTunerModeType* mode) override
    {
        if (!mode) return E_POINTER;
        std::lock_guard lock(m_lock);
        *mode = m_mode;
        return S_OK;
    }
    HRESULT GetAvailableModes(LONG* modes) override { return Fill(modes, AMTUNER_MODE_TV | AMTUNER_MODE_FM_RADIO); }
    HRESULT RegisterNotificationCallBack(IAMTunerNotification*, LONG) override { return E_NOTIMPL; }
    HRESULT UnRegisterNotificationCallBack(IAMTunerNotification*) override { return E_NOTIMPL; }

    // IAMTVTuner
    HRESULT get_AvailableTVFormats(LONG* standards) override
    {
        return Fill(standards, AnalogVideo_PAL_B | AnalogVideo_PAL_D | AnalogVideo_PAL_G | AnalogVideo_PAL_I |
                                   AnalogVideo_NTSC_M | AnalogVideo_SECAM_L);
    }
    HRESULT get_TVFormat(LONG* standard) override { return Fill(standard, AnalogVideo_PAL_B); }
    HRESULT AutoTune(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT StoreAutoTune() override { return E_NOTIMPL; }
    HRESULT get_NumInputConnections(LONG* count) override { return Fill(count, 1); }
    HRESULT put_InputType(LONG, TunerInputType) override { return S_OK; }
    HRESULT get_InputType(LONG, TunerInputType* type) override
    {
        if (!type) return E_POINTER;
        *type = TunerInputAntenna;
        return S_OK;
    }
    HRESULT put_ConnectInput(LONG index) override { return index == 0 ? S_OK : E_INVALIDARG; }
    HRESULT get_ConnectInput(LONG* index) override { return Fill(index, 0); }
    HRESULT get_VideoFrequency(LONG* hz) override
    {
        if (!hz) return E_POINTER;
        // kHz become Hz: 175250 gives 175250000. A LONG holds the result up to 2147483 kHz. With
        // nothing tuned the answer is 0 and still S_OK.
        std::optional<hardware::Tuning> tuned = m_board->Tuned();
        *hz = tuned ? static_cast<LONG>(tuned->frequencyKHz * 1000) : 0;
        return S_OK;
    }
    HRESULT get_AudioFrequency(LONG* hz) override { return get_VideoFrequency(hz); }

private:
    static HRESULT Fill(LONG* out, LONG value)
    {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }
    // A board answers to one set at most, the one of its own kind; a board of another kind carries
    // none, so Get and Set refuse every GUID on it.
    bool Carries(REFGUID set) const
    {
        if (m_board->Kind() == BoardKind::Pci2388x) return IsEqualGUID(set, KSPROPSETID_CardBus);
        if (m_board->Kind() == BoardKind::BlackBird) return IsEqualGUID(set, KSPROPSETID_BlackBird);
        return false;
    }

    const std::shared_ptr<Board> m_board;
    CardBusDriver m_bus;
    // Guards m_mode and m_channel; the bus driver has a lock of its own.
    std::mutex m_lock;
    AMTunerModeType m_mode = AMTUNER_MODE_TV;
    LONG m_channel = 0;
};

// The TV audio filter: the sound decoder's modes. Every mode the hardware
// knows is available; a mode it does not know is refused.
class TvAudioFilter final : public dshow::Implements<dshow::Filter, IAMTVAudio> {
public:
    explicit TvAudioFilter(const std::shared_ptr<Board>& board) : Implements(CLSID_KsTvAudioFilter, board->TvAudioName())
    {
        AddOutput("TVAudio Out", {AnalogAudioType()});
    }

    HRESULT GetHardwareSupportedTVAudioModes(LONG* modes) override { return Fill(modes, kCardTvAudioModes); }
    HRESULT GetAvailableTVAudioModes(LONG* modes) override { return Fill(modes, kCardTvAudioModes); }
    HRESULT get_TVAudioMode(LONG* mode) override
    {
        std::lock_guard lock(m_lock);
        return Fill(mode, m_mode);
    }
    HRESULT put_TVAudioMode(LONG mode) override
    {
        Record("IAMTVAudio::put_TVAudioMode " + std::to_string(mode));
        // An answer from Faults() comes before the check of the mode and leaves the stored mode
        // unchanged; the call has been recorded by then.
        if (std::optional<HRESULT> refused = Faults().Check("put_TVAudioMode")) return *refused;
        // Several known bits may be set together. If the known modes were 0x13, 0x11 would pass,
        // while 0x41 would be refused because 0x40 is left over; 0 names no mode and is refused as
        // well.
        if (mode == 0 || (mode & ~kCardTvAudioModes) != 0) return E_INVALIDARG;
        std::lock_guard lock(m_lock);
        m_mode = mode;
        return S_OK;
    }
    HRESULT RegisterNotificationCallBack(IAMTunerNotification*, LONG) override { return E_NOTIMPL; }
    HRESULT UnRegisterNotificationCallBack(IAMTunerNotification*) override { return E_NOTIMPL; }

private:
    static HRESULT Fill(LONG* out, LONG value)
    {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }

    std::mutex m_lock;
    LONG m_mode = AMTVAUDIO_MODE_STEREO;
};

// QueryInterface takes the caller's reference and Release then drops the one held here. After a
// failed query that was the last one, so the filter goes away instead of leaking.
template <typename FilterType>
HRESULT Make(const std::shared_ptr<Board>& board, REFIID iid, void** object)
{
    auto* filter = new FilterType(board);
    HRESULT result = filter->QueryInterface(iid, object);
    filter->Release();
    return result;
}

dshow::Device DeviceOf(const GUID& category, std::string name, const CLSID& clsid, std::string path,
                       com::ObjectBinder bind)
{
    dshow::Device device;
    device.category = category;
    device.friendlyName = std::move(name);
    device.clsid = clsid;
    device.devicePath = std::move(path);
    device.bind = std::move(bind);
    return device;
}

}  // namespace

HRESULT MakeTvTunerFilter(const std::shared_ptr<Board>& board, REFIID iid, void** object)
{
    return Make<TvTunerFilter>(board, iid, object);
}

HRESULT MakeTvAudioFilter(const std::shared_ptr<Board>& board, REFIID iid, void** object)
{
    return Make<TvAudioFilter>(board, iid, object);
}

// The binder holds the board by shared pointer, so the entry can still make filters after the
// caller has let the board go, each call a new one.
dshow::Device TvTunerDevice(const std::shared_ptr<Board>& board, std::string path)
{
    return DeviceOf(KSCATEGORY_TVTUNER, board->TunerName(), CLSID_KsTvTunerFilter, std::move(path),
                    [board](REFIID iid, void** object) { return MakeTvTunerFilter(board, iid, object); });
}

// Holds the board and binds as TvTunerDevice does, but is listed under the audio category with the
// board's TV audio name.
dshow::Device TvAudioDevice(const std::shared_ptr<Board>& board, std::string path)
{
    return DeviceOf(KSCATEGORY_TVAUDIO, board->TvAudioName(), CLSID_KsTvAudioFilter, std::move(path),
                    [board](REFIID iid, void** object) { return MakeTvAudioFilter(board, iid, object); });
}

}  // namespace platform::outside
