#include "platform/hardware/IfDemodulator.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::hardware {

DemodulatorMode ModeForStandard(DWORD standard)
{
    struct Family {
        DWORD standards;
        DemodulatorMode mode;
    };
    static constexpr Family kFamilies[] = {
        {0x00001 | 0x00002 | 0x00004 | 0x00200 | 0x00400 | 0x00800, DemodulatorMode::M},
        {0x00010 | 0x00040 | 0x00080 | 0x01000 | 0x04000 | 0x08000, DemodulatorMode::BG},
        {0x00100, DemodulatorMode::I},
        {0x00020 | 0x02000 | 0x10000 | 0x20000, DemodulatorMode::DK},
        {0x40000, DemodulatorMode::L},
        {0x80000, DemodulatorMode::LPrime},
    };
    for (const Family& family : kFamilies)
        if (standard != 0 && (standard & family.standards) == standard) return family.mode;
    return DemodulatorMode::Unset;
}

IfDemodulator::IfDemodulator(std::shared_ptr<const Reception> reception) : m_reception(std::move(reception)) {}

DemodulatorMode IfDemodulator::Mode() const
{
    std::lock_guard lock(m_lock);
    if (!m_modeWritten[0] || !m_modeWritten[2]) return DemodulatorMode::Unset;
    const BYTE modulation = m_registers[0] & 0x18;
    if (modulation == 0x08 || modulation == 0x18) return DemodulatorMode::Radio;
    if (modulation == 0x00) return (m_registers[0] & 0x80) ? DemodulatorMode::LPrime : DemodulatorMode::L;
    static constexpr DemodulatorMode kSoundCarriers[] = {DemodulatorMode::M, DemodulatorMode::BG, DemodulatorMode::I,
                                                         DemodulatorMode::DK};
    return kSoundCarriers[m_registers[2] & 0x03];
}

BYTE IfDemodulator::OnRead(BYTE)
{
    // Without a carrier the AFC sits at its upper rail.
    constexpr int kRail = 7;
    std::optional<Signal> signal = m_reception ? m_reception->Hear() : std::nullopt;
    if (!signal) return static_cast<BYTE>(kRail << 1);
    const double step = signal->station.radio ? kRadioAfcStepKHz : kTelevisionAfcStepKHz;
    const int afc = std::clamp(static_cast<int>(std::floor(signal->offsetKHz / step + 0.5)), -8, 7);
    return static_cast<BYTE>(kAfcWindow | kCarrier | (afc & 0x0F) << 1);
}

void IfDemodulator::OnWrite(BYTE reg, BYTE value)
{
    m_registers[reg] = value;
    if (reg < m_modeWritten.size()) m_modeWritten[reg] = true;
}

}  // namespace platform::hardware
