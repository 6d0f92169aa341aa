// An input line of a capture filter whose IAMAudioInputMixer switches it on
// and sets its level, as sound-card drivers publish their recording lines.
#pragma once

#include <atomic>
#include <string>

#include "platform/dshow.h"

namespace platform::outside {

// Holds the switch and level of one recording line; nothing here touches sound, so the owning
// filter reads Enabled and Level and applies them itself. Each value is its own atomic, so a mixer
// call on one thread and a read on another need no lock, but the two are not updated as a pair.
class LinePin final : public dshow::Implements<dshow::Pin, IAMAudioInputMixer> {
public:
    LinePin(dshow::Filter& owner, std::string name, bool enabled) : Implements(owner, PINDIR_INPUT, std::move(name), {})
    {
        m_enabled = enabled;
    }

    bool Enabled() const { return m_enabled; }
    double Level() const { return m_level; }

    HRESULT put_Enable(BOOL enable) override
    {
        // Any nonzero BOOL switches the line on, and get_Enable answers exactly TRUE for it: 5
        // reads back as 1.
        m_enabled = enable != FALSE;
        return S_OK;
    }
    HRESULT get_Enable(BOOL* enable) override
    {
        if (!enable) return E_POINTER;
        *enable = m_enabled ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT put_MixLevel(double level) override
    {
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(level >= 0 && level <= 1)) return E_INVALIDARG;
        m_level = level;
        return S_OK;
    }
    HRESULT get_MixLevel(double* level) override
    {
        if (!level) return E_POINTER;
        *level = m_level;
        return S_OK;
    }
    // The remaining controls leave their out parameters unwritten, so a caller must check the
    // result first.
    HRESULT put_Mono(BOOL) override { return E_NOTIMPL; }
    HRESULT get_Mono(BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Pan(double) override { return E_NOTIMPL; }
    HRESULT get_Pan(double*) override { return E_NOTIMPL; }
    HRESULT put_Loudness(BOOL) override { return E_NOTIMPL; }
    HRESULT get_Loudness(BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Treble(double) override { return E_NOTIMPL; }
    HRESULT get_Treble(double*) override { return E_NOTIMPL; }
    HRESULT get_TrebleRange(double*) override { return E_NOTIMPL; }
    HRESULT put_Bass(double) override { return E_NOTIMPL; }
    HRESULT get_Bass(double*) override { return E_NOTIMPL; }
    HRESULT get_BassRange(double*) override { return E_NOTIMPL; }

private:
    std::atomic<bool> m_enabled{false};
    std::atomic<double> m_level{1.0};
};

}  // namespace platform::outside
