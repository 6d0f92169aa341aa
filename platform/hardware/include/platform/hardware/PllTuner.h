// The synthesiser of a classic analog tuner module: it takes the divider,
// control and band bytes, tunes to divider x step - IF, and answers every
// read with its status byte: power-on flag, in-lock flag and the module's
// three-bit AFC code for where the nearest station lies.
#pragma once

#include <windef.h>

#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "platform/hardware/I2cBus.h"
#include "platform/hardware/Reception.h"
#include "platform/hardware/TunerModules.h"

namespace platform::hardware {

class PllTuner : public I2cChip {
public:
    static constexpr BYTE kPowerOn = 0x80;  // set in the first status byte after power-on
    static constexpr BYTE kInLock = 0x40;   // a station is within capture range

    struct Registers {
        WORD divider = 0;
        BYTE control = 0;
        BYTE band = 0;
        std::optional<BYTE> auxiliary;  // a fifth byte after divider, control and band

        bool operator==(const Registers&) const = default;
    };

    PllTuner(const TunerModule& module, std::shared_ptr<Reception> reception);

    // Two byte orders, told apart by bit 7 of the first byte as the chips do:
    // divider high, divider low [, control, band [, auxiliary]], or
    // control, band [, divider high, divider low].
    bool Write(std::span<const BYTE> bytes, bool stopped) override;
    void Read(std::span<BYTE> bytes) override;

    Registers Programmed() const;
    const TunerModule& Module() const { return m_module; }

private:
    void Retune();
    BYTE Status();
    bool BandCovers(BYTE band, double frequencyKHz) const;

    const TunerModule m_module;
    const std::shared_ptr<Reception> m_reception;
    mutable std::mutex m_lock;
    Registers m_registers;
    bool m_dividerWritten = false;
    bool m_bandWritten = false;
    bool m_powerOn = true;
};

}  // namespace platform::hardware
