#include "MultiModelTuner.h"

#include <cmath>

#include "BusAccess.h"

using namespace video_standard;

namespace {

constexpr float kDividerFactor = 0.016f;  // 1 / 62.5 kHz, as every TV PLL here
constexpr BYTE kDemodulator = 0x86;
constexpr BYTE kDemodulatorRead = 0x87;
constexpr BYTE kDecoderStatus = 0x1F;
constexpr BYTE kDecoderNoSignal = 0x40;
constexpr int kSecamL1If = 33900;
constexpr int kSecamL1DirectIf = 33950;
constexpr DWORD kFmSettleMs = 50;
constexpr int kFmCentred = 4;
constexpr int kUnlockedCode = 9;
constexpr DWORD kDemodulatorSettleMs = 100;
constexpr DWORD kRadioSettleMs = 10;

// The demodulator readings as status codes, by v = 0 to 15.
constexpr int kDemodulatorCodes[16] = {3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 3};
constexpr int kDemodulatorCodes92[16] = {3, 2, 2, 2, 4, 4, 4, 4, 0, 0, 0, 0, 1, 1, 1, 3};

// The IF demodulator's registers 0, 1 and 2 by column of the standard.
struct DemodulatorColumns {
    BYTE registers[3][5];
};
constexpr DemodulatorColumns kModel13 = {{{0x56, 0x56, 0x56, 0x46, 0xC6},
                                          {0x70, 0x70, 0x70, 0x50, 0x50},
                                          {0x09, 0x0A, 0x0B, 0x4B, 0x13}}};
constexpr DemodulatorColumns kModel75 = {{{0x16, 0x16, 0xD6, 0x06, 0x86},
                                          {0x70, 0x70, 0x70, 0x70, 0x70},
                                          {0x49, 0x4B, 0x4A, 0x4B, 0x47}}};
constexpr DemodulatorColumns kModel92 = {{{0x16, 0x16, 0x16, 0x06, 0x86},
                                          {0x70, 0x70, 0x70, 0x50, 0x50},
                                          {0x49, 0x4B, 0x4A, 0x4B, 0x53}}};

int ColumnOf13And75(int standard)
{
    switch (standard) {
    case kPalI: return 1;
    case kPalD: return 2;
    case kSecamL: return 3;
    case kSecamL1: return 4;
    default: return 0;
    }
}

int ColumnOf92And93(int standard)
{
    switch (standard) {
    case kPalD:
    case kSecamD:
    case kSecamK: return 1;
    case kPalI: return 2;
    case kSecamL: return 3;
    case kSecamL1: return 4;
    default: return 0;
    }
}

BYTE BandBySplits(float kHz, float low, float mid)
{
    if (kHz < low) return 0x01;
    if (kHz < mid) return 0x02;
    return 0x08;
}

}  // namespace

CMultiModelTuner::CMultiModelTuner(CBusAccess* bus) : CTuner(bus)
{
    m_params.maker = 'T';
    m_params.modelCode = 4;
    m_params.bytes.readAddress = 0xC7;
    m_params.bytes.writeAddress = 0xC6;
}

void CMultiModelTuner::CopyFrom(const CTuner& model)
{
    const TunerParameters& other = model.Parameters();
    m_params.maker = other.maker;
    m_params.modelCode = other.modelCode;
    m_params.lockMask = other.lockMask;
    if (other.modelCode == 13) m_params.bytes.readAddress = kDemodulator;
    m_params.bytes.control = other.bytes.control;
    m_params.bytes.lowBand = other.bytes.lowBand;
    m_params.bytes.midBand = other.bytes.midBand;
    m_params.bytes.highBand = other.bytes.highBand;
    m_params.bands = other.bands;
    m_params.ifKHz = other.ifKHz;
    m_params.radio = other.radio;
    if (other.modelCode == 72 || other.modelCode == 73) m_params.afc = other.afc;
    for (int standard : model.GetSupportedStandards()) AddStandard(standard);
}

int CMultiModelTuner::IsTVLocked()
{
    BYTE status = 0xFF;
    if (!m_pBus || m_pBus->I2C_ReadByte(m_decoderAddress, kDecoderStatus, &status) != S_OK) return 0;
    return (status & kDecoderNoSignal) ? 0 : 1;
}

int CMultiModelTuner::ReadLockedStatus(BYTE address, int* code, bool markUnlocked)
{
    BYTE status = 0;
    if (ReadStatusByte(address, &status) && (status & m_params.lockMask)) {
        if (code) *code = status & 0x07;
        return 1;
    }
    if (markUnlocked && code) *code = kUnlockedCode;
    return 0;
}

int CMultiModelTuner::ReadDemodulatorStatus(const int (&codes)[16], int* code)
{
    BYTE status = 0;
    if (!ReadStatusByte(kDemodulatorRead, &status)) return 0;
    if (code) *code = codes[(status >> 1) & 0x0F];
    return 1;
}

int CMultiModelTuner::ReadTVStatus(int* code)
{
    if (!IsTVLocked()) return 0;
    switch (m_params.modelCode) {
    case 69: return ReadLockedStatus(0xC6, code, true);
    case 72: return ReadLockedStatus(0xC0, code, true);
    case 73: return ReadLockedStatus(0xC0, code, false);
    case 75:
    case 93: return ReadDemodulatorStatus(kDemodulatorCodes, code);
    case 92: return ReadDemodulatorStatus(kDemodulatorCodes92, code);
    default: return CTuner::ReadTVStatus(code);
    }
}

int CMultiModelTuner::SendDivider(BYTE address, float kHz, int ifKHz, BYTE control, BYTE band)
{
    if (!m_pBus) return 0;
    const long double divider = (static_cast<long double>(kHz) + ifKHz) * static_cast<long double>(kDividerFactor);
    const auto n = static_cast<unsigned>(static_cast<long long>(divider));
    BYTE bytes[5] = {address, static_cast<BYTE>(n >> 8), static_cast<BYTE>(n), control, band};
    return m_pBus->I2C_WriteSeq(bytes, 5) == S_OK ? 1 : 0;
}

BYTE CMultiModelTuner::LastByte() const
{
    const int standard = m_params.currentStandard;
    return (standard == kSecamL || standard == kSecamL1) ? 0x20 : 0xA0;
}

int CMultiModelTuner::SetTVFrequency(float kHz)
{
    if (std::isnan(kHz)) return 0;
    switch (m_params.modelCode) {
    case 69: return SendDivider(0xC6, kHz, 38900, 0xCE, BandBySplits(kHz, 168250, 471250));
    case 72:
    case 75: return SendDivider(0xC0, kHz, 38900, 0x8E, BandBySplits(kHz, 147250, 425250));
    case 73: return SendDivider(0xC0, kHz, m_params.ifKHz, m_params.bytes.control, BandByteFor(kHz));
    case 92: {
        const int ifKHz = m_params.currentStandard == kSecamL1 ? kSecamL1If : m_params.ifKHz;
        return WriteTVDivider(kHz, ifKHz, BandByteFor(kHz), LastByte());
    }
    case 93: return WriteTVDivider(kHz, m_params.ifKHz, BandByteFor(kHz), LastByte());
    default: return CTuner::SetTVFrequency(kHz);
    }
}

int CMultiModelTuner::SetVideoStandard(int standard)
{
    if (!m_pBus) return 0;
    const int model = m_params.modelCode;
    if (model == 72) {
        const BYTE last = standard == kPalB ? 0x49 : standard == kPalD ? 0x4B : 0x4A;
        BYTE writes[3][3] = {{kDemodulator, 0x00, 0xD6}, {kDemodulator, 0x01, 0x70}, {kDemodulator, 0x02, last}};
        for (auto& bytes : writes)
            if (m_pBus->I2C_WriteSeq(bytes, 3) != S_OK) return 0;
        return 1;
    }
    const DemodulatorColumns* table = nullptr;
    int column = 0;
    if (model == 13 || model == 75) {
        table = model == 13 ? &kModel13 : &kModel75;
        column = ColumnOf13And75(standard);
    } else if (model == 92 || model == 93) {
        table = &kModel92;
        column = ColumnOf92And93(standard);
    } else {
        return 1;
    }
    HRESULT last = S_OK;
    for (int reg = 0; reg < 3; ++reg) last = m_pBus->I2C_WriteByte(kDemodulator, reg, table->registers[reg][column]);
    if (model == 13) Sleep(kDemodulatorSettleMs);
    return last == S_OK ? 1 : 0;
}

int CMultiModelTuner::SetRadioFrequency(float kHz)
{
    if (m_params.modelCode != 92) return CTuner::SetRadioFrequency(kHz);
    if (!m_pBus || std::isnan(kHz)) return 0;
    const BYTE address = m_params.bytes.writeAddress;
    BYTE first[] = {address, 0x08, 0xFF, 0x8E, 0x01};
    BYTE second[] = {address, 0x08, 0xFF, 0x8E, 0x19};
    if (m_pBus->I2C_WriteSeq(first, 5) != S_OK || m_pBus->I2C_WriteSeq(second, 5) != S_OK) return 0;
    Sleep(kRadioSettleMs);
    BYTE demodulator[] = {kDemodulator, 0x00, 0x5A, 0x90, 0x20};
    if (m_pBus->I2C_WriteSeq(demodulator, 5) != S_OK) return 0;
    const auto n = static_cast<WORD>((static_cast<long long>(kHz) + 10700) * 20 / 1000);
    BYTE bytes[] = {address, static_cast<BYTE>(n >> 8), static_cast<BYTE>(n), m_params.radio.control,
                    m_params.radio.band};
    // S_OK only: the USB 28xx bridge back-end reports a failed transfer as 1.
    return m_pBus->I2C_WriteSeq(bytes, 5) == S_OK ? 1 : 0;
}

int CMultiModelTuner::ReadDemodulatorRegisters(BYTE values[3])
{
    if (m_params.modelCode != 13) return 1;
    if (!m_pBus || !values) return 0;
    int result = 1;
    for (int reg = 0; reg < 3; ++reg)
        if (m_pBus->I2C_ReadByte(kDemodulator, reg, &values[reg]) != S_OK) result = 0;
    return result;
}

int CMultiModelTuner::SetTVFrequencyDirect(float kHz)
{
    if (std::isnan(kHz)) return 0;
    const int ifKHz = m_params.currentStandard == kSecamL1 ? kSecamL1DirectIf : m_params.ifKHz;
    return WriteTVDivider(kHz, ifKHz, BandByteFor(kHz));
}

int CMultiModelTuner::ReadFmStatus(int* code)
{
    BYTE status = 0;
    if (!ReadStatusByte(static_cast<BYTE>(m_params.bytes.writeAddress | 1), &status) || !(status & 0x40)) return 0;
    Sleep(kFmSettleMs);
    BYTE reading = 0;
    if (!ReadStatusByte(kDemodulatorRead, &reading)) return 0;
    const int v = (reading >> 1) & 0x0F;
    if (code) *code = (v == 0 || v == 15) ? kFmCentred : 0;
    return 1;
}
