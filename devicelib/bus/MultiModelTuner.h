// The tuner of the USB 28xx bridge boxes: one object that takes over the
// parameters of whatever model the tuner factory made for the reported type,
// judges the TV lock by the box's video decoder, and programs seven model
// codes (13, 69, 72, 73, 75, 92, 93) with their own PLL byte sequences,
// status readings and IF demodulator set-up at 86.
#pragma once

#include "Tuner.h"

class CMultiModelTuner : public CTuner {
public:
    explicit CMultiModelTuner(CBusAccess* bus);

    // Takes the model's module description (not its write address, nor its
    // AFC codes except for models 72 and 73) and appends its standards.
    void CopyFrom(const CTuner& model);

    int SetRadioFrequency(float kHz) override;
    // Locked when the decoder's status register 1F has bit 6 clear.
    int IsTVLocked() override;
    int SetTVFrequency(float kHz) override;
    int ReadTVStatus(int* code) override;
    int SetVideoStandard(int standard) override;

    // Registers 0, 1 and 2 of the IF demodulator at 86 (model 13 only; 1
    // without reading for the others).
    int ReadDemodulatorRegisters(BYTE values[3]);
    // The four-byte PLL write at the write address, with a 33.95 MHz IF for
    // SECAM L' and the model's otherwise.
    int SetTVFrequencyDirect(float kHz);
    // The FM status: bit 6 at the PLL, then after 50 ms the demodulator at
    // 87; code 4 when its reading sits at either end.
    int ReadFmStatus(int* code);

    BYTE DecoderAddress() const { return m_decoderAddress; }
    void SetDecoderAddress(BYTE address) { m_decoderAddress = address; }

private:
    // Address, divider of (f + IF) in 62.5 kHz steps, control and band, in
    // one block write; 1 on S_OK.
    int SendDivider(BYTE address, float kHz, int ifKHz, BYTE control, BYTE band);
    // A demodulator reading at 87 as a status code from `codes` (indexed by
    // v = bits 1-4 of the byte); 1 when it was read.
    int ReadDemodulatorStatus(const int (&codes)[16], int* code);
    // A PLL status byte at `address`: the code and 1 with the lock bit set.
    int ReadLockedStatus(BYTE address, int* code, bool markUnlocked);
    BYTE LastByte() const;

    BYTE m_decoderAddress = 0x42;
};
