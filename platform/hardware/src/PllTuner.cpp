#include "platform/hardware/PllTuner.h"

#include <algorithm>
#include <utility>

namespace platform::hardware {

PllTuner::PllTuner(const TunerModule& module, std::shared_ptr<Reception> reception)
    : m_module(module), m_reception(std::move(reception))
{
}

bool PllTuner::Write(std::span<const BYTE> bytes, bool stopped)
{
    std::lock_guard lock(m_lock);
    auto takeDivider = [this](std::span<const BYTE> pair) {
        m_registers.divider = static_cast<WORD>(pair[0] << 8 | pair[1]);
        m_dividerWritten = true;
    };
    auto takeControl = [this](std::span<const BYTE> pair) {
        m_registers.control = pair[0];
        m_registers.band = pair[1];
        m_bandWritten = true;
    };
    if (bytes.size() >= 2) {
        if ((bytes[0] & 0x80) == 0) {
            takeDivider(bytes.first(2));
            if (bytes.size() >= 4) takeControl(bytes.subspan(2, 2));
            if (bytes.size() >= 5) m_registers.auxiliary = bytes[4];
        } else {
            takeControl(bytes.first(2));
            if (bytes.size() >= 4) takeDivider(bytes.subspan(2, 2));
        }
        Retune();
    }
    return true;
}

void PllTuner::Read(std::span<BYTE> bytes)
{
    std::lock_guard lock(m_lock);
    const BYTE status = Status();
    std::fill(bytes.begin(), bytes.end(), status);
}

PllTuner::Registers PllTuner::Programmed() const
{
    std::lock_guard lock(m_lock);
    return m_registers;
}

void PllTuner::Retune()
{
    if (!m_dividerWritten || !m_bandWritten) return;
    const BYTE control = m_registers.control;
    const BYTE band = m_registers.band;
    const bool televisionBytes = control == m_module.control &&
        std::find(m_module.bandBytes.begin(), m_module.bandBytes.end(), band) != m_module.bandBytes.end();
    // A module whose radio bytes equal a television pair cannot be told to
    // receive radio: it stays a television tuner.
    const bool radio = m_module.fm && control == m_module.fm->control && band == m_module.fm->band && !televisionBytes;
    Tuning tuning;
    tuning.radio = radio;
    if (radio) {
        tuning.stepKHz = m_module.fm->stepKHz;
        tuning.frequencyKHz = m_registers.divider * tuning.stepKHz - m_module.fm->ifKHz;
        tuning.receivable = true;
    } else {
        tuning.stepKHz = kTelevisionStepKHz;
        tuning.frequencyKHz = m_registers.divider * tuning.stepKHz - m_module.ifKHz;
        tuning.receivable = BandCovers(band, tuning.frequencyKHz);
    }
    m_reception->Tune(tuning);
}

bool PllTuner::BandCovers(BYTE band, double frequencyKHz) const
{
    const BandPlan& plan = m_module.bands;
    const double low = std::min(plan.lowUpperKHz, plan.midLowerKHz);
    const double lowTop = std::max(plan.lowUpperKHz, plan.midLowerKHz);
    const double high = std::min(plan.midUpperKHz, plan.highLowerKHz);
    const double midTop = std::max(plan.midUpperKHz, plan.highLowerKHz);
    if (band == m_module.bandBytes[0] && frequencyKHz < lowTop) return true;
    if (band == m_module.bandBytes[1] && frequencyKHz >= low && frequencyKHz < midTop) return true;
    return band == m_module.bandBytes[2] && frequencyKHz >= high;
}

BYTE PllTuner::Status()
{
    BYTE status = m_powerOn ? kPowerOn : 0;
    m_powerOn = false;
    std::optional<Signal> signal = m_reception->Hear();
    if (!signal) return status;
    int code = m_module.afc.For(signal->afc);
    if (signal->station.radio) code = signal->afc == AfcOffset::Centred ? m_module.fmLockedCode : 0;
    return static_cast<BYTE>(status | kInLock | (code & 0x07));
}

}  // namespace platform::hardware
