// The silicon tuner module of type 95: a tuner chip with a 14-byte register
// image (I2C C2) behind an IF demodulator (I2C 96) whose I2C gate must be open
// for the tuner to hear the bus. Frequencies here are in Hz.
//
//   CIfDemodulator     the demodulator: its gate, the mode and IF offset of
//                      each standard, and the settings after a tune.
//   CSiliconTuner      the tuner chip's image and its two-pass programming,
//                      with the demodulator it sits behind.
//   CPHILIPSTDA8275A   the tuner model over both: kHz to Hz, the standard
//                      to the chips, and the TV status from the device's
//                      picture lock, since the chips give no AFC code.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "RegisterPort.h"
#include "TunerModels.h"

// Which way the demodulator's carrier deviation asks the tuning to move.
enum class TuneStep { Down, Hold, Up };

struct SiliconTunerStatus {
    bool locked = false;
    TuneStep step = TuneStep::Hold;
};

class CIfDemodulator {
public:
    static constexpr BYTE kControlRegister = 22;
    static constexpr BYTE kGateRegister = 0x21;

    explicit CIfDemodulator(CI2CRegisterPort* port) : m_pPort(port) {}

    // PAL-B, and the registers a cold chip needs.
    void Init();
    void SetI2CGate(bool on);
    // Chooses the mode byte and IF offset; an unknown value falls back to
    // PAL-B. The result of the mode write.
    int SetStandard(int standard);
    // The settings of `standard` once the tuner has settled.
    void Setup(int standard);

    // Bit 2 and bit 1 of the control register (22), and bit 6 of the gate
    // register (set while the gate is open); false when the chip never
    // answered.
    bool IsControlBit2Set() { return (ReadRegister(kControlRegister) & 0x04) != 0; }
    bool IsControlBit1Set() { return (ReadRegister(kControlRegister) & 0x02) != 0; }
    bool IsI2CGateOpen() { return (ReadRegister(kGateRegister) & 0x40) != 0; }
    // Register 0 = 0x01, or 0x03 with `bit1`; the result of the write.
    int WriteRegisterZero(bool bit1) { return WriteRegister(0, bit1 ? 0x03 : 0x01); }

    int GetIfOffset() const { return m_nIfOffset; }
    BYTE GetNtscMFlag() const { return m_byNtscM; }
    BYTE GetModeByte() const { return m_byMode; }
    int GetCurrentStandard() const { return m_nStandard; }

    int WriteRegister(BYTE reg, BYTE value);
    // Repeats the read a bounded number of times, so that a chip that never
    // answers cannot hang the tuning thread; 0 when it never answered.
    BYTE ReadRegister(BYTE reg);
    // As ReadRegister, but false when the chip never answered.
    bool TryReadRegister(BYTE reg, BYTE* value);

private:
    CI2CRegisterPort* const m_pPort;
    int m_nIfOffset = 6750000;
    BYTE m_byNtscM = 0;
    BYTE m_byMode = 0x02;
    int m_nStandard = 0x10;
};

class CSiliconTuner {
public:
    static constexpr int kImageSize = 14;

    explicit CSiliconTuner(CI2CRegisterPort* port) : m_pPort(port), m_demodulator(port) {}

    // The power-on image, written through the open gate.
    void Init();
    // Every image byte but image[9], each to its sub-address.
    void WriteImage();
    // The chip's registers back into the image (image[9] kept), through the
    // open gate; 1 when every read answered.
    int ReadImage();
    // `length` bytes (sub-address first) to the tuner through the open gate.
    int WriteBlock(const BYTE* data, int length);
    // The demodulator's status register: locked while its busy bit is clear,
    // and a step towards the carrier from its signed deviation; nullopt when
    // the demodulator never answered.
    std::optional<SiliconTunerStatus> ReadStatus();
    int SetStandard(int standard) { return m_demodulator.SetStandard(standard); }
    // Two programming passes around the demodulator's lock wait, then up to
    // three recovery steps; the result of the second pass.
    int Tune(DWORD hz, int standard);
    // One pass; its last write decides the result.
    int SetFrequency(DWORD hz, int ifOffset, BYTE ntscM, bool firstPass);

    CIfDemodulator& Demodulator() { return m_demodulator; }
    const std::array<BYTE, kImageSize>& Image() const { return m_image; }

private:
    int WriteTuner(BYTE subAddress, BYTE value);
    // The sub-address of image byte `index` (there is none for byte 9).
    static BYTE ImageSubAddress(int index);
    void PrepareDemodulator(BYTE mode);
    void ResettleDemodulator();
    // True when the signal is good enough to end the recovery.
    bool Recovered(bool level);
    void Recover(int step);
    void Finish();

    CI2CRegisterPort* const m_pPort;
    CIfDemodulator m_demodulator;
    std::array<BYTE, kImageSize> m_image{};
};

class CPHILIPSTDA8275A : public CModelTuner {
public:
    explicit CPHILIPSTDA8275A(CBusAccess* bus);
    // A running scan tunes through the register port and the chips: it ends
    // before they go.
    ~CPHILIPSTDA8275A() override { StopScan(); }

    // The demodulator's current standard governs the tuning; no band limits.
    int SetTVFrequency(float kHz) override;
    // Centred code when the device holds a picture, up-far otherwise; the
    // result of the device's lock query.
    int ReadTVStatus(int* code) override;
    int SetVideoStandard(int standard) override;

    CSiliconTuner& Chips() { return m_tuner; }

private:
    CBusRegisterPort m_port;
    CSiliconTuner m_tuner;
};
