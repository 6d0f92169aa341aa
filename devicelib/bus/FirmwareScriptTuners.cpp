/*
 * Loads firmware into a tuner chip and tunes it with short command sequences over the bus m_pBus.
 * SetVideoStandard picks one of two loaders; both take a base and a standard script from kLoaders
 * and feed them to RunScript, which turns their records into resets, delays and I2C writes.
 * SetTVFrequency sends a step count, while ReadTVStatus and IsSignalPresent report lock. The route
 * taken follows from the constant m_variant and, for ByBusGroup, from the device's bus kind.
 */
#include "FirmwareScriptTuners.h"

#include <algorithm>
#include <vector>

#include "BusAccess.h"
#include "FirmwareScripts.h"
#include "TunerHost.h"

namespace {

using namespace video_standard;

constexpr BYTE kChip = 0xC2;
constexpr DWORD kLockRegister = 58;
constexpr double kStepsPerKHz = 0.064;  // 15.625 kHz steps
constexpr DWORD kResetPulseMs = 200;
constexpr DWORD kGpioPulseMs = 10;
constexpr DWORD kAfterChunkMs = 10;
constexpr DWORD kAfterPrepareMs = 20;
constexpr DWORD kAfterTuneMs = 10;
constexpr DWORD kStatusDelayMs = 50;
constexpr DWORD kBetweenScriptsMs = 100;

struct ScriptPair {
    FirmwareScript base;
    FirmwareScript standard;
};

struct LoaderRow {
    int standards;  // the flags the row covers
    ScriptPair loader1;
    ScriptPair loader2;
};

// Each flag stands in one row, so row order does not matter. For kPalI, loader 1 runs Base1 then
// AI, and loader 2 runs Base1 then BBgi.
constexpr LoaderRow kLoaders[] = {
    {kNtscM | kNtscMJ | kNtsc433 | kPalH | kPalM | kPalN | kPal60,
     {FirmwareScript::Base2, FirmwareScript::ANtsc}, {FirmwareScript::Base2, FirmwareScript::BNtsc}},
    {kPalB | kPalG, {FirmwareScript::Base1, FirmwareScript::ABg}, {FirmwareScript::Base1, FirmwareScript::BBgi}},
    {kPalD, {FirmwareScript::Base1, FirmwareScript::ADk}, {FirmwareScript::Base1, FirmwareScript::BBgi}},
    {kPalI, {FirmwareScript::Base1, FirmwareScript::AI}, {FirmwareScript::Base1, FirmwareScript::BBgi}},
    {kSecamB | kSecamG, {FirmwareScript::Base1, FirmwareScript::AL}, {FirmwareScript::Base1, FirmwareScript::BBgi}},
    {kSecamD | kSecamH | kSecamK | kSecamK1, {FirmwareScript::Base1, FirmwareScript::ADk},
     {FirmwareScript::Base1, FirmwareScript::BDk}},
    {kSecamL | kSecamL1, {FirmwareScript::Base1, FirmwareScript::AL}, {FirmwareScript::Base1, FirmwareScript::BL}},
};

// A transfer or GPIO write went out only when the bus answered S_OK: the
// device-I/O back-end of the Cobrinth box reports a failure as a positive
// Win32 code, which a test for a non-negative result would take for success.
bool Sent(HRESULT result) { return result == S_OK; }

// The row of a single standard flag; null for 0, combinations and others.
const LoaderRow* LoaderFor(int standard)
{
    // A single flag has one bit set, so clearing its lowest bit leaves 0; 6 & 5 gives 4 and is
    // rejected as a combination.
    if (standard == 0 || (standard & (standard - 1)) != 0) return nullptr;
    auto row = std::find_if(std::begin(kLoaders), std::end(kLoaders),
                            [standard](const LoaderRow& candidate) { return candidate.standards & standard; });
    return row == std::end(kLoaders) ? nullptr : row;
}

}  // namespace

CXCEIVE2028::CXCEIVE2028(CBusAccess* bus, int type, Variant variant) : CModelTuner(bus, type), m_variant(variant) {}

// Without a device the kind is -1, which belongs to neither group: ByBusGroup then means a GPIO
// pulse, I2C status, loader 1 and the lock register for the signal.
int CXCEIVE2028::BusKind() const { return GetDevice() ? GetDevice()->GetBusKind() : -1; }

int CXCEIVE2028::IsRaptorBus() { return BusKind() == 0 || BusKind() == 13 ? 1 : 0; }

int CXCEIVE2028::IsUsbBridgeBus() { return BusKind() == 12 || BusKind() == 14 ? 1 : 0; }

// Does not check the bus, so callers must. The result is the bus's own code, where S_OK is 0, not
// the 1 or 0 of the other methods.
int CXCEIVE2028::WriteBytes(std::initializer_list<BYTE> bytes)
{
    std::vector<BYTE> buffer(bytes);
    return m_pBus->I2C_WriteSeq(buffer.data(), static_cast<int>(buffer.size()));
}

// Each record opens with a big-endian word: 0 resets the chip, a set top bit sleeps for the low 15
// bits in milliseconds (8064 is 100 ms), and any other value is the count of bytes that follow. No
// length is passed, so a script must end with FFFF.
int CXCEIVE2028::RunScript(const BYTE* script)
{
    if (!m_pBus || !script) return 0;
    int result = 0;
    const BYTE* at = script;
    for (;;) {
        // Tested before the delay bit, since FFFF would otherwise count as a sleep of 32767 ms.
        if (at[0] == 0xFF && at[1] == 0xFF) return result;
        const int word = at[0] << 8 | at[1];
        at += 2;
        if (word == 0) {
            result = PulseReset();
            if (!result) return 0;
        } else if (word & 0x8000) {
            Sleep(static_cast<DWORD>(word & 0x7FFF));
        } else {
            const BYTE prefix = at[0];
            // The first byte of the record is repeated at the head of every transfer, so counting
            // starts at 1. A word of 65 with chunk 63 sends 63 data bytes, then 1. The chunk must
            // be positive or the loop would not advance.
            for (int sent = 1; sent < word; sent += m_variant.chunk) {
                const int chunk = std::min(m_variant.chunk, word - sent);
                std::vector<BYTE> transfer = {kChip, prefix};
                transfer.insert(transfer.end(), at + sent, at + sent + chunk);
                if (!Sent(m_pBus->I2C_WriteSeq(transfer.data(), static_cast<int>(transfer.size())))) return 0;
                result = 1;
                Sleep(kAfterChunkMs);
            }
            at += word;
        }
    }
}

int CXCEIVE2028::PulseReset()
{
    if (!m_pBus) return 0;
    m_pBus->SetResetLine(0);
    Sleep(kResetPulseMs);
    return m_pBus->SetResetLine(1) >= 0 ? 1 : 0;
}

// Returns 0 for the direct group as well, where the pulse is skipped on purpose; SetTVFrequency
// therefore ignores the result.
int CXCEIVE2028::PulseGpio()
{
    if (!m_pBus) return 0;
    if (m_variant.pulse == Pulse::GpioUnlessDirect && IsRaptorBus()) return 0;
    Sleep(kGpioPulseMs);
    m_pBus->GPIO_Write(1, 0);
    Sleep(kGpioPulseMs);
    return Sent(m_pBus->GPIO_Write(0, 0)) ? 1 : 0;
}

int CXCEIVE2028::PulseAuxLine()
{
    if (!m_pBus) return 0;
    m_pBus->SetAuxLine(1);
    Sleep(kResetPulseMs);
    return m_pBus->SetAuxLine(0) >= 0 ? 1 : 0;
}

int CXCEIVE2028::SetTVFrequency(float kHz)
{
    if (!m_pBus) return 0;
    if (WriteBytes({kChip, 0x00, 0x02, 0x00, 0x00}) != S_OK) return 0;
    if (m_variant.pulse == Pulse::AuxLine) PulseAuxLine();
    else PulseGpio();
    Sleep(kAfterPrepareMs);
    // The fraction is cut off: 224260 kHz gives 14352.64, so 14352 is sent as bytes 38 10. Only 16
    // bits go out, so frequencies must stay below 1024000 kHz.
    const auto steps = static_cast<unsigned>(static_cast<long long>(static_cast<double>(kHz) * kStepsPerKHz));
    const HRESULT result = WriteBytes({kChip, 0x00, 0x00, static_cast<BYTE>(steps >> 8), static_cast<BYTE>(steps)});
    Sleep(kAfterTuneMs);
    return Sent(result) ? 1 : 0;
}

// A failed read leaves the caller's value unchanged, whereas ReadI2CStatus sets it to 0 when a
// transfer fails.
int CXCEIVE2028::ReadLockRegister(int* locked)
{
    BYTE value = 0;
    if (!m_pBus || m_pBus->ReadRegister(kLockRegister, &value) != S_OK) return 0;
    if (locked) *locked = (value & 1) ? 0 : 1;
    return 1;
}

int CXCEIVE2028::ReadI2CStatus(int* locked)
{
    if (!m_pBus) return 0;
    if (WriteBytes({kChip, 0x00, 0x02}) != S_OK) {
        if (locked) *locked = 0;
        return 0;
    }
    Sleep(kStatusDelayMs);
    BYTE status[4] = {kChip, 0x00, 0x00, 0x00};
    if (m_pBus->I2C_ReadSeq(status, 4) != S_OK) {
        if (locked) *locked = 0;
        return 0;
    }
    // Only the value 1 in the second byte counts as locked.
    if (locked) *locked = status[1] == 1 ? 1 : 0;
    return 1;
}

int CXCEIVE2028::ReadTVStatus(int* code)
{
    const bool fromRegister = m_variant.status == Choice::LockRegister ||
                              (m_variant.status == Choice::ByBusGroup && IsUsbBridgeBus());
    // Starting from 0 makes the code read unlocked when either route fails.
    int locked = 0;
    const int result = fromRegister ? ReadLockRegister(&locked) : ReadI2CStatus(&locked);
    if (code) *code = locked;
    return result;
}

int CXCEIVE2028::SetVideoStandard(int standard)
{
    const bool alternative = m_variant.loader == Choice::Loader2 ||
                             (m_variant.loader == Choice::ByBusGroup && IsRaptorBus());
    return alternative ? LoadStandardFirmwareAlt(standard) : LoadStandardFirmware(standard);
}

int CXCEIVE2028::IsSignalPresent(int* locked)
{
    const bool fromDevice = m_variant.signal == Choice::DevicePicture ||
                            (m_variant.signal == Choice::ByBusGroup && IsRaptorBus());
    return fromDevice ? CTuner::IsSignalPresent(locked) : ReadLockRegister(locked);
}

// The reset comes before the lookup, so a standard without a row still resets the chip. The
// standard script runs even if the base failed, but success needs both.
int CXCEIVE2028::LoadStandardFirmware(int standard)
{
    PulseReset();
    const LoaderRow* row = LoaderFor(standard);
    if (!row) return 0;
    const int base = RunScript(ScriptBytes(row->loader1.base).data());
    Sleep(kBetweenScriptsMs);
    const int image = RunScript(ScriptBytes(row->loader1.standard).data());
    return base && image ? 1 : 0;
}

// Here the lookup comes first, leaving the chip alone for a standard without a row, and a failed
// reset counts against the result.
int CXCEIVE2028::LoadStandardFirmwareAlt(int standard)
{
    if (!m_pBus) return 0;
    const LoaderRow* row = LoaderFor(standard);
    if (!row) return 1;
    const int reset = PulseReset();
    const int base = RunScript(ScriptBytes(row->loader2.base).data());
    const int image = RunScript(ScriptBytes(row->loader2.standard).data());
    return reset && base && image ? 1 : 0;
}

void CXCEIVE2028::LoadBaseFirmware()
{
    PulseReset();
    Sleep(kBetweenScriptsMs);
    // Unlike the two loaders, this stops when the base fails.
    if (!RunScript(ScriptBytes(FirmwareScript::Base2).data())) return;
    Sleep(kBetweenScriptsMs);
    RunScript(ScriptBytes(FirmwareScript::BBgi).data());
}

// The chip stays in reset until PulseReset raises the line again.
int CXCEIVE2028::SetResetLine() { return m_pBus ? m_pBus->SetResetLine(0) : 0; }

int CXCEIVE2028::ReadStatusBytes()
{
    if (!m_pBus) return 0;
    BYTE status[3] = {kChip, 0, 0};
    return m_pBus->I2C_ReadSeq(status, 3) == S_OK ? 1 : 0;
}
