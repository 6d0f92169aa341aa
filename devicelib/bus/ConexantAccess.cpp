/*
 * Carries register, EEPROM and tuner transfers to the driver as property calls on a filter. The
 * I2C helpers and the two bus classes send a 9-byte request through CallProperty, which asks for
 * support, makes the call and releases the interface, so no property interface is held between
 * transfers. Tuning turns a frequency or channel into a divider and a band word, writes them and
 * then polls for lock. The classes add a lock per object, shift 8-bit addresses to the 7-bit ones
 * used here and, except for the reset line, turn the 0/1 results into HRESULTs.
 */
#include "ConexantAccess.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "CritSecLock.h"
#include "InterfaceCall.h"

using namespace conexant;

namespace {

constexpr BYTE kDecoder = 0x21;
constexpr BYTE kDecoderAlias = 0x20;
constexpr BYTE kEeprom = 0x51;
constexpr BYTE kDemodulator = 0x43;
constexpr BYTE kTuner = 0x60;
constexpr BYTE kStatusRegister = 0x1F;
constexpr BYTE kInputRegister = 2;
constexpr BYTE kLockRegister = 0x8E;
constexpr int kStatusReads = 50;
constexpr DWORD kPollMs = 10;

// The property's support in the asked direction, then the call; the
// interface is released before returning.
BOOL CallProperty(IUnknown* filter, const GUID& set, DWORD id, bool set_, void* instance, DWORD instanceLength,
                  void* data, DWORD dataLength)
{
    if (!filter) return 0;
    IKsPropertySet* properties = nullptr;
    if (FAILED(filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&properties))) || !properties)
        return 0;
    const DWORD wanted = set_ ? KSPROPERTY_SUPPORT_SET : KSPROPERTY_SUPPORT_GET;
    DWORD support = 0;
    BOOL done = 0;
    // Only S_OK counts, both here and for the call itself, so another success code such as S_FALSE
    // is reported as 0. The driver is not called at all when it lacks the asked direction.
    if (properties->QuerySupported(set, id, &support) == S_OK && (support & wanted)) {
        DWORD returned = 0;
        HRESULT result = set_ ? properties->Set(set, id, instance, instanceLength, data, dataLength)
                              : properties->Get(set, id, instance, instanceLength, data, dataLength, &returned);
        done = result == S_OK;
    }
    properties->Release();
    return done;
}

// The 9-byte request of the I2C tunnel.
struct I2CRequest {
    BYTE bytes[kI2CRequestLength];

    // Packs the fields by memcpy because the sub-address starts at the unaligned offset 5.
    // Register 0x1F of device 0x21 in mode 1 gives 21 00 00 00 01 1F 00 00 00.
    I2CRequest(BYTE device, BYTE mode, DWORD subAddress)
    {
        const DWORD device32 = device;
        std::memcpy(bytes, &device32, 4);
        bytes[4] = mode;
        std::memcpy(bytes + 5, &subAddress, 4);
    }
};

BOOL ReadDecoder(IUnknown* filter, BYTE mode, BYTE reg, BYTE* value)
{
    DWORD reply = 0;
    if (!ConexantI2CRead(filter, kDecoder, mode, reg, &reply)) return 0;
    *value = static_cast<BYTE>(reply);
    return 1;
}

// Up to 50 status reads 10 ms apart, until `done` accepts a byte read.
template <typename Done>
BOOL PollStatus(IUnknown* filter, Done done)
{
    // A failed read is treated like a status not accepted yet and tried again. The pause follows
    // the last try too, so giving up takes about 500 ms.
    for (int read = 0; read < kStatusReads; ++read) {
        BYTE status = 0;
        if (ReadDecoder(filter, kWriteRegister, kStatusRegister, &status) && done(status)) return 1;
        Sleep(kPollMs);
    }
    return 0;
}

// The picture register 9 is offset by the standard; register 13 by 127.
int PictureOffset(BYTE reg, int standard)
{
    // Reading subtracts this and writing adds it: under standard 1 a picture value of 10 is
    // written to register 9 as 87, and 87 reads back as 10. Standards other than 0 to 2 have no
    // offset.
    if (reg == 9) return standard == 0 ? 189 : (standard == 1 || standard == 2) ? 77 : 0;
    return 0;
}

struct TunerKind {
    BYTE device;
    WORD low, mid, high;
};

TunerKind KindOf(int kind, int channel)
{
    switch (kind) {
    case 0: return {0x61, 0x8E02, 0x8E04, 0x8E01};
    case 1: return {0x61, 0x8EA0, 0x8E90, 0x8E30};
    case 2: return {0x60, 0x8EA0, 0x8E90, 0x8E30};
    case 3: return {0x61, 0x8E08, 0x8E01, 0x8E02};
    case 4: return {0x60, 0x8E01, 0x8E02, 0x8E08};
    case 5: return {0x60, 0xCE01, 0xCE02, 0xCE04};
    // A kind outside 0 to 5 is itself taken as the device address, cut to a byte, and the channel
    // number serves as the word in every band.
    default: {
        const WORD word = static_cast<WORD>(channel);
        return {static_cast<BYTE>(kind), word, word, word};
    }
    }
}

enum class Band { Low, Mid, High };

WORD BandWord(const TunerKind& kind, Band band)
{
    return band == Band::Low ? kind.low : band == Band::Mid ? kind.mid : kind.high;
}

// A range of channels sharing a divider base (96 steps of 62.5 kHz a channel).
struct ChannelRange {
    int first, last;
    WORD base;
    Band band;
};

// Cable channel 2 gives 2 × 96 + 1424 = 1616. For 95 to 99 the sum wraps in 16 bits, which makes
// 0xE4F0 act as a negative base: 95 × 96 + 0xE4F0 = 0x10890, kept as 0x0890, or 2192. Channels 14
// to 22 share a base but are split because the band changes at 21.
constexpr ChannelRange kCableRanges[] = {
    {2, 4, 0x590, Band::Low},   {5, 6, 0x5D0, Band::Low},     {7, 13, 0xB30, Band::Mid},
    {14, 20, 0x530, Band::Low}, {21, 22, 0x530, Band::Mid},   {23, 62, 2000, Band::Mid},
    {63, 94, 2000, Band::High}, {95, 99, 0xE4F0, Band::Low},  {100, 125, 0x5F0, Band::High},
};
constexpr ChannelRange kAirRanges[] = {
    {2, 4, 0x590, Band::Low}, {5, 6, 0x5D0, Band::Low}, {7, 13, 0xB30, Band::Mid}, {14, 69, 0x1B10, Band::High}};

// The divider and band of a channel for the tuners of kinds other than 3.
bool ChannelDivider(int channel, bool air, WORD* divider, Band* band)
{
    if (!air && channel == 1) {
        *divider = 0x770;
        *band = Band::Low;
        return true;
    }
    for (const ChannelRange& range : air ? std::span<const ChannelRange>(kAirRanges)
                                         : std::span<const ChannelRange>(kCableRanges)) {
        if (channel < range.first || channel > range.last) continue;
        *divider = static_cast<WORD>(channel * 96 + range.base);
        *band = range.band;
        return true;
    }
    return false;
}

// Kind 3's own divider table (entries 0 and 63 are 0) and bands.
bool KindThreeDivider(int channel, bool air, WORD* divider, Band* band)
{
    if (channel < 1 || channel > (air ? 62 : 63)) return false;
    // Each run steps by 96, but the gaps between runs differ: channel 7 is 3760 and channel 8 is
    // 3824, just 64 on, so the runs cannot be merged into one formula.
    if (channel <= 3) *divider = static_cast<WORD>(2192 + 96 * (channel - 1));
    else if (channel <= 7) *divider = static_cast<WORD>(3472 + 96 * (channel - 4));
    else if (channel <= 12) *divider = static_cast<WORD>(3824 + 96 * (channel - 8));
    else if (channel <= 62) *divider = static_cast<WORD>(8272 + 96 * (channel - 13));
    else *divider = 0;
    // For this kind the band only picks one of its three words and does not follow frequency: over
    // the air, channels 13 to 62 have the highest dividers yet use Band::Low, which is 0x8E08 in
    // KindOf.
    if (air) *band = channel <= 3 ? Band::Mid : channel <= 12 ? Band::High : Band::Low;
    else *band = (channel <= 3 || (channel >= 13 && channel <= 21)) ? Band::Mid : Band::High;
    return true;
}

}  // namespace

BOOL ConexantSetPropertyEx(IUnknown* filter, DWORD id, void* instance, DWORD instanceLength, void* data,
                           DWORD dataLength)
{
    return CallProperty(filter, PROPSETID_ConexantEncoder, id, true, instance, instanceLength, data, dataLength);
}

BOOL ConexantGetPropertyEx(IUnknown* filter, DWORD id, void* instance, DWORD instanceLength, void* data,
                           DWORD dataLength)
{
    return CallProperty(filter, PROPSETID_ConexantEncoder, id, false, instance, instanceLength, data, dataLength);
}

BOOL ConexantSetProperty(IUnknown* filter, DWORD id, void* buffer, DWORD length)
{
    return ConexantSetPropertyEx(filter, id, buffer, length, buffer, length);
}

BOOL ConexantGetProperty(IUnknown* filter, DWORD id, void* buffer, DWORD length)
{
    return ConexantGetPropertyEx(filter, id, buffer, length, buffer, length);
}

BOOL ConexantSetSetProperty(IUnknown* filter, const GUID& set, DWORD id, void* buffer, DWORD length)
{
    return CallProperty(filter, set, id, true, buffer, length, buffer, length);
}

BOOL ConexantI2CRead(IUnknown* filter, BYTE device, BYTE mode, DWORD subAddress, DWORD* reply)
{
    I2CRequest request(device, mode, subAddress);
    DWORD value = 0;
    if (!ConexantGetPropertyEx(filter, kI2CProperty, request.bytes, kI2CRequestLength, &value, sizeof value))
        return 0;
    if (reply) *reply = value;
    return 1;
}

BOOL ConexantI2CWrite(IUnknown* filter, BYTE device, BYTE mode, DWORD subAddress, DWORD value)
{
    I2CRequest request(device, mode, subAddress);
    return ConexantSetPropertyEx(filter, kI2CProperty, request.bytes, kI2CRequestLength, &value, sizeof value);
}

BOOL ConexantSetResetLine(IUnknown* filter, int level)
{
    BYTE line = level ? 1 : 0;
    return ConexantSetPropertyEx(filter, kResetLineProperty, nullptr, 0, &line, 1);
}

BOOL ConexantWaitStatusClear(IUnknown* filter)
{
    return PollStatus(filter, [](BYTE status) { return !(status & 0x40); });
}

BOOL ConexantTestStatusBit5(IUnknown* filter, int* clear)
{
    // Any byte read is accepted, so the polling here only repeats failed reads. The result tells
    // whether the status was read; the state of the bit comes back in *clear, inverted.
    return PollStatus(filter, [clear](BYTE status) {
        if (clear) *clear = !(status & 0x20);
        return true;
    });
}

BOOL ConexantTestStatusBit1(IUnknown* filter, int state)
{
    // A result of 0 can mean another state, a failed read or a clear bit; callers cannot tell
    // these apart.
    if (state != 1 && state != 3) return 0;
    BYTE status = 0;
    if (!ReadDecoder(filter, kWriteRegister, kStatusRegister, &status)) return 0;
    return (status >> 1) & 1;
}

BOOL ConexantReadStatus(IUnknown* filter, DWORD* status)
{
    return ConexantI2CRead(filter, kDecoder, kReadRegister, kStatusRegister, status);
}

BOOL ConexantSelectInput(IUnknown* filter, int input, int state)
{
    if (state != 1 && state != 2) return 0;
    BYTE value = 0;
    if (!ReadDecoder(filter, kReadRegister, kInputRegister, &value)) return 0;
    static constexpr BYTE kInputNibbles[] = {6, 3, 4};
    // Only the low nibble selects the input: 0x46 with input 1 becomes 0x43. An input outside 0 to
    // 2 writes the value back as it was read.
    if (input >= 0 && input < 3) value = static_cast<BYTE>((value & 0xF0) | kInputNibbles[input]);
    return ConexantI2CWrite(filter, kDecoder, kWriteRegister, kInputRegister, value);
}

BOOL ConexantReadPicture(IUnknown* filter, BYTE reg, DWORD* value, int standard)
{
    DWORD reply = 0;
    if (!ConexantI2CRead(filter, kDecoder, kReadRegister, reg, &reply)) return 0;
    if (value) *value = reply - PictureOffset(reg, standard);
    return 1;
}

BOOL ConexantWritePicture(IUnknown* filter, BYTE reg, DWORD value, int standard)
{
    value += PictureOffset(reg, standard);
    if (reg == 13) value -= 127;
    return ConexantI2CWrite(filter, kDecoder, kWriteRegister, reg, value);
}

BOOL ConexantSetIfDemod(IUnknown* filter, int standard, bool secondForm)
{
    if (standard != 5) return 1;
    return ConexantI2CWrite(filter, kDemodulator, kWriteDemodulator, 0, secondForm ? 0x3610 : 0x1610);
}

BOOL ConexantEepromRead(IUnknown* filter, BYTE subAddress, BYTE* value)
{
    DWORD reply = 0;
    if (!ConexantI2CRead(filter, kEeprom, kReadByte, subAddress, &reply)) return 0;
    if (value) *value = static_cast<BYTE>(reply);
    return 1;
}

BOOL ConexantEepromWrite(IUnknown* filter, BYTE subAddress, BYTE value)
{
    return ConexantI2CWrite(filter, kEeprom, kWriteByte, subAddress, value);
}

BOOL ConexantReadTunerStatus(IUnknown* filter)
{
    DWORD reply = 0;
    return ConexantI2CRead(filter, kTuner, kReadPlain, 0, &reply);
}

BOOL ConexantTuneFrequency(IUnknown* filter, DWORD kHz)
{
    // Adds an intermediate frequency of 38.9 MHz and counts in 62.5 kHz steps, rounding down:
    // 200000 kHz gives 238900 × 16 / 1000 = 3822, or 0x0EEE. A band limit belongs to the upper
    // band, so exactly 170000 takes 0xCE02.
    const WORD divider = static_cast<WORD>(((kHz + 38900) * 16) / 1000);
    const WORD band = kHz < 170000 ? 0xCE01 : kHz < 450000 ? 0xCE02 : 0xCE08;
    BOOL written = ConexantI2CWrite(filter, kTuner, kWriteFour, divider, band);
    ConexantWaitTunerLock(filter, kTuner);
    return written;
}

BOOL ConexantTuneChannel(IUnknown* filter, int kind, int channel, int air)
{
    const TunerKind tuner = KindOf(kind, channel);
    WORD divider = 0;
    Band band = Band::Low;
    const bool found = kind == 3 ? KindThreeDivider(channel, air != 0, &divider, &band)
                                 : ChannelDivider(channel, air != 0, &divider, &band);
    if (!found) return 0;
    const WORD word = BandWord(tuner, band);
    BOOL written;
    // Kind 3 takes its control word before the divider, the others after it. Kind 5 needs a third
    // value byte, so the word is moved up by 256: 0xCE01 becomes 0xCE01A0.
    if (kind == 3) written = ConexantI2CWrite(filter, tuner.device, kWriteFour, word, divider);
    else if (kind == 5) written = ConexantI2CWrite(filter, tuner.device, kWriteFive, divider, word * 256u + 0xA0);
    else written = ConexantI2CWrite(filter, tuner.device, kWriteFour, divider, word);
    ConexantWaitTunerLock(filter, tuner.device);
    return written;
}

BOOL ConexantWaitTunerLock(IUnknown* filter, BYTE device)
{
    // Unlike PollStatus, this stops at the first failed read. The pause precedes the test, so each
    // tune includes at least one 10 ms wait, and the result is 1 with or without lock.
    for (int read = 0; read < kStatusReads; ++read) {
        DWORD reply = 0;
        BOOL answered = ConexantI2CRead(filter, device, kReadRegister, kLockRegister, &reply);
        Sleep(kPollMs);
        if (!answered || (reply & 0x40)) break;
    }
    return 1;
}

CConexantAccess::CConexantAccess() { InitializeCriticalSection(&m_ownLock); }

CConexantAccess::~CConexantAccess()
{
    ReleaseInterface(m_pFilter);
    DeleteCriticalSection(&m_ownLock);
}

HRESULT CConexantAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    if (!filter) return E_INVALIDARG;
    // The old reference goes before the new one is taken, so a caller attaching the same filter
    // again must hold a reference of its own. The swap is made outside m_ownLock and must not
    // overlap a transfer.
    ReleaseInterface(m_pFilter);
    m_pFilter = filter;
    m_pFilter->AddRef();
    return S_OK;
}

HRESULT CConexantAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_ownLock);
    BYTE target = device >> 1;
    BYTE mode = kReadByte;
    if (target == kDecoderAlias) {
        target = kDecoder;
        mode = kReadRegister;
    }
    DWORD reply = 0;
    if (!ConexantI2CRead(m_pFilter, target, mode, static_cast<DWORD>(subAddress), &reply)) return E_FAIL;
    if (value) *value = static_cast<BYTE>(reply);
    return S_OK;
}

HRESULT CConexantAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_ownLock);
    return ConexantI2CWrite(m_pFilter, device >> 1, kWriteByte, static_cast<DWORD>(subAddress), value) ? S_OK
                                                                                                        : E_FAIL;
}

HRESULT CConexantAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_ownLock);
    if (!buffer) return E_POINTER;
    if (length < 1) return E_INVALIDARG;
    DWORD reply = 0;
    if (!ConexantI2CRead(m_pFilter, buffer[0] >> 1, kReadPlain, 0, &reply)) return E_FAIL;
    // The reply replaces the address, so a caller reusing the buffer must put the address back
    // first.
    buffer[0] = static_cast<BYTE>(reply);
    return S_OK;
}

HRESULT CConexantAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_ownLock);
    if (!buffer) return E_POINTER;
    if (length < 5) return E_INVALIDARG;
    // Bytes are taken high first: C0 0E EE CE 02 writes sub-address 0x0EEE and value 0xCE02 to
    // device 0x60, just what ConexantTuneFrequency sends for 200000 kHz. Bytes after the fifth are
    // ignored.
    const DWORD subAddress = static_cast<DWORD>(buffer[1] << 8 | buffer[2]);
    const DWORD value = static_cast<DWORD>(buffer[3] << 8 | buffer[4]);
    return ConexantI2CWrite(m_pFilter, buffer[0] >> 1, kWriteFour, subAddress, value) ? S_OK : E_FAIL;
}

HRESULT CConexantAccess::GPIO_Read(DWORD* word) { return E_NOTIMPL; }

HRESULT CConexantAccess::GPIO_Write(DWORD value, DWORD mask) { return E_NOTIMPL; }

namespace {

// The block-write modes by chunk size (0-7 data bytes after the leading
// byte), and how many of the chunk's bytes fill the sub-address field.
struct ChunkShape {
    BYTE mode;
    int subBytes;
};
// The row is indexed by the data byte count, so the table needs kLongestChunk + 1 entries. With
// the leading byte a chunk has n + 1 bytes; up to four fit in the value, and above that the first
// four move to the sub-address. Bits 3 and 4 of each mode equal the number of value bytes less
// one: 23, for n = 6, has 2 there, for three value bytes.
constexpr ChunkShape kChunkShapes[] = {{33, 0}, {41, 0}, {49, 0}, {57, 0}, {7, 4}, {15, 4}, {23, 4}, {31, 4}};
constexpr int kLongestChunk = 7;

DWORD PackBigEndian(const BYTE* bytes, int count)
{
    DWORD value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

HRESULT CConexantAccess2::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_ownLock);
    if (!buffer) return E_POINTER;
    if (length < 2) return E_INVALIDARG;
    DWORD reply = 0;
    if (!ConexantI2CRead(m_pFilter, buffer[0] >> 1, kReadPlainSecond, 0, &reply)) return E_FAIL;
    buffer[1] = static_cast<BYTE>(reply >> 16);
    return S_OK;
}

HRESULT CConexantAccess2::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_ownLock);
    if (!buffer) return E_POINTER;
    if (length < 2) return S_OK;
    const BYTE device = buffer[0] >> 1;
    const BYTE* data = buffer + 2;
    int remaining = length - 2;
    BOOL written = 0;
    // Runs at least once, so a buffer of just address and leading byte still sends that byte. Nine
    // data bytes go as chunks of 7 and 2, in modes 31 and 49; in the first, the sub-address holds
    // the leading byte and three data bytes, the value the other four.
    do {
        const int n = std::min(remaining, kLongestChunk);
        BYTE chunk[1 + kLongestChunk];
        chunk[0] = buffer[1];
        std::copy_n(data, n, chunk + 1);
        const ChunkShape& shape = kChunkShapes[n];
        written = ConexantI2CWrite(m_pFilter, device, shape.mode, PackBigEndian(chunk, shape.subBytes),
                                   PackBigEndian(chunk + shape.subBytes, n + 1 - shape.subBytes));
        data += n;
        remaining -= n;
    } while (remaining > 0);
    return written ? S_OK : E_FAIL;
}

HRESULT CConexantAccess2::SetResetLine(int level)
{
    CCritSecLock lock(&m_ownLock);
    // The 1 or 0 is passed back as an HRESULT, and SUCCEEDED() is true for both; callers have to
    // compare with 1.
    return ConexantSetResetLine(m_pFilter, level != 0);
}
