// The silicon tuner module: a tuner chip with an image of 13 registers
// (sub-addresses 0x00 to 0xC0 in steps of 0x10) behind an IF demodulator whose
// I2C gate (register 0x21 bit 6) must be open for the tuner to acknowledge.
//
// The tuner tunes when sub-address 0x80 is written with bit 3 set: its local
// oscillator is the divider (image byte 0, then bits 2-7 of byte 1) times
// 16 MHz / (64 x m), m chosen by bits 5-7 of byte 4 (1, 2, 4, 8, else 16), and
// the picture carrier lies the IF offset of the demodulator's mode (register
// 1, bits 0-6) below it.
//
// The demodulator answers from what the tuner receives: register 26 the
// signal level (40 with a picture, 0 without), register 27 bit 7 set while
// nothing is locked and its low seven bits the station's distance from the
// tuning in synthesiser steps (two's complement, positive when the station
// lies above), register 29 the AFC deviation (100 in the window, 200
// out of it). Other registers keep what is written.
#pragma once

#include <windef.h>

#include <array>
#include <memory>
#include <mutex>
#include <span>

#include "platform/hardware/I2cBus.h"
#include "platform/hardware/Reception.h"
#include "platform/hardware/RegisterChip.h"

namespace platform::hardware {

class GateDemodulator : public RegisterChip {
public:
    explicit GateDemodulator(std::shared_ptr<const Reception> reception);

    bool GateOpen() const;
    // The IF offset in Hz of the mode last written.
    int IfOffsetHz() const;

protected:
    BYTE OnRead(BYTE reg) override;

private:
    BYTE Deviation(const std::optional<Signal>& signal) const;

    const std::shared_ptr<const Reception> m_reception;
};

class SiliconTuner : public I2cChip {
public:
    SiliconTuner(std::shared_ptr<const GateDemodulator> gate, std::shared_ptr<Reception> reception);

    // Refused (no acknowledge) while the gate is closed.
    bool Write(std::span<const BYTE> bytes, bool stopped) override;
    // Nothing reads this chip back: its reads answer FF.
    void Read(std::span<BYTE> bytes) override;

private:
    void Retune();

    const std::shared_ptr<const GateDemodulator> m_gate;
    const std::shared_ptr<Reception> m_reception;
    std::mutex m_lock;
    std::array<BYTE, 13> m_registers{};
};

}  // namespace platform::hardware
