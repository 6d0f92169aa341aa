/*
 * Programs an analog TV tuner chip and the IF demodulator it sits behind over I2C. A tune looks up
 * the standard's mode byte and IF offset, turns carrier plus offset into a divider and band bits
 * in a register image, and writes that image in two passes with a wait on the demodulator between
 * them. The image is shared state: later steps change single bits of what earlier ones left there.
 * Tuner access needs the demodulator's gate open, so each operation opens it first and closes it
 * before returning.
 */
#include "SiliconTuner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

using namespace video_standard;

constexpr int kPalNCombo = 0x100000;

// These are 8-bit I2C addresses: the read address is the write address with the low bit set, 0xC2
// and 0xC3.
constexpr BYTE kTunerAddress = 0xC2;
constexpr BYTE kTunerReadAddress = 0xC3;
constexpr int kUnusedImageByte = 9;
constexpr BYTE kDemodAddress = 0x96;
constexpr BYTE kDemodReadAddress = 0x97;
constexpr int kDemodReads = 10;

// Demodulator registers.
constexpr BYTE kRegMode = 1;
constexpr BYTE kRegAgc = 14;
constexpr BYTE kRegControl = CIfDemodulator::kControlRegister;
constexpr BYTE kRegLevel = 26;
constexpr BYTE kRegStatus = 27;
constexpr BYTE kRegAfc = 29;
constexpr BYTE kBusy = 0x80;

// The row listing `standard` among its flags; null for 0, combinations and
// standards no row lists.
template <typename Row, size_t Count>
const Row* RowFor(const Row (&rows)[Count], int standard)
{
    // A single flag shares no bit with its predecessor (4 & 3 is 0), while a combination does (6 &
    // 5 is 4). Without this test a combination would match the first row that holds any one of its
    // flags.
    if (standard == 0 || (standard & (standard - 1)) != 0) return nullptr;
    auto found = std::find_if(std::begin(rows), std::end(rows), [standard](const Row& row) {
        return (row.standards & standard) != 0;
    });
    return found == std::end(rows) ? nullptr : found;
}

struct StandardMode {
    int standards;
    BYTE mode;
    int ifOffset;
};

// The offsets are in Hz and are added to the picture carrier before the divider is worked out.
// RowFor takes the first match, so a flag belongs in one row only.
constexpr StandardMode kModes[] = {
    {kNtscM | kNtscMJ | kPalM | kPalN | kPalNCombo, 0x01, 5750000},
    {kPalB | kSecamB, 0x02, 6750000},
    {kPalG | kPalH | kSecamG | kSecamH, 0x04, 7750000},
    {kPalI, 0x08, 7750000},
    {kPalD | kSecamD | kSecamK, 0x10, 7750000},
    {kSecamL, 0x20, 7750000},
    {kSecamL1, 0x40, 1750000},
};

// The registers Setup writes, in order, and their values per group of
// standards; the first group serves every standard not listed.
constexpr BYTE kSetupRegisters[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 21, 22};
// Values pair with kSetupRegisters by position. A register added there needs a value in every
// group, because a missing trailing one is silently zero.
struct SetupGroup {
    int standards;
    BYTE values[std::size(kSetupRegisters)];
};
// The first row has no flags, so RowFor can never return it; it is reached only through the
// fallback in SetupGroupFor.
constexpr SetupGroup kSetupGroups[] = {
    {0, {0x24, 0x01, 0x01, 0x04, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88}},
    {kNtscM | kNtscMJ | kPalM | kPalN | kPalNCombo,
     {0x11, 0x01, 0x01, 0x01, 0x85, 0xF6, 0x92, 0x55, 0x55, 0x55, 0x21, 0x08, 0x88}},
    {kPalB | kSecamB, {0x22, 0x02, 0x01, 0x02, 0x00, 0x00, 0x80, 0xDA, 0x4B, 0x68, 0x22, 0x04, 0x88}},
    {kPalD | kSecamD | kSecamK, {0x24, 0x02, 0x01, 0x04, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88}},
    {kPalG | kPalH | kSecamG | kSecamH,
     {0x24, 0x02, 0x01, 0x02, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88}},
    {kPalI, {0x24, 0x02, 0x04, 0x10, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88}},
    {kSecamL | kSecamL1, {0x24, 0x02, 0x01, 0x08, 0x26, 0xB4, 0x17, 0x5F, 0x42, 0x7B, 0x44, 0x04, 0x7F}},
};

const SetupGroup& SetupGroupFor(int standard)
{
    const SetupGroup* group = RowFor(kSetupGroups, standard);
    return group ? *group : kSetupGroups[0];
}

// The tuner's bands: a row serves frequencies (with the IF offset) up to its
// limit; p0 to p4 go into image bytes 3, 4 and 5.
struct BandRow {
    DWORD limit;
    // p1 selects the divider's multiplier: 0 to 3 give 1, 2, 4 and 8, and 4 gives 16.
    BYTE p0, p1, p2, p3, p4;
};
// The limits must stay in ascending order, since BandFor takes the first row whose limit is high
// enough.
constexpr BandRow kBands[] = {
    {48750000, 2, 4, 0, 0, 3},  {56875000, 3, 4, 0, 0, 3},  {67250000, 0, 3, 0, 0, 3},  {81250000, 1, 3, 0, 0, 3},
    {97500000, 2, 3, 0, 0, 3},  {113750000, 3, 3, 0, 1, 1}, {134500000, 0, 2, 0, 1, 1}, {154000000, 1, 2, 0, 1, 1},
    {162500000, 1, 2, 0, 1, 1}, {181000000, 2, 2, 0, 1, 1}, {195000000, 2, 2, 0, 2, 1}, {227500000, 3, 2, 0, 2, 3},
    {269000000, 0, 1, 0, 2, 3}, {325000000, 1, 1, 0, 2, 1}, {390000000, 2, 1, 0, 3, 3}, {455000000, 3, 1, 0, 3, 3},
    {520000000, 0, 0, 0, 3, 1}, {538000000, 0, 0, 1, 3, 1}, {554000000, 1, 0, 0, 3, 1}, {620000000, 1, 0, 0, 4, 0},
    {650000000, 1, 0, 1, 4, 0}, {700000000, 2, 0, 0, 4, 0}, {780000000, 2, 0, 1, 4, 0}, {820000000, 3, 0, 0, 4, 0},
    {870000000, 3, 0, 1, 4, 0}, {911000000, 3, 0, 2, 4, 0},
};

// Limits are inclusive: 48750000 takes the first row and 48750001 the second. Anything above the
// last limit also uses the last row, so there is always a band.
const BandRow& BandFor(uint64_t hz)
{
    auto found =
        std::find_if(std::begin(kBands), std::end(kBands), [hz](const BandRow& row) { return row.limit >= hz; });
    return found == std::end(kBands) ? kBands[std::size(kBands) - 1] : *found;
}

constexpr uint64_t kReferenceHz = 16000000;
// Above the band split the tuner wants its high-band image[7].
constexpr DWORD kBandSplitHz = 471250000;
// Byte 9 has no register; it holds a zero so that bytes 10 to 13 keep their
// places.
constexpr std::array<BYTE, CSiliconTuner::kImageSize> kPowerOnImage = {0x00, 0x00, 0x00, 0x1C, 0x04, 0xAB, 0x38,
                                                                      0x0A, 0x28, 0x00, 0xFF, 0x40, 0x00, 0x39};

}  // namespace

void CIfDemodulator::Init()
{
    m_nStandard = kPalB;
    WriteRegister(0, 0x01);
    WriteRegister(7, 0x00);
    WriteRegister(0x30, 0x2F);
    WriteRegister(0x20, 0x0B);
}

// The two values differ only in bit 6, the bit IsI2CGateOpen tests.
void CIfDemodulator::SetI2CGate(bool on) { WriteRegister(kGateRegister, on ? 0xC0 : 0x80); }

int CIfDemodulator::SetStandard(int standard)
{
    WriteRegister(7, 0x00);
    // Only this exact standard sets the flag; the others that share its mode row leave it at 0.
    m_byNtscM = standard == kNtscM ? 1 : 0;
    m_nStandard = standard;
    const StandardMode* found = RowFor(kModes, standard);
    if (!found) {
        // The result is used without a null test, so kPalB must remain a single flag listed in
        // kModes.
        found = RowFor(kModes, kPalB);
        m_nStandard = kPalB;
    }
    m_byMode = found->mode;
    m_nIfOffset = found->ifOffset;
    return WriteRegister(kRegMode, m_byMode);
}

void CIfDemodulator::Setup(int standard)
{
    SetStandard(standard);
    WriteRegister(kRegMode, m_byMode | 0x80);
    ReadRegister(kRegAgc);
    WriteRegister(kRegAgc, 0x08);
    // Clears bit 1 and keeps the rest: the 0x03 that Tune leaves in this register becomes 0x01.
    WriteRegister(kRegControl, ReadRegister(kRegControl) & ~0x02);
    WriteRegister(8, 0x09);
    WriteRegister(9, 0x6D);
    WriteRegister(4, 0x02);
    // The group is looked up with the caller's value, not the one SetStandard settled on, so an
    // unlisted standard gets the first group rather than the PAL-B one.
    const SetupGroup& group = SetupGroupFor(standard);
    for (size_t index = 0; index < std::size(kSetupRegisters); ++index)
        WriteRegister(kSetupRegisters[index], group.values[index]);
    WriteRegister(40, 0x54);
}

int CIfDemodulator::WriteRegister(BYTE reg, BYTE value) { return m_pPort->WriteRegister(kDemodAddress, reg, value); }

// A 0 can be a real reading or a chip that never answered. Callers that must tell these apart use
// TryReadRegister, as ReadStatus does.
BYTE CIfDemodulator::ReadRegister(BYTE reg)
{
    BYTE value = 0;
    return TryReadRegister(reg, &value) ? value : 0;
}

bool CIfDemodulator::TryReadRegister(BYTE reg, BYTE* value)
{
    // The attempts follow each other without a pause, and the first that succeeds ends the loop.
    for (int read = 0; read < kDemodReads; ++read)
        if (m_pPort->ReadRegister(kDemodReadAddress, reg, value)) return true;
    return false;
}

void CSiliconTuner::Init()
{
    std::copy(kPowerOnImage.begin(), kPowerOnImage.end(), m_image.begin());
    m_demodulator.SetI2CGate(true);
    WriteImage();
    m_demodulator.SetI2CGate(false);
}

int CSiliconTuner::WriteTuner(BYTE subAddress, BYTE value)
{
    return m_pPort->WriteRegister(kTunerAddress, subAddress, value);
}

// Sub-addresses step by 0x10 and close the gap at byte 9: byte 8 goes to 0x80, byte 10 to 0x90 and
// byte 13 to 0xC0.
BYTE CSiliconTuner::ImageSubAddress(int index) { return static_cast<BYTE>((index < 9 ? index : index - 1) * 0x10); }

// Does not touch the gate itself, so the caller must have opened it.
void CSiliconTuner::WriteImage()
{
    for (int index = 0; index < kImageSize; ++index)
        if (index != kUnusedImageByte) WriteTuner(ImageSubAddress(index), m_image[index]);
}

int CSiliconTuner::ReadImage()
{
    m_demodulator.SetI2CGate(true);
    int answered = 1;
    for (int index = 0; index < kImageSize; ++index) {
        if (index == kUnusedImageByte) continue;
        BYTE value = 0;
        // A register that does not answer keeps its old image byte, and the loop still reads the
        // others.
        if (m_pPort->ReadRegister(kTunerReadAddress, ImageSubAddress(index), &value)) m_image[index] = value;
        else answered = 0;
    }
    m_demodulator.SetI2CGate(false);
    return answered;
}

int CSiliconTuner::WriteBlock(const BYTE* data, int length)
{
    // Refused before the gate is touched, so a bad call causes no bus traffic.
    if (!data || length < 1) return 0;
    m_demodulator.SetI2CGate(true);
    const int written = m_pPort->WriteBlock(kTunerAddress, data, length);
    m_demodulator.SetI2CGate(false);
    return written;
}

std::optional<SiliconTunerStatus> CSiliconTuner::ReadStatus()
{
    // The status comes from the demodulator itself, so the gate plays no part. For example, 0x05
    // is locked with deviation 5, a step up; 0xFF is not locked, and its low bits 0x7F give -1, a
    // step down.
    BYTE value = 0;
    if (!m_demodulator.TryReadRegister(kRegStatus, &value)) return std::nullopt;
    // The low seven bits are a two's-complement deviation of the carrier
    // from the tuning: positive when the carrier lies above it.
    const int deviation = (value & 0x40) ? (value & 0x7F) - 0x80 : value & 0x7F;
    SiliconTunerStatus status;
    status.locked = (value & kBusy) == 0;
    status.step = deviation > 0 ? TuneStep::Up : deviation < 0 ? TuneStep::Down : TuneStep::Hold;
    return status;
}

int CSiliconTuner::SetFrequency(DWORD hz, int ifOffset, BYTE ntscM, bool firstPass)
{
    m_demodulator.SetI2CGate(true);
    m_image[7] = hz > kBandSplitHz ? 0x26 : 0x22;
    WriteTuner(0x70, m_image[7]);
    // The offset is widened with its sign before the unsigned addition, so a negative one would
    // still subtract.
    const uint64_t wanted = static_cast<uint64_t>(hz) + static_cast<uint64_t>(static_cast<int64_t>(ifOffset));
    const BandRow& band = BandFor(wanted);
    const uint64_t multiplier = band.p1 <= 3 ? uint64_t{1} << band.p1 : 16;
    // Needs 64 bits: a carrier of 55250000 with offset 5750000 makes 61000000, whose band has
    // multiplier 8, and 61000000 * 8 * 64 is far beyond 32 bits. The divider is then 1952, split
    // into 30 for image[0] and the remainder 32, shifted to 0x80, for image[1].
    const uint64_t divider = wanted * multiplier * 64 / kReferenceHz;
    m_image[0] = static_cast<BYTE>((divider >> 6) & 0xFF);
    m_image[1] = static_cast<BYTE>((divider & 0x3F) << 2);
    m_image[2] = 0;
    m_image[3] = static_cast<BYTE>(0x10 | (band.p2 & 3));
    m_image[4] = static_cast<BYTE>(band.p1 << 5 | (band.p0 & 3) << 3 | (band.p3 & 7));
    // Bytes 5, 6, 8 and 13 carry other settings too, so only the bits named by the masks are
    // replaced. From the power-on 0xAB, a p4 of 3 gives 0xBB.
    m_image[5] = static_cast<BYTE>((m_image[5] & ~0x30) | (band.p4 & 3) << 4);
    m_image[13] = static_cast<BYTE>((m_image[13] & ~0x06) | (ntscM & 3) << 1);
    // Of the bits 0x30, the first pass sends 0x20 alone. The second sends neither with the image
    // and sets both once image[8] has been written.
    m_image[6] = static_cast<BYTE>(firstPass ? (m_image[6] | 0x20) & ~0x10 : m_image[6] & ~0x30);
    WriteImage();
    m_image[8] = static_cast<BYTE>((m_image[8] & ~0x0C) | (firstPass ? 0x04 : 0));
    WriteTuner(0x80, m_image[8]);
    if (!firstPass) {
        m_image[6] |= 0x30;
        WriteTuner(0x60, m_image[6]);
    }
    // The charge pump: boost, settle, normal.
    m_image[3] = static_cast<BYTE>((m_image[3] & 0x1F) | 0x80);
    WriteTuner(0x30, m_image[3]);
    Sleep(1);
    m_image[3] = static_cast<BYTE>((m_image[3] & 0x13) | 0x04);
    WriteTuner(0x30, m_image[3]);
    Sleep(1);
    m_image[3] &= 0xF3;
    WriteTuner(0x30, m_image[3]);
    if (firstPass) {
        Sleep(100);
    } else {
        Sleep(55 * 10);
        m_image[3] = static_cast<BYTE>((m_image[3] & 0xF3 & ~0x03) | (band.p2 & 3));
        WriteTuner(0x30, m_image[3]);
    }
    // The pass ends by setting bit 3, which was cleared above. From the power-on 0x28 the first
    // pass leaves 0x2C and the second 0x28. This write gives the result, taken before the gate
    // closes.
    m_image[8] |= 0x08;
    const int result = WriteTuner(0x80, m_image[8]);
    m_demodulator.SetI2CGate(false);
    return result;
}

void CSiliconTuner::PrepareDemodulator(BYTE mode)
{
    m_demodulator.WriteRegister(kRegMode, mode | 0x80);
    m_demodulator.WriteRegister(15, 0x88);
    m_demodulator.WriteRegister(40, 0x14);
    ResettleDemodulator();
}

void CSiliconTuner::ResettleDemodulator()
{
    const int standard = m_demodulator.GetCurrentStandard();
    m_demodulator.WriteRegister(5, standard == 0x20 || standard == 0x28 ? 0x02 : 0x04);
}

int CSiliconTuner::Tune(DWORD hz, int standard)
{
    // Must come first: the offset, the flag and the mode byte read below are what this call
    // stores.
    m_demodulator.SetStandard(standard);
    const int offset = m_demodulator.GetIfOffset();
    const BYTE ntscM = m_demodulator.GetNtscMFlag();
    m_demodulator.WriteRegister(kRegControl, 0x07);
    PrepareDemodulator(m_demodulator.GetModeByte());
    m_demodulator.WriteRegister(13, 0x47);
    m_demodulator.WriteRegister(kRegAgc, 0x11);
    m_demodulator.WriteRegister(40, 0x54);
    m_demodulator.WriteRegister(5, 0x01);
    SetFrequency(hz, offset, ntscM, true);
    // At most ten reads of the busy bit, 5 ms apart.
    for (int read = 1; (m_demodulator.ReadRegister(kRegStatus) & kBusy) && read < 10; ++read) Sleep(5);
    m_demodulator.WriteRegister(kRegAgc, 0x09);
    // Replaces the 0x01 that register 5 held during the first pass with the value for the current
    // standard.
    ResettleDemodulator();
    m_demodulator.WriteRegister(15, 0x88);
    m_demodulator.WriteRegister(40, 0x14);
    m_demodulator.WriteRegister(13, 0x47);
    const int result = SetFrequency(hz, offset, ntscM, false);
    m_demodulator.WriteRegister(kRegControl, 0x03);
    const bool level = m_demodulator.ReadRegister(kRegLevel) >= 20;
    // The level is sampled once, while Recovered reads its own registers afresh before each step.
    // A level of 20 or more skips recovery altogether; otherwise up to three steps run, each
    // followed by a 100 ms wait.
    for (int step = 1; step <= 3 && !Recovered(level); ++step) Recover(step);
    Finish();
    return result;
}

bool CSiliconTuner::Recovered(bool level)
{
    const bool low = m_demodulator.ReadRegister(kRegAfc) <= 115;
    const bool carrier = (m_demodulator.ReadRegister(kRegStatus) & kBusy) != 0;
    return level || (carrier && low);
}

void CSiliconTuner::Recover(int step)
{
    if (step == 1) {
        m_demodulator.WriteRegister(40, 0x54);
    } else if (step == 2) {
        m_demodulator.SetI2CGate(true);
        // Sets the same bit the first pass uses. It stays in the image until the next
        // SetFrequency.
        m_image[8] |= 0x04;
        WriteTuner(0x80, m_image[8]);
        m_demodulator.SetI2CGate(false);
    } else {
        m_demodulator.WriteRegister(5, 0x01);
        m_demodulator.WriteRegister(13, 0x27);
    }
    Sleep(10 * 10);
}

void CSiliconTuner::Finish()
{
    const int standard = m_demodulator.GetCurrentStandard();
    if (standard == kPalD || standard == kPalG) {
        const bool strong = m_demodulator.ReadRegister(kRegLevel) > 20 ||
                            (m_demodulator.ReadRegister(kRegStatus) & kBusy) == 0;
        if (strong) {
            const BYTE agc = m_demodulator.ReadRegister(kRegAgc);
            // Pulses bit 1 and restores the other bits: a register that reads 0x09 is written as
            // 0x0B and then 0x09.
            m_demodulator.WriteRegister(kRegAgc, agc | 0x02);
            m_demodulator.WriteRegister(kRegAgc, agc & ~0x02);
        }
    }
    m_demodulator.WriteRegister(15, 0x82);
}

// m_port is declared before m_tuner, so it exists when its address is passed on. The demodulator
// is initialised first because the tuner's power-on image has to pass through its gate.
CPHILIPSTDA8275A::CPHILIPSTDA8275A(CBusAccess* bus) : CModelTuner(bus, 95), m_port(bus), m_tuner(&m_port)
{
    m_tuner.Demodulator().Init();
    m_tuner.Init();
}

int CPHILIPSTDA8275A::SetTVFrequency(float kHz)
{
    const int standard = m_tuner.Demodulator().GetCurrentStandard();
    // In whole Hz: 471250 kHz is exactly 471250000 Hz, which a product in
    // single precision would miss.
    const auto hz = static_cast<DWORD>(std::llround(static_cast<double>(kHz) * 1000.0));
    const int result = m_tuner.Tune(hz, standard);
    Sleep(50);
    // Tune leaves the demodulator with its own tuning values, so the standard's settings are
    // written after the 50 ms pause. The result remains that of the tune.
    m_tuner.Demodulator().Setup(standard);
    return result;
}

int CPHILIPSTDA8275A::ReadTVStatus(int* code)
{
    // Starts at 0, so a failed lock query reports the up-far code along with its 0 result.
    int locked = 0;
    const int result = IsSignalPresent(&locked);
    if (code) *code = locked ? m_params.afc.centred : m_params.afc.upFar;
    return result;
}

// Changes the demodulator's mode only; the tuner's divider and the Setup registers follow with the
// next SetTVFrequency.
int CPHILIPSTDA8275A::SetVideoStandard(int standard) { return m_tuner.SetStandard(standard); }
