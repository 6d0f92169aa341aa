// The IF demodulator beside a tuner's synthesiser. Registers 0, 1 and 2 set
// its mode: register 0 bits 3-4 choose negative-modulation television (0x10),
// positive-modulation television (0x00; bit 7 then selects L') or radio (0x08,
// 0x18); register 2 bits 0-1 choose the sound carrier of negative modulation
// (4.5, 5.5, 6.0, 6.5 MHz). Every read answers the status byte: the AFC offset
// as a signed four-bit value in bits 1-4, carrier found (0x20) and inside the
// AFC window (0x80).
#pragma once

#include <windef.h>

#include <bitset>
#include <memory>

#include "platform/hardware/Reception.h"
#include "platform/hardware/RegisterChip.h"

namespace platform::hardware {

// Sound systems a demodulator can be set to, and radio.
enum class DemodulatorMode { Unset, M, BG, I, DK, L, LPrime, Radio };

// The mode a station of this standard needs (Unset for an unknown flag).
DemodulatorMode ModeForStandard(DWORD standard);

class IfDemodulator : public RegisterChip {
public:
    static constexpr BYTE kCarrier = 0x20;
    static constexpr BYTE kAfcWindow = 0x80;
    // One step of the AFC value; radio has a steeper discriminator.
    static constexpr double kTelevisionAfcStepKHz = 31.25;
    static constexpr double kRadioAfcStepKHz = 25.0;

    // Without a reception (a chip nobody tunes) the demodulator hears nothing.
    explicit IfDemodulator(std::shared_ptr<const Reception> reception);

    // Unset until registers 0 and 2 have both been written.
    DemodulatorMode Mode() const;

protected:
    BYTE OnRead(BYTE reg) override;
    void OnWrite(BYTE reg, BYTE value) override;

private:
    const std::shared_ptr<const Reception> m_reception;
    std::bitset<3> m_modeWritten;
};

}  // namespace platform::hardware
