/*
 * Runs a capture card from opening to closing over one shared bus pointer, m_pBus. Init has
 * OpenBus choose and attach the back-end, LoadTunerInfo read the tuner ids from the EEPROM through
 * it, and CreateSavedTuner build the tuner from the stored id, so these steps depend on their
 * order. The GPIO, I2C and EEPROM methods go through m_pBus and fail while it is null, whereas the
 * TV format, lock, proc-amp and chip id calls ask m_pFilter directly. SelectTuner and AdoptTuner
 * later replace m_pTuner, and Close deletes what the device owns. Result conventions differ: some
 * methods answer 1 or 0, others an HRESULT in which S_OK is 0.
 */
#include "CaptureDevice.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <ksproxy.h>

#include "BusAccess.h"
#include "BusPropertySet.h"
#include "InterfaceCall.h"
#include "KsCommandAccess.h"
#include "KsPropertyAccess.h"
#include "LibraryInfo.h"
#include "NamedMutex.h"
#include "RemoteKeyThread.h"
#include "RootGraph.h"
#include "Tuner.h"

namespace {

// The input switch lets the lines settle before it touches them.
constexpr DWORD kInputSwitchSettleMs = 300;
// Bits 12 and 13 hold the input number, which is why the switches shift `kind` left by 12; both
// bits set is the video mute.
constexpr DWORD kInputBits = 0x3000;
constexpr DWORD kMuteBit = 0x4000;
constexpr DWORD kAudioBits = kInputBits | kMuteBit;
// Low while a remote key waits in the low byte.
constexpr DWORD kNoKeyBit = 0x100;
constexpr DWORD kStrobeBit = 0x40000;
constexpr DWORD kSequenceFrame = 0x180100;
// The frame's own bits (0x180100) plus the input and mute bits (0x7000), so one write sets the
// frame and restates those lines.
constexpr DWORD kSequenceFrameMask = 0x187100;
// With a 1 ms sleep after each miss, this is also the nominal length of the wait in milliseconds.
constexpr int kGpioBitAttempts = 100;
constexpr DWORD kStrobedReadLimitMs = 500;
constexpr int kEepromSize = 256;
constexpr int kLongestBlock = 256;
// A type the EEPROM leaves blank or erased, and the fallback tuner.
constexpr int kFallbackTunerType = 4;
constexpr BYTE kEepromOffsetOfByte7 = 7;

// strchr also matches the terminating zero of its string, so a zero byte would pass as a maker
// without the second test.
bool KnownMaker(int letter) { return std::strchr("AEGLPTX", letter) != nullptr && letter != 0; }

// The preferred tuner read addresses among three or more answering chips,
// with the write address each implies.
struct AddressPair {
    BYTE read;
    BYTE write;
};
// The order is the priority: the first pair whose read address answered wins, whatever else was
// found.
constexpr AddressPair kPreferredTunerAddresses[] = {{0xC1, 0xC0}, {0xC3, 0xC2}, {0xC7, 0xC6}, {0x87, 0xC0}};

}  // namespace

// Looks the type up in inclusive ranges: 60 lies in 52-71 and gives 'A' with 1, while 20 lies in
// no range and gives 'N' with 0. `letter` is written on every path, so it must not be null.
int TunerMakerLetter(int* letter, int type)
{
    struct Range {
        int first;
        int last;
        int letter;
    };
    static constexpr Range kRanges[] = {
        {0, 0, 'N'},     {1, 5, 'T'},     {10, 11, 'T'},   {14, 15, 'T'},   {17, 17, 'T'},   {12, 13, 'G'},
        {32, 35, 'X'},   {52, 71, 'A'},   {130, 134, 'A'}, {72, 75, 'L'},   {90, 91, 'E'},   {136, 137, 'E'},
        {92, 98, 'P'},   {100, 100, 'O'}, {110, 110, 'C'}, {135, 135, 'D'},
    };
    for (const Range& range : kRanges) {
        if (type >= range.first && type <= range.last) {
            *letter = range.letter;
            // Type 0 has a row of its own but still counts as unknown, so it answers 0 like a type
            // outside the table.
            return type == 0 ? 0 : 1;
        }
    }
    *letter = 'N';
    return 0;
}

bool EepromRangeFits(BYTE offset, const int* count)
{
    // From offset 240 at most 16 bytes fit. A null count is refused here, so callers may
    // dereference it once this returns true.
    return count && *count >= 1 && *count <= kEepromSize - offset;
}

void DeleteTuner(CTuner* tuner)
{
    if (tuner) tuner->StopScan();
    delete tuner;
}

CCaptureDevice::CCaptureDevice(CRootGraph* graph, const CLSID* clsid) : CFilterWrapper(graph, clsid) {}

CCaptureDevice::CCaptureDevice(CRootGraph* graph, const GUID* category, const char* name, int mode)
    : CFilterWrapper(graph, category, name, mode)
{
}

CCaptureDevice::~CCaptureDevice()
{
    // A virtual call in a destructor reaches this class's version, not a card's override. It may
    // follow an earlier Close, which leaves only null pointers behind.
    Close();
    // Close leaves the tuner filter alone; its reference is given up only here.
    ReleaseInterface(m_pTunerFilter);
}

CPinInfo* CCaptureDevice::FindPin(const char* name)
{
    if (name && std::strcmp(name, "Capture") == 0 && m_pCapturePin) return m_pCapturePin;
    if (name && std::strcmp(name, "Preview") == 0 && m_pPreviewPin) return m_pPreviewPin;
    return CFilterWrapper::FindPin(name);
}

void CCaptureDevice::SetDefaults() {}

void CCaptureDevice::ReportOpeningLockFailed() {}

BOOL CCaptureDevice::Init()
{
    // These pointers are overwritten, not released, so Init expects a device that is new or
    // already closed. The maker 'N' and type 0 set below are what remains if the EEPROM cannot be
    // read.
    m_pBus = nullptr;
    m_pTuner = nullptr;
    m_pCapturePin = nullptr;
    m_pPreviewPin = nullptr;
    m_hNotifyWnd = nullptr;
    m_pRemoteThread = nullptr;
    m_pfnEventCallback = nullptr;
    m_pEventWorker = nullptr;
    m_hDeviceEvent = nullptr;
    m_nTunerMaker = 'N';
    m_nTunerType = 0;
    if (!CFilterWrapper::Init()) return 0;
    // Released and closed on every path when it goes out of scope.
    CNamedMutex opening("Mutex_Remote_Control", FALSE);
    if (!opening.Lock()) {
        ReportOpeningLockFailed();
        return 0;
    }
    BOOL result = 0;
    // Both conditions count: an OpenBus override that returns S_OK must also set m_nBusKind, or
    // Init fails. Missing pins do not fail Init; the result rests on the tuner alone. A bus opened
    // before a later failure stays with the device until Close.
    if (OpenBus() == S_OK && m_nBusKind != kBusNone) {
        FindCapturePins();
        LoadTunerInfo();
        result = CreateSavedTuner();
    }
    opening.Unlock();
    return result;
}

HRESULT CCaptureDevice::OpenBus()
{
    m_pBus = nullptr;
    m_nBusKind = kBusNone;
    if (!m_pFilter) return E_POINTER;
    IKsPropertySet* properties = QueryFilter<IKsPropertySet>(m_pFilter, IID_IKsPropertySet);
    if (!properties) return E_FAIL;
    DWORD support = 0;
    CBusAccess* bus = nullptr;
    int kind = kBusNone;
    // The command property is asked first, so a filter that supports both sets gets the command
    // back-end. Only the S_OK answer decides; the flags in `support` are not examined.
    if (properties->QuerySupported(PROPSETID_DriverCommand, driver_command::kShortProperty, &support) == S_OK) {
        kind = kBusKsCommand;
        bus = new (std::nothrow) CKsCommandAccess;
    } else if (properties->QuerySupported(PROPSETID_CardBus, card_bus::kChipIds, &support) == S_OK) {
        kind = kBusKsProperty;
        bus = new (std::nothrow) CKsPropertyAccess2;
    } else {
        properties->Release();
        return E_FAIL;
    }
    if (!bus) {
        properties->Release();
        return E_OUTOFMEMORY;
    }
    HRESULT result = bus->Attach(m_pFilter, reinterpret_cast<ULONG_PTR>(this));
    properties->Release();
    if (FAILED(result)) {
        delete bus;
        return result;
    }
    // The members are set only after Attach has succeeded, so a failed open leaves a null bus and
    // kBusNone rather than a half-attached back-end.
    m_pBus = bus;
    m_nBusKind = kind;
    return S_OK;
}

void CCaptureDevice::FindCapturePins()
{
    m_pCapturePin = nullptr;
    m_pPreviewPin = nullptr;
    if (!m_pFilter || !m_pGraph || !m_pGraph->m_pBuilder) return;
    const GUID* categories[] = {&PIN_CATEGORY_CAPTURE, &PIN_CATEGORY_PREVIEW};
    // Parallel to `categories`: index 0 is capture and index 1 preview, so the two arrays must
    // keep the same order.
    CPinInfo** members[] = {&m_pCapturePin, &m_pPreviewPin};
    for (int index = 0; index < 2; ++index) {
        IPin* pin = nullptr;
        if (SUCCEEDED(m_pGraph->m_pBuilder->FindInterface(categories[index], &MEDIATYPE_Video, m_pFilter, IID_IPin,
                                                           reinterpret_cast<void**>(&pin))) &&
            pin) {
            *members[index] = FindPinRecord(pin);
            // The interface served only to look up the wrapper's record, so the reference
            // FindInterface handed out is returned here. A pin that is not found leaves its member
            // null, and FindPin then falls back to the base lookup.
            pin->Release();
        }
    }
}

// Each pointer is nulled after its delete, so a second call does nothing.
int CCaptureDevice::Close()
{
    delete m_pEventWorker;
    m_pEventWorker = nullptr;
    // The key thread reads through the bus: it is stopped and joined first.
    delete m_pRemoteThread;
    m_pRemoteThread = nullptr;
    DeleteTuner(m_pTuner);
    m_pTuner = nullptr;
    delete m_pBus;
    m_pBus = nullptr;
    m_nBusKind = kBusNone;
    return 0;
}

HRESULT CCaptureDevice::GetTVFormat(LONG* current, LONG* available)
{
    return GetFilterTVFormat(m_pFilter, current, available);
}

HRESULT CCaptureDevice::PutTVFormat(LONG standard)
{
    return PutFilterTVFormat(m_pFilter, standard);
}

HRESULT CCaptureDevice::IsSignalLocked(LONG* locked)
{
    IAMAnalogVideoDecoder* decoder = QueryFilter<IAMAnalogVideoDecoder>(m_pFilter, IID_IAMAnalogVideoDecoder);
    if (!decoder) return E_FAIL;
    LONG answer = 0;
    HRESULT result = decoder->get_HorizontalLocked(&answer);
    decoder->Release();
    if (SUCCEEDED(result) && locked) *locked = answer;
    return result;
}

// The sleep comes before the bus check, so each input switch blocks its caller for at least 300
// ms, even with no bus open. Without a bus `word` is left as it was.
HRESULT CCaptureDevice::ReadGpioForSwitch(DWORD* word)
{
    Sleep(kInputSwitchSettleMs);
    if (!m_pBus) return E_FAIL;
    return m_pBus->GPIO_Read(word);
}

// A failure comes back as the HRESULT itself, so 0 here means S_OK and not failure.
int CCaptureDevice::SetVideoInput(int kind, int enable)
{
    DWORD word = 0;
    HRESULT read = ReadGpioForSwitch(&word);
    if (!m_pBus) return read;
    // The write is masked to the input bits, which a known kind or a mute
    // sets in full, so a failed read changes nothing the caller did not ask
    // for. Only an unknown kind writes the bits back as read: never a word
    // that was not read.
    const bool choosesBits = !enable || (kind >= 0 && kind <= 2);
    if (read != S_OK && !choosesBits) return read;
    if (!enable) {
        word |= kInputBits;
    } else if (kind >= 0 && kind <= 2) {
        // Clears the old input before setting the new one: a word of 0x6004 with kind 1 becomes
        // 0x4004, then 0x5004.
        word = (word & ~kInputBits) | (static_cast<DWORD>(kind) << 12);
    }
    return m_pBus->GPIO_Write(word, kInputBits);
}

int CCaptureDevice::SetAudioInput(int kind, int enable)
{
    DWORD word = 0;
    HRESULT read = ReadGpioForSwitch(&word);
    if (!m_pBus) return read;
    // Enabled, the masked write sets all three lines itself; a mute keeps the
    // input bits as read, so it needs a word that was read.
    if (read != S_OK && !enable) return read;
    if (enable) {
        word &= ~kAudioBits;
        // Enabling also clears the mute bit: kind 2 gives 0x2000 under the mask 0x7000. A kind
        // outside 1-3 leaves all three bits clear.
        if (kind >= 1 && kind <= 3) word |= static_cast<DWORD>(kind) << 12;
    } else {
        word |= kMuteBit;
    }
    return m_pBus->GPIO_Write(word, kAudioBits);
}

int CCaptureDevice::ReadRemoteKey(BYTE* key)
{
    DWORD word = 0;
    if (!m_pBus || !key || m_pBus->GPIO_Read(&word) != S_OK) return 0;
    if (word & kNoKeyBit) return 0;
    // A low byte of 0x3A inverts to 0xC5, and swapping its nibbles gives the key 0x5C.
    const BYTE inverted = static_cast<BYTE>(~word);
    *key = static_cast<BYTE>((inverted << 4) | (inverted >> 4));
    return 1;
}

// Polls bit 0x100 until it matches `level`, where any nonzero level means set; answers 1 when it
// was seen and 0 after 100 misses. A failed read ends the wait at once, without the top-up.
int CCaptureDevice::WaitGpioBit(int level, int topUp)
{
    int attempts = 0;
    int seen = 0;
    while (attempts < kGpioBitAttempts && !seen) {
        DWORD word = 0;
        if (!m_pBus || m_pBus->GPIO_Read(&word) != S_OK) return 0;
        ++attempts;
        seen = ((word & kNoKeyBit) != 0) == (level != 0);
        if (!seen) Sleep(1);
    }
    // Evens out the total time, so the call takes about as long whether the bit came early or
    // late: seen on the third read, after two 1 ms sleeps, it sleeps 97 ms more.
    if (topUp) Sleep(static_cast<DWORD>(kGpioBitAttempts - attempts));
    return seen;
}

// Writes the payload between two identical frame words; only the payload write carries the pause.
// A failed write ends the sequence there, so the closing frame is not sent.
int CCaptureDevice::WriteGpioSequence(DWORD value, DWORD mask, int pauseMs)
{
    if (!m_pBus) return 0;
    DWORD word = 0;
    if (m_pBus->GPIO_Read(&word) != S_OK) return 0;
    // The input and mute lines keep what they hold.
    const DWORD frame = (word & kAudioBits) | kSequenceFrame;
    // The caller's bits 12-14 are replaced by those just read: with 0x2005 read and a value of
    // 0x7034, the payload is 0x2034 and the frame 0x182100. Adding kAudioBits to the mask restates
    // those lines even if the caller's mask omits them.
    const DWORD payload = (value & ~kAudioBits) | (word & kAudioBits);
    if (m_pBus->GPIO_WriteWait(frame, kSequenceFrameMask, 0) != S_OK) return 0;
    if (m_pBus->GPIO_WriteWait(payload, mask | kAudioBits, static_cast<DWORD>(pauseMs)) != S_OK) return 0;
    return m_pBus->GPIO_WriteWait(frame, kSequenceFrameMask, 0) == S_OK ? 1 : 0;
}

// `word` may hold an armed word even when the result is 0, if the time ran out before the edge, so
// callers must go by the return value.
int ReadGpioEdge(CBusAccess* bus, DWORD* word, DWORD mask, DWORD armedValue)
{
    if (!word) return 0;
    *word = 0;
    if (!bus) return 0;
    const DWORD started = GetTickCount();
    bool armed = false;
    for (;;) {
        DWORD read = 0;
        if (bus->GPIO_Read(&read) != S_OK) return 0;
        // Each further armed word replaces the last, so the one kept is the final word before the
        // masked bits change. A word that is not armed counts as the edge only after an armed one.
        if ((read & mask) == armedValue) {
            *word = read;
            armed = true;
        } else if (armed) {
            return 1;
        }
        const DWORD now = GetTickCount();
        const DWORD elapsed = now >= started ? now - started : started - now;
        if (elapsed > kStrobedReadLimitMs) return 0;
    }
}

// Captures the last word read while bit 0x40000 is low, once that bit has gone high.
int CCaptureDevice::ReadGpioStrobed(DWORD* word) { return ReadGpioEdge(m_pBus, word, kStrobeBit, 0); }

int CCaptureDevice::SendControlWord(DWORD word) { return 0; }
int CCaptureDevice::ReadControlWord(DWORD* word) { return 0; }
int CCaptureDevice::WaitControlReady(int which) { return 0; }
int CCaptureDevice::SetEventParam(DWORD value) { return 0; }
int CCaptureDevice::SetDeviceEvent(void (*callback)()) { return 0; }
int CCaptureDevice::StartDeviceEvents(DWORD value) { return 0; }

// Answers 1 whether or not a worker existed, unlike the hooks above.
int CCaptureDevice::StopDeviceEvents()
{
    delete m_pEventWorker;
    m_pEventWorker = nullptr;
    return 1;
}

HRESULT CCaptureDevice::ReadEeprom(BYTE* buffer, BYTE offset, int* count)
{
    if (!buffer || !EepromRangeFits(offset, count)) return E_INVALIDARG;
    if (!m_pBus) return E_FAIL;
    HRESULT last = E_FAIL;
    int read = 0;
    for (int index = 0; index < *count; ++index) {
        // Bytes are read one at a time and each keeps its own index, so a failed byte does not
        // shift those after it. A final count below the one asked for tells how many are missing,
        // not which. The range check already keeps the address under 256.
        HRESULT result = m_pBus->I2C_ReadByte(m_byEepromAddr, (offset + index) % kEepromSize, &buffer[index]);
        if (result == S_OK) ++read;
        else last = result;
    }
    *count = read;
    return read > 0 ? S_OK : last;
}

HRESULT CCaptureDevice::WriteEeprom(const BYTE* data, BYTE offset, int* count, int pauseMs)
{
    if (!data || !EepromRangeFits(offset, count)) return E_INVALIDARG;
    if (!m_pBus) return E_FAIL;
    HRESULT result = S_OK;
    for (int index = 0; index < *count; ++index) {
        result = m_pBus->I2C_WriteByte(m_byEepromAddr, (offset + index) % kEepromSize, data[index]);
        // Pauses after every byte, the last included, because a serial EEPROM needs time to finish
        // its internal write before it accepts the next. A negative pause counts as 0.
        Sleep(static_cast<DWORD>(std::max(pauseMs, 0)));
    }
    return result;
}

HRESULT CCaptureDevice::WriteBlock(const BYTE* buffer, int length)
{
    if (!buffer) return E_INVALIDARG;
    // Two bytes are the least that make sense: the device address and one byte of data. The upper
    // limit is the size of the local copy below.
    if (length < 2 || length > kLongestBlock) return E_FAIL;
    if (!m_pBus) return E_FAIL;
    BYTE copy[kLongestBlock];
    // The bus works on a local copy, so the caller's const bytes stay as they are whatever the
    // call does with its buffer.
    std::memcpy(copy, buffer, static_cast<size_t>(length));
    return m_pBus->I2C_WriteSeq(copy, length);
}

int CCaptureDevice::ReadEepromByte7()
{
    BYTE value = 0;
    HRESULT result = m_pBus ? m_pBus->I2C_ReadByte(m_byEepromAddr, kEepromOffsetOfByte7, &value) : E_FAIL;
    if (result != S_OK) value = 0;
    // Packs the status and the byte into one int: S_OK with 0x2A gives 0x2A, while E_FAIL
    // (0x80004005) gives 0x80004000, which is negative.
    return static_cast<int>((static_cast<DWORD>(result) & 0xFFFFFF00u) | value);
}

// The result speaks for the type byte only. A maker byte that cannot be read leaves *maker
// unchanged, while one that is read but not recognised sets it to 'N'.
HRESULT CCaptureDevice::ReadTunerInfo(int* maker, int* type)
{
    if (!m_pBus) return E_FAIL;
    BYTE value = 0;
    if (m_pBus->I2C_ReadByte(m_byEepromAddr, m_byMakerOffset, &value) == S_OK && maker)
        *maker = KnownMaker(value) ? value : 'N';
    HRESULT result = m_pBus->I2C_ReadByte(m_byEepromAddr, m_byTypeOffset, &value);
    if (result == S_OK && type) *type = value;
    return result;
}

// Returns the type as it stood before the replacement, so a caller can tell a blank EEPROM (0 or
// 255) from a recorded type 4. A failed read during Init leaves type 0, which also becomes 4.
int CCaptureDevice::LoadTunerInfo()
{
    ReadTunerInfo(&m_nTunerMaker, &m_nTunerType);
    const int asRead = m_nTunerType;
    if (m_nTunerMaker == 'N') m_nTunerMaker = 'T';
    if (m_nTunerType == 0 || m_nTunerType == 255) m_nTunerType = kFallbackTunerType;
    return asRead;
}

int CCaptureDevice::CreateSavedTuner()
{
    m_pTuner = CreateTuner(m_nTunerType);
    if (!m_pTuner) {
        // Reached when the recorded id has no model. The maker becomes 'T' to match type 4, which
        // TunerMakerLetter places in the range 1-5.
        m_pTuner = CreateTuner(kFallbackTunerType);
        m_nTunerMaker = 'T';
    }
    return m_pTuner ? 1 : 0;
}

// The new tuner is made before the old one is touched, so a type without a model returns 0 and
// leaves the current tuner, maker and type in place.
int CCaptureDevice::SelectTuner(int type)
{
    CTuner* tuner = CreateTuner(type);
    if (!tuner) return 0;
    TunerMakerLetter(&m_nTunerMaker, type);
    if (m_pTuner) {
        // The notify window lives in the tuner, so it must be copied before the old one is
        // deleted.
        tuner->SetNotifyWindow(m_pTuner->GetNotifyWindow());
        DeleteTuner(m_pTuner);
    }
    m_pTuner = tuner;
    m_nTunerType = type;
    return 1;
}

// Tries a one-byte read with the address passed in the buffer's first byte; a device counts as
// present only on S_OK.
int CCaptureDevice::ProbeI2CAddress(BYTE address)
{
    if (!m_pBus) return 0;
    BYTE buffer[1] = {address};
    return m_pBus->I2C_ReadSeq(buffer, 1) == S_OK ? 1 : 0;
}

int CCaptureDevice::ProbeTunerAddress(CTuner* tuner)
{
    return tuner ? ProbeI2CAddress(tuner->Parameters().bytes.readAddress) : 0;
}

// Appends to `found` without clearing it, and the result looks at the whole vector, so pass an
// empty one. Addresses come out in ascending order, with both the even (write) and odd (read)
// forms probed.
int CCaptureDevice::ScanI2CAddresses(std::vector<BYTE>& found)
{
    // The counter is an int because a BYTE would wrap from 0xFF to 0 and the loop would not end.
    for (int address = 0; address <= 0xFF; ++address)
        if (ProbeI2CAddress(static_cast<BYTE>(address))) found.push_back(static_cast<BYTE>(address));
    return found.empty() ? 0 : 1;
}

int CCaptureDevice::DetectTunerAddress(CTuner* tuner)
{
    if (!tuner) return 0;
    std::vector<BYTE> found;
    const int answered = ScanI2CAddresses(found);
    // Setting the lowest bit makes the read and write forms equal, so an EEPROM at 0xA0 drops both
    // 0xA0 and 0xA1 from the candidates.
    std::erase_if(found, [this](BYTE address) { return (address | 1) == (m_byEepromAddr | 1); });
    AddressPair chosen = {0xC1, 0xC0};
    // Tests the filtered list, not `answered`, which is 1 even when only the EEPROM replied. The
    // default pair is set all the same.
    if (found.empty()) {
        tuner->SetI2CAddresses(chosen.read, chosen.write);
        return 0;
    }
    if (found.size() == 1) {
        chosen = {found[0], static_cast<BYTE>(found[0] & 0xFC)};
    } else if (found.size() == 2) {
        // An odd I2C address byte means read, so a chip that answers at 0xC0 and 0xC1 gets 0xC1
        // for reading and 0xC0 for writing.
        chosen = {std::max(found[0], found[1]), std::min(found[0], found[1])};
    } else {
        // Searches in table order, not scan order: with 0xC0 to 0xC3 all answering, the pair
        // 0xC1/0xC0 is taken.
        auto preferred = std::find_if(std::begin(kPreferredTunerAddresses), std::end(kPreferredTunerAddresses),
                                      [&found](const AddressPair& pair) {
                                          return std::find(found.begin(), found.end(), pair.read) != found.end();
                                      });
        if (preferred != std::end(kPreferredTunerAddresses)) {
            chosen = *preferred;
        } else {
            const BYTE read = std::max(found[0], found[1]);
            chosen = {read, static_cast<BYTE>(read & 0xFC)};
        }
    }
    tuner->SetI2CAddresses(chosen.read, chosen.write);
    return answered;
}

// Goes to the filter's property set and not through m_pBus, so it does not depend on which
// back-end was opened.
int CCaptureDevice::ReadDeviceId(int* id)
{
    IKsPropertySet* properties = QueryFilter<IKsPropertySet>(m_pFilter, IID_IKsPropertySet);
    if (!properties) return 0;
    card_bus::Call call(card_bus::kChipIds);
    HRESULT result = call.Get(properties);
    properties->Release();
    if (result != S_OK || !id) return 0;
    *id = static_cast<int>(call.Dword(24));
    return 1;
}

HRESULT CCaptureDevice::SetVideoProcAmp(int property, int value)
{
    return SetFilterProcAmp(m_pFilter, property, value);
}

HRESULT CCaptureDevice::GetVideoProcAmp(int property, ProcAmpRecord* record)
{
    return GetFilterProcAmp(m_pFilter, property, record);
}

const std::vector<int>& CCaptureDevice::GetTunerStandards() const
{
    // Static, so that the returned reference stays valid when there is no tuner.
    static const std::vector<int> none;
    return m_pTuner ? m_pTuner->GetSupportedStandards() : none;
}

int CCaptureDevice::SetTunerStandard(int standard)
{
    if (!m_pTuner) return 0;
    // Stored before it is applied, because TuneTV applies the stored standard again after a
    // frequency change on models that ask for it.
    m_pTuner->SetCurrentStandard(standard);
    return m_pTuner->SetVideoStandard(standard);
}

int CCaptureDevice::TuneTV(float kHz)
{
    if (!m_pTuner) return 0;
    int result = m_pTuner->SetTVFrequency(kHz);
    if (m_pTuner->Parameters().standardAfterTune) result = m_pTuner->SetVideoStandard(m_pTuner->GetCurrentStandard());
    return result;
}

int CCaptureDevice::StartRemoteKeyThread()
{
    // Stopping first keeps at most one key thread. It also means that a call without a bus or
    // window ends a running thread and returns 0.
    StopRemoteKeyThread();
    if (!m_pBus || !m_hNotifyWnd) return 0;
    m_pRemoteThread = new (std::nothrow) CRemoteKeyThread(this);
    if (!m_pRemoteThread) return 0;
    // A thread that could not be made, or not started, polls nothing.
    if (!m_pRemoteThread->IsValid() || m_pRemoteThread->Resume() == -1) {
        StopRemoteKeyThread();
        return 0;
    }
    return 1;
}

void CCaptureDevice::StopRemoteKeyThread()
{
    delete m_pRemoteThread;
    m_pRemoteThread = nullptr;
}

// An interval of 0 or less is refused and the old one stays. A running thread is told at once, so
// it need not be restarted.
int CCaptureDevice::SetRemotePollInterval(int ms)
{
    if (ms <= 0) return 0;
    m_nRemotePollMs = ms;
    if (m_pRemoteThread) m_pRemoteThread->SetInterval(ms);
    return 1;
}

// Looks up the stored type id, not the tuner object; an id without a row gives an empty string.
std::string CCaptureDevice::GetTunerModelName() const
{
    for (const TunerModelRow& row : GetTunerModelTable())
        if (row.id == m_nTunerType) return row.name;
    return {};
}

HRESULT CCaptureDevice::GetPinMediaType(AM_MEDIA_TYPE** type, int pin)
{
    return GetFilterPinMediaType(m_pGraph, m_pFilter, type, pin);
}

int CCaptureDevice::ReadChipRegister(DWORD reg, BYTE* value)
{
    if (!m_pBus || !value) return 0;
    return m_pBus->ReadRegister(reg, value) == S_OK ? 1 : 0;
}

// Takes ownership of `tuner`, which must not be the current one, as that is deleted first. Unlike
// SelectTuner it carries over no notify window and leaves the stored maker and type as they are.
// On null the current tuner stays.
int CCaptureDevice::AdoptTuner(CTuner* tuner)
{
    if (!tuner) return 0;
    DeleteTuner(m_pTuner);
    m_pTuner = tuner;
    return 1;
}

// On success the caller owns a COM reference and must release it. E_POINTER also means that no
// tuner filter has been set.
HRESULT CCaptureDevice::QueryTunerInterface(void** tuner)
{
    if (!tuner || !m_pTunerFilter) return E_POINTER;
    return m_pTunerFilter->QueryInterface(IID_IAMTVTuner, tuner);
}
