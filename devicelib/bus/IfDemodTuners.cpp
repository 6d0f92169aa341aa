// The forms of the models with an IF demodulator, and the operations of
// CModelTuner that follow them.
#include "IfDemodTuners.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "BusAccess.h"
#include "TunerModels.h"

namespace {

using namespace video_standard;

// What the demodulator's four-bit AFC field n means as a status code, n = 0 to 15.
constexpr std::array<int, 16> kDecodings[] = {
    {3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 3},  // A
    {3, 2, 2, 2, 4, 4, 4, 4, 0, 0, 0, 0, 1, 1, 1, 3},  // B
    {3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 3},  // C
    {3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3},  // D
};

// Demodulator status bits.
constexpr BYTE kCarrier = 0x20;
constexpr BYTE kAfcWindow = 0x80;
// The FM code a demodulator reading gives for a centred carrier.
constexpr int kRadioCentredCode = 4;
constexpr int kShiftKHz = 250;

int AfcField(BYTE status) { return (status >> 1) & 0x0F; }

constexpr DemodSetting kModelJs2pc[] = {
    {kPalB, {0x56, 0x70, 0x09}}, {kPalD, {0x56, 0x70, 0x0B}},     {kPalI, {0x56, 0x70, 0x0A}},
    {kSecamL, {0x46, 0x70, 0x0B}}, {kSecamL1, {0xC6, 0x70, 0x13}},
};
constexpr DemodSetting kJs6b2[] = {
    {kPalB, {0x56, 0x70, 0x09}}, {kPalD, {0x56, 0x70, 0x0B}},     {kPalI, {0x56, 0x70, 0x0A}},
    {kSecamL, {0x46, 0x50, 0x4B}}, {kSecamL1, {0xC6, 0x50, 0x13}},
};
constexpr DemodSetting kTcl9886pWm[] = {
    {kPalB, {0x52, 0x70, 0x09}}, {kPalD, {0x52, 0x70, 0x0B}}, {kPalI, {0x52, 0x70, 0x0A}},
};
constexpr DemodSetting kTnj3321pf[] = {
    {kPalB, {0xD6, 0x30, 0x49}}, {kPalD, {0xD6, 0x30, 0x4A}}, {kPalI, {0xD6, 0x30, 0x4A}},
};
constexpr DemodSetting kTnj3321cf[] = {
    {kPalB, {0x16, 0x70, 0x49}}, {kPalD, {0x16, 0x70, 0x4B}}, {kPalI, {0x16, 0x70, 0x4A}},
    {kSecamL, {0x06, 0x50, 0x4B}},
};
constexpr DemodSetting kTnj8852cff[] = {
    {kPalB, {0x16, 0x70, 0x49}}, {kPalD, {0x16, 0x70, 0x4B}}, {kPalI, {0x16, 0x30, 0x4A}},
    {kSecamL | kSecamB | kSecamD | kSecamG | kSecamK, {0x06, 0x50, 0x4B}},
};
constexpr DemodSetting kLgm200t[] = {
    {kPalB, {0xD6, 0x70, 0x49}}, {kPalD, {0xD6, 0x70, 0x4B}},
};
constexpr DemodSetting kLgs200t[] = {
    {kPalB, {0x16, 0x70, 0x49}},   {kPalD, {0xD6, 0x70, 0x4A}},     {kPalI, {0x16, 0x70, 0x4B}},
    {kSecamL, {0x06, 0x70, 0x4B}}, {kSecamL1, {0x86, 0x70, 0x47}},
};
constexpr DemodSetting kPhilips1216[] = {
    {kPalB, {0x16, 0x70, 0x49}},   {kPalD | kSecamD | kSecamK, {0x16, 0x70, 0x4B}}, {kPalI, {0x16, 0x70, 0x4A}},
    {kSecamL, {0x06, 0x50, 0x4B}}, {kSecamL1, {0x86, 0x50, 0x53}},
};
constexpr DemodSetting kFq1216me[] = {
    {kPalB, {0x16, 0x70, 0x49}},   {kPalD, {0x16, 0x70, 0x4B}},     {kPalI, {0x16, 0x70, 0x4A}},
    {kSecamL, {0x06, 0x50, 0x4B}}, {kSecamL1, {0x86, 0x50, 0x53}},
};

using TV = TvProgramming;
using Aux = AuxiliaryByte;
using Status = TvStatus;
using Writes = StandardWrites;
using Radio = RadioProgramming;
using RStatus = RadioStatus;

// type, TV programming, SECAM-L1 IF, auxiliary byte, TV status, standard writes, demodulator address,
// pause after the writes, registers for other standards, registers by standard, FM programming, FM status.
const IfDemodForm kForms[] = {
    {12, TV::Clamped, 33900, Aux::None, Status::Pll, Writes::Bytes, 0x56, 100, {0x56, 0x70, 0x09}, kModelJs2pc,
     Radio::Pll, RStatus::Pll},
    {13, TV::Clamped, 33950, Aux::None, Status::Pll, Writes::Bytes, 0x86, 100, {0x56, 0x70, 0x09}, kJs6b2,
     Radio::Pll, RStatus::Pll},
    {17, TV::Pll, 0, Aux::None, Status::Pll, Writes::Blocks, 0x86, 0, {0x52, 0x70, 0x09}, kTcl9886pWm, Radio::Pll,
     RStatus::Pll},
    {59, TV::Shifted, 0, Aux::None, Status::Pll, Writes::Blocks, 0x86, 0, {0xD6, 0x30, 0x49}, kTnj3321pf,
     Radio::Pll, RStatus::Pll},
    {63, TV::Shifted, 0, Aux::None, Status::Pll, Writes::BlocksUntilFailure, 0x86, 0, {0xD6, 0x30, 0x00}, {},
     Radio::Pll, RStatus::Pll},
    {67, TV::Shifted, 0, Aux::None, Status::DecodingA, Writes::Bytes, 0x86, 0, {0x16, 0x70, 0x49}, kTnj3321cf,
     Radio::Pll, RStatus::Pll},
    {68, TV::Pll, 0, Aux::None, Status::DecodingA, Writes::Bytes, 0x86, 0, {0x16, 0x70, 0x00}, {},
     Radio::RadioModeBytes, RStatus::Demodulator},
    {70, TV::Pll, 0, Aux::None, Status::DecodingD, Writes::Bytes, 0x86, 0, {0x16, 0x70, 0x49}, kTnj8852cff,
     Radio::RadioModeBytes, RStatus::Demodulator},
    {72, TV::Pll, 0, Aux::None, Status::Pll, Writes::BlocksUntilFailure, 0x86, 0, {0xD6, 0x70, 0x4A}, kLgm200t,
     Radio::Pll, RStatus::Pll},
    {75, TV::Pll, 0, Aux::None, Status::DecodingC, Writes::Bytes, 0x86, 0, {0x16, 0x70, 0x49}, kLgs200t, Radio::Pll,
     RStatus::Pll},
    {92, TV::Clamped, 33900, Aux::BySecamL, Status::DecodingB, Writes::Bytes, 0x86, 0, {0x16, 0x70, 0x49},
     kPhilips1216, Radio::Prepared, RStatus::Pll},
    {93, TV::Clamped, 0, Aux::BySecamL, Status::DecodingA, Writes::Bytes, 0x86, 0, {0x16, 0x70, 0x49}, kFq1216me,
     Radio::Pll, RStatus::Pll},
    {94, TV::Pll, 0, Aux::None, Status::DecodingB, Writes::BlocksUntilFailure, 0x86, 0, {0x56, 0x30, 0x44}, {},
     Radio::Pll, RStatus::Pll},
    {96, TV::Clamped, 0, Aux::Fixed50, Status::DecodingB, Writes::BlocksUntilFailure, 0x86, 0, {0x56, 0x30, 0x40},
     {}, Radio::Pll, RStatus::Pll},
    {97, TV::Clamped, 0, Aux::None, Status::DecodingC, Writes::Bytes, 0x86, 0, {0x16, 0x70, 0x49}, kFq1216me,
     Radio::Pll, RStatus::Pll},
    {98, TV::Pll, 0, Aux::None, Status::DecodingB, Writes::BlocksUntilFailure, 0x86, 0, {0x56, 0x30, 0x44}, {},
     Radio::RadioModeBlocks, RStatus::AfcWindow},
    // Its standard selection is a class of its own; the registers column holds its fixed set-up.
    {100, TV::Pll, 0, Aux::None, Status::DecodingA, Writes::None, 0x86, 0, {0xD0, 0x0D, 0x80}, {}, Radio::Pll,
     RStatus::Pll},
    {132, TV::Pll, 0, Aux::None, Status::DecodingC, Writes::Blocks, 0x86, 0, {0xD6, 0x30, 0x49}, kTnj3321pf,
     Radio::Pll, RStatus::Pll},
};

// Registers 0, 1 and 2 that put the demodulator into radio.
constexpr std::array<BYTE, 3> kRadioModeBytes = {0x5D, 0x10, 0x00};
constexpr std::array<BYTE, 3> kRadioModeBlocks = {0x0A, 0x90, 0x20};

// The prepared FM write: the PLL twice, a pause, then the demodulator's
// three registers in one block; the divider counts 50 kHz above a fixed IF.
constexpr BYTE kPrepareFirst[] = {0x08, 0xFF, 0x8E, 0x01};
constexpr BYTE kPrepareSecond[] = {0x08, 0xFF, 0x8E, 0x19};
constexpr BYTE kPrepareDemodulator[] = {0x86, 0x00, 0x5A, 0x90, 0x20};
constexpr DWORD kPreparePauseMs = 10;
constexpr int kPreparedRadioIfKHz = 10700;

// The CPANOSONIC_ENGE4326D module's second chip and the mode values it takes.
constexpr BYTE kModeChipAddress = 0xB6;
constexpr BYTE kModeChipSecondRegister = 0x04;

BYTE ModeChipValue(int mode)
{
    switch (mode) {
    case 2: return 0x80;
    case 4: return 0x02;
    case 5: return 0x01;
    default: return 0x00;
    }
}

}  // namespace

const IfDemodForm* FindIfDemodForm(int type)
{
    auto found = std::find_if(std::begin(kForms), std::end(kForms),
                              [type](const IfDemodForm& form) { return form.type == type; });
    return found == std::end(kForms) ? nullptr : found;
}

const std::array<BYTE, 3>& DemodRegistersFor(const IfDemodForm& form, int standard)
{
    const bool single = standard > 0 && (standard & (standard - 1)) == 0;
    if (single)
        for (const DemodSetting& setting : form.settings)
            if (setting.standards & standard) return setting.registers;
    return form.otherStandards;
}

int CModelTuner::SetRadioFrequency(float kHz)
{
    const RadioProgramming kind = m_pDemod ? m_pDemod->radio : RadioProgramming::Pll;
    if (kind == RadioProgramming::Prepared) return SetPreparedRadioFrequency(kHz);
    int result = CTuner::SetRadioFrequency(kHz);
    if (!result || kind == RadioProgramming::Pll) return result;
    // The PLL alone does not make the module play radio.
    if (kind == RadioProgramming::RadioModeBytes)
        return WriteDemodRegisters(m_pDemod->demodAddress, kRadioModeBytes, StandardWrites::Bytes);
    return WriteDemodRegisters(m_pDemod->demodAddress, kRadioModeBlocks, StandardWrites::BlocksUntilFailure);
}

int CModelTuner::ReadRadioStatus(int* code)
{
    const RadioStatus kind = m_pDemod ? m_pDemod->radioStatus : RadioStatus::Pll;
    if (kind == RadioStatus::Pll) return CTuner::ReadRadioStatus(code);
    // Sets the code from the PLL when that is in lock; the demodulator may
    // override it below.
    if (kind == RadioStatus::Demodulator) CTuner::ReadRadioStatus(code);
    BYTE status = 0;
    if (!ReadStatusByte(m_pDemod->demodAddress | 1, &status)) return 0;
    int centredUpTo = 0;
    if (kind == RadioStatus::Demodulator) {
        if (!(status & (kCarrier | kAfcWindow))) return 1;
        centredUpTo = 14;
    } else {
        // Outside the AFC window the code stays as the caller set it.
        if (!(status & kCarrier) || !(status & kAfcWindow)) return 1;
        centredUpTo = 13;
    }
    const int n = AfcField(status);
    if (code) *code = n <= 2 || n >= centredUpTo ? kRadioCentredCode : 0;
    return 1;
}

int CModelTuner::SetTVFrequency(float kHz)
{
    const TvProgramming kind = m_pDemod ? m_pDemod->tv : TvProgramming::Pll;
    switch (kind) {
    case TvProgramming::Pll: break;
    case TvProgramming::Shifted: return CTuner::SetTVFrequency(kHz + static_cast<float>(kShiftKHz));
    case TvProgramming::Clamped: return SetClampedTVFrequency(kHz);
    }
    return CTuner::SetTVFrequency(kHz);
}

int CModelTuner::ReadTVStatus(int* code)
{
    const TvStatus kind = m_pDemod ? m_pDemod->status : TvStatus::Pll;
    if (kind == TvStatus::Pll) return CTuner::ReadTVStatus(code);
    BYTE status = 0;
    if (!ReadStatusByte(m_pDemod->demodAddress | 1, &status)) return 0;
    const auto& decoding = kDecodings[static_cast<int>(kind) - static_cast<int>(TvStatus::DecodingA)];
    if (code) *code = decoding[static_cast<size_t>(AfcField(status))];
    return 1;
}

int CModelTuner::SetVideoStandard(int standard)
{
    if (!m_pDemod || m_pDemod->writes == StandardWrites::None) return CTuner::SetVideoStandard(standard);
    const int result =
        WriteDemodRegisters(m_pDemod->demodAddress, DemodRegistersFor(*m_pDemod, standard), m_pDemod->writes);
    if (m_pDemod->pauseMs) Sleep(m_pDemod->pauseMs);
    return result;
}

int CModelTuner::WriteDemodRegisters(BYTE address, const std::array<BYTE, 3>& values, StandardWrites writes)
{
    if (!m_pBus) return 0;
    bool allWritten = true;
    for (BYTE reg = 0; reg < values.size(); ++reg) {
        HRESULT result;
        if (writes == StandardWrites::Bytes) {
            result = m_pBus->I2C_WriteByte(address, reg, values[reg]);
        } else {
            BYTE block[3] = {address, reg, values[reg]};
            result = m_pBus->I2C_WriteSeq(block, 3);
        }
        if (result != S_OK) {
            allWritten = false;
            if (writes == StandardWrites::BlocksUntilFailure) break;
        }
    }
    return allWritten ? 1 : 0;
}

int CModelTuner::SetClampedTVFrequency(float kHz)
{
    if (std::isnan(kHz)) return 0;
    const float minimum = static_cast<float>(m_params.bands.tvMinimum);
    const float maximum = static_cast<float>(m_params.bands.tvMaximum);
    float clamped = kHz;
    if (std::min(kHz, maximum) < minimum)
        clamped = minimum;
    else if (kHz >= maximum)
        clamped = maximum;
    const int standard = m_params.currentStandard;
    int ifKHz = m_params.ifKHz;
    if (m_pDemod->secamL1IfKHz && standard == kSecamL1) ifKHz = m_pDemod->secamL1IfKHz;
    std::optional<BYTE> auxiliary;
    switch (m_pDemod->auxiliary) {
    case AuxiliaryByte::None: break;
    case AuxiliaryByte::BySecamL: auxiliary = standard == kSecamL || standard == kSecamL1 ? 0x20 : 0xA0; break;
    case AuxiliaryByte::Fixed50: auxiliary = 0x50; break;
    }
    return WriteTVDivider(clamped, ifKHz, BandByteFor(clamped), auxiliary);
}

int CModelTuner::SetPreparedRadioFrequency(float kHz)
{
    if (!m_pBus || std::isnan(kHz)) return 0;
    const TunerRadio& radio = m_params.radio;
    float clamped = kHz >= static_cast<float>(radio.end) ? static_cast<float>(radio.end) : kHz;
    if (static_cast<float>(radio.start) > clamped) clamped = static_cast<float>(radio.start);

    auto send = [this](BYTE first, const BYTE* rest, int restLength) {
        BYTE block[5] = {first};
        std::copy(rest, rest + restLength, block + 1);
        return m_pBus->I2C_WriteSeq(block, restLength + 1) == S_OK;
    };
    const BYTE address = m_params.bytes.writeAddress;
    if (!send(address, kPrepareFirst, 4) || !send(address, kPrepareSecond, 4)) return 0;
    Sleep(kPreparePauseMs);
    if (!send(kPrepareDemodulator[0], kPrepareDemodulator + 1, 4)) return 0;

    const long long wholeKHz = static_cast<long long>(clamped);
    const auto divider = static_cast<unsigned>((wholeKHz + kPreparedRadioIfKHz) * 20 / 1000) & 0xFFFF;
    return WriteRadioDivider(divider);
}

int CPANOSONIC_ENGE4326D::SetVideoStandard(int standard)
{
    if (!m_pBus) return 0;
    // Every write is made whatever the others answer; all must succeed.
    const int setup = WriteDemodRegisters(m_pDemod->demodAddress, m_pDemod->otherStandards, StandardWrites::Bytes);
    const int mode = WriteDemodMode();
    return setup && mode ? 1 : 0;
}

int CPANOSONIC_ENGE4326D::SetDemodMode(int mode)
{
    m_nDemodMode = mode;
    return WriteDemodMode();
}

int CPANOSONIC_ENGE4326D::WriteDemodMode()
{
    if (!m_pBus) return 0;
    const HRESULT first = m_pBus->I2C_WriteByte(kModeChipAddress, 0, ModeChipValue(m_nDemodMode));
    const HRESULT second = m_pBus->I2C_WriteByte(kModeChipAddress, 1, kModeChipSecondRegister);
    return first == S_OK && second == S_OK ? 1 : 0;
}
