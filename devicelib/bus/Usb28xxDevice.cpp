/*
 * Finds the bridge's DirectShow filter by friendly name, takes the driver's private property
 * interface from it and carries register, GPIO, AC97 and I2C access over that interface. A
 * register or I2C access is a pair of property calls, first a select word that packs address and
 * count, then the data, so no other select may come between the two. GPIO and AC97 are built on
 * the register pair, 16-bit I2C sub-addresses on plain I2C transfers. Open has to succeed first:
 * without an interface the property calls answer kNoInterface, which is positive, so test statuses
 * with usb28xx::Succeeded.
 */
#include "Usb28xxDevice.h"

#include <ksmedia.h>
#include <olectl.h>
#include <uuids.h>

#include <cstring>
#include <vector>

#include "DeviceEnumeration.h"
#include "InterfaceCall.h"
#include "TextConversion.h"

using namespace usb28xx;

namespace {

// Searched in this order once the requested name has found nothing, so an earlier entry wins when
// several bridges are present.
constexpr const char* kBridgeNames[] = {"USB 2800 Video", "USB 2801 Video",  "USB 2700 Camera", "USB 2701 Camera",
                                        "USB 2840 Video", "USB 2841 Video",  "USB 2830 Video",  "USB 2831 Video",
                                        "USB 2820 Video", "USB 2821 Video",  "USB 2710 Camera", "USB 2711 Camera"};
constexpr const char* kWaveOutName = "Default WaveOut Device";
constexpr int kAc97Polls = 2000;
constexpr DWORD kSubAddressForm = 0x01000000;

}  // namespace

IBaseFilter* CUsb28xxDevice::FindFilter(const char* name) { return FindFilterIn(CLSID_VideoInputDeviceCategory, name); }

IBaseFilter* CUsb28xxDevice::FindFilterIn(REFGUID category, const char* name)
{
    if (!name) return nullptr;
    const size_t length = std::strlen(name);
    IBaseFilter* found = nullptr;
    ForEachDevice(category, [&](IMoniker* moniker, const char* friendlyName) {
        // Only the first `length` characters count: "USB 2820" accepts "USB 2820 Video", and an
        // empty name accepts the first device offered.
        if (std::strncmp(friendlyName, name, length) != 0) return true;
        IBaseFilter* filter = nullptr;
        // A matching device that cannot be bound is passed over, so a later one with the same
        // prefix can still be taken.
        if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter))) ||
            !filter)
            return true;
        found = filter;
        return false;
    });
    return found;
}

// A null name finds nothing in FindFilter and so goes straight to the fallback names. The caller
// owns the returned reference.
IBaseFilter* CUsb28xxDevice::FindBridgeFilter(const char* name)
{
    IBaseFilter* filter = FindFilter(name);
    for (const char* fallback : kBridgeNames) {
        if (filter) break;
        filter = FindFilter(fallback);
    }
    return filter;
}

// The interface held before is released first, so a failed Open leaves none. The returned pointer
// is the device's own reference, not an extra one: callers must not release it. LastResult changes
// only when a filter was found and asked for the interface.
IUsb28xxBridge* CUsb28xxDevice::Open(const char* name)
{
    ReleaseInterface(m_pInterface);
    IBaseFilter* filter = FindBridgeFilter(name);
    if (!filter) return nullptr;
    m_lastResult = filter->QueryInterface(IID_IUsb28xxBridge, reinterpret_cast<void**>(&m_pInterface));
    if (FAILED(m_lastResult)) m_pInterface = nullptr;
    // The interface keeps its own reference on the filter object, so the one from the search can
    // go.
    filter->Release();
    return m_pInterface;
}

int CUsb28xxDevice::ShowPropertyPages(HWND parent, const char* name)
{
    IBaseFilter* filter = FindBridgeFilter(name);
    if (!filter) return 0;
    int shown = 0;
    ISpecifyPropertyPages* specify = nullptr;
    if (SUCCEEDED(filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify))) && specify) {
        CAUUID pages{};
        if (SUCCEEDED(specify->GetPages(&pages))) {
            const std::u16string caption = AnsiToWide(name ? name : "");
            IUnknown* object = filter;
            // The frame is modal and the call returns when the user closes it, so the filter and
            // the page list must live until then.
            shown = SUCCEEDED(OleCreatePropertyFrame(parent, 0, 0, caption.c_str(), 1, &object, pages.cElems,
                                                     pages.pElems, 0, 0, nullptr))
                        ? 1
                        : 0;
            // GetPages allocates the page list with the COM task allocator and leaves freeing it
            // to the caller.
            CoTaskMemFree(pages.pElems);
        }
        specify->Release();
    }
    filter->Release();
    return shown;
}

// The class has no destructor, so the owner must call this before dropping the object, or the
// references stay held.
void CUsb28xxDevice::Close()
{
    ReleaseInterface(m_pInterface);
    ReleaseAudio();
}

void CUsb28xxDevice::ReleaseAudio()
{
    ReleaseInterface(m_pAudioCapture);
    ReleaseInterface(m_pKsAudio);
    ReleaseInterface(m_pAudioRenderer);
}

// Works in two passes: the first clears each given out pointer and looks for its filter, the
// second hands out references. Callers therefore see either the full set or nulls. `name` is
// filled in even when the search fails.
int CUsb28xxDevice::OpenAudio(std::string* name, IBaseFilter** capture, IBaseFilter** ksAudio, IBaseFilter** renderer)
{
    ReleaseAudio();
    const std::string audioName = AudioDeviceName();
    if (name) *name = audioName;
    struct Wanted {
        IBaseFilter** out;
        // A reference to the member, so that a filter found in the loop is stored in the device at
        // once and ReleaseAudio can drop it after a partial failure.
        IBaseFilter*& kept;
        const GUID& category;
        const char* name;
    };
    const Wanted wanted[] = {{capture, m_pAudioCapture, CLSID_AudioInputDeviceCategory, audioName.c_str()},
                             {ksAudio, m_pKsAudio, KSCATEGORY_AUDIO, audioName.c_str()},
                             {renderer, m_pAudioRenderer, CLSID_AudioRendererCategory, kWaveOutName}};
    bool complete = true;
    for (const Wanted& filter : wanted) {
        if (filter.out) *filter.out = nullptr;
        if (filter.out && !(filter.kept = FindFilterIn(filter.category, filter.name))) complete = false;
    }
    if (!complete) {
        ReleaseAudio();
        return 0;
    }
    for (const Wanted& filter : wanted) {
        if (!filter.out) continue;
        // The search's reference stays with the device; this second one is the caller's to
        // release.
        filter.kept->AddRef();
        *filter.out = filter.kept;
    }
    return 1;
}

LONG CUsb28xxDevice::GetProperty(ULONG id, void* data)
{
    if (!m_pInterface) return kNoInterface;
    return m_lastResult = m_pInterface->Get(id, data);
}

LONG CUsb28xxDevice::SetProperty(ULONG id, void* data)
{
    if (!m_pInterface) return kNoInterface;
    return m_lastResult = m_pInterface->Set(id, data);
}

// The select word holds the register above the count: register 0x43 with count 1 gives 0x4301. The
// count has to fit the low byte, as 256 would spill into the register number.
LONG CUsb28xxDevice::ReadRegisters(BYTE reg, int count, BYTE* bytes)
{
    if (!m_pInterface) return kNoInterface;
    if (!bytes || count < 1 || count > kLongestTransfer) return E_INVALIDARG;
    DWORD select = static_cast<DWORD>(reg) << 8 | static_cast<DWORD>(count);
    LONG result = SetProperty(kRegisterSelect, &select);
    if (result >= 0) result = GetProperty(kRegisterData, bytes);
    // A zero select withdraws the pending one. The caller still gets the original failure, while
    // LastResult then holds the status of this cancel.
    if (result < 0) {
        DWORD cancel = 0;
        SetProperty(kRegisterSelect, &cancel);
    }
    return result;
}

LONG CUsb28xxDevice::WriteRegisters(BYTE reg, int count, const BYTE* bytes)
{
    if (!m_pInterface) return kNoInterface;
    if (!bytes || count < 1 || count > kLongestTransfer) return E_INVALIDARG;
    DWORD select = static_cast<DWORD>(reg) << 8 | static_cast<DWORD>(count);
    // SetProperty takes a non-const pointer, so the driver is given a copy and the caller's bytes
    // stay untouched.
    std::vector<BYTE> data(bytes, bytes + count);
    LONG result = SetProperty(kRegisterSelect, &select);
    if (result >= 0) result = SetProperty(kRegisterData, data.data());
    if (result < 0) {
        DWORD cancel = 0;
        SetProperty(kRegisterSelect, &cancel);
    }
    return result;
}

// Waits for bit 0 of the status register to clear, reading up to kAc97Polls times with no pause in
// between. A failed status read also ends as kRefused, so the driver's own code is not passed on.
LONG CUsb28xxDevice::PollAc97()
{
    for (int poll = 0; poll < kAc97Polls; ++poll) {
        BYTE status = 0;
        if (!Succeeded(ReadRegisters(kAc97Status, 1, &status))) return kRefused;
        if (!(status & 1)) return 0;
    }
    return kRefused;
}

LONG CUsb28xxDevice::AC97Read(BYTE reg, WORD* value)
{
    // The top bit marks the command as a read: codec register 0x02 is sent as 0x82.
    const BYTE command = reg | kAc97Read;
    LONG result = WriteRegisters(kAc97Command, 1, &command);
    if (!Succeeded(result)) return result;
    if (PollAc97() != 0) return kRefused;
    BYTE bytes[2] = {};
    result = ReadRegisters(kAc97Data, 2, bytes);
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234. A null `value` runs the cycle and
    // drops the word.
    if (Succeeded(result) && value) *value = static_cast<WORD>(bytes[0] | bytes[1] << 8);
    return result;
}

LONG CUsb28xxDevice::AC97Write(BYTE reg, const BYTE* value)
{
    if (!value) return E_POINTER;
    // The data register is loaded before the command register is written, since the command names
    // the codec register that the data is for.
    WriteRegisters(kAc97Data, 2, value);
    LONG result = WriteRegisters(kAc97Command, 1, &reg);
    if (!Succeeded(result)) return result;
    return PollAc97() == 0 ? 0 : kRefused;
}

// Reads the pins only while all mask bits are set in the output register. With mask 0x0C, an
// output of 0x08 is refused and 0x0D passes; a mask of 0 lets any output pass.
LONG CUsb28xxDevice::ReadGpio(BYTE* value)
{
    BYTE output = 0;
    LONG result = ReadRegisters(kGpioOutput, 1, &output);
    if (!Succeeded(result)) return result;
    if ((output & m_gpioMask) != m_gpioMask) return kRefused;
    return ReadRegisters(kGpioInput, 1, value);
}

LONG CUsb28xxDevice::WriteGpio(const BYTE* value)
{
    if (!value) return E_POINTER;
    // A value that would drive a masked line low is refused before it reaches the bridge, which
    // keeps the condition ReadGpio tests.
    if ((*value & m_gpioMask) != m_gpioMask) return kRefused;
    return WriteRegisters(kGpioOutput, 1, value);
}

LONG CUsb28xxDevice::SetGpioMask(BYTE mask)
{
    // Stored before the register is touched, so the new mask applies to later GPIO calls even if
    // this read or write fails.
    m_gpioMask = mask;
    BYTE output = 0;
    LONG result = ReadRegisters(kGpioOutput, 1, &output);
    if (!Succeeded(result)) return result;
    output |= mask;
    return WriteRegisters(kGpioOutput, 1, &output);
}

// Sends the command word, then moves the data in the chosen direction; a failure in either step is
// followed by a zero command to cancel. Callers check the interface, pointer and length
// beforehand, since nothing here does.
LONG CUsb28xxDevice::I2CTransfer(DWORD command, bool read, void* data)
{
    LONG result = SetProperty(kI2CCommand, &command);
    if (result >= 0) result = read ? GetProperty(kI2CData, data) : SetProperty(kI2CData, data);
    if (result < 0) {
        DWORD cancel = 0;
        SetProperty(kI2CCommand, &cancel);
    }
    return result;
}

LONG CUsb28xxDevice::I2CReadRaw(BYTE device, int length, DWORD* slots)
{
    if (!m_pInterface) return kNoInterface;
    if (!slots || length < 1 || length > kLongestTransfer) return E_INVALIDARG;
    return I2CTransfer(static_cast<DWORD>(device) << 16 | static_cast<DWORD>(length), true, slots);
}

LONG CUsb28xxDevice::I2CWriteRaw(BYTE device, int length, const BYTE* bytes)
{
    if (!m_pInterface) return kNoInterface;
    if (!bytes || length < 1 || length > kLongestTransfer) return E_INVALIDARG;
    std::vector<BYTE> data(bytes, bytes + length);
    return I2CTransfer(static_cast<DWORD>(device) << 16 | static_cast<DWORD>(length), false, data.data());
}

LONG CUsb28xxDevice::I2CRead(BYTE device, BYTE subAddress, int length, BYTE* bytes)
{
    if (!m_pInterface) return kNoInterface;
    if (!bytes || length < 1 || length > kLongestTransfer) return E_INVALIDARG;
    // The flag in the top byte tells this form from the plain one: device 0xA0, sub-address 0x10
    // and length 4 give 0x01A01004, while a plain transfer of 4 bytes gives 0x00A00004.
    const DWORD command = kSubAddressForm | static_cast<DWORD>(device) << 16 | static_cast<DWORD>(subAddress) << 8 |
                          static_cast<DWORD>(length);
    return I2CTransfer(command, true, bytes);
}

LONG CUsb28xxDevice::I2CWrite(BYTE device, BYTE subAddress, int length, const BYTE* bytes)
{
    if (!m_pInterface) return kNoInterface;
    if (!bytes || length < 1 || length > kLongestTransfer) return E_INVALIDARG;
    std::vector<BYTE> data(bytes, bytes + length);
    const DWORD command = kSubAddressForm | static_cast<DWORD>(device) << 16 | static_cast<DWORD>(subAddress) << 8 |
                          static_cast<DWORD>(length);
    return I2CTransfer(command, false, data.data());
}

LONG CUsb28xxDevice::I2CRead16(BYTE device, WORD subAddress, int length, DWORD* slots)
{
    const BYTE address[2] = {static_cast<BYTE>(subAddress >> 8), static_cast<BYTE>(subAddress)};
    const LONG result = I2CWriteRaw(device, 2, address);
    if (!Succeeded(result)) return result;
    return I2CReadRaw(device, length, slots);
}

LONG CUsb28xxDevice::I2CWrite16(BYTE device, WORD subAddress, int length, const BYTE* bytes)
{
    if (!m_pInterface) return kNoInterface;
    // The two address bytes count towards the transfer, so at most 253 data bytes fit within 255.
    if (!bytes || length < 1 || length > kLongestTransfer - 2) return E_INVALIDARG;
    std::vector<BYTE> data = {static_cast<BYTE>(subAddress >> 8), static_cast<BYTE>(subAddress)};
    data.insert(data.end(), bytes, bytes + length);
    return I2CWriteRaw(device, static_cast<int>(data.size()), data.data());
}

int CUsb28xxDevice::IsFlagSet()
{
    DWORD flag = 0;
    return Succeeded(GetProperty(kFlagProperty, &flag)) && flag != 0 ? 1 : 0;
}

LONG CUsb28xxDevice::SetCountedSelect(DWORD selection) { return SetProperty(kCountedSelect, &selection); }

// The select must come first, as it decides what the count and data properties refer to.
// kNothingCounted is 21 and passes Succeeded, so callers must test for it before using `data`.
LONG CUsb28xxDevice::ReadCounted(DWORD selection, DWORD* count, void* data)
{
    if (!count || !data) return E_POINTER;
    LONG result = SetCountedSelect(selection);
    if (!Succeeded(result)) return result;
    *count = 0;
    result = GetProperty(kCountedCount, count);
    if (!Succeeded(result)) return result;
    if (*count == 0) return kNothingCounted;
    return GetProperty(kCountedData, data);
}

int CUsb28xxDevice::IsPresent(const char* name)
{
    // Open releases whatever m_pInterface holds, so the current interface is set aside for the
    // probe and put back afterwards. LastResult is not restored.
    IUsb28xxBridge* kept = m_pInterface;
    m_pInterface = nullptr;
    IUsb28xxBridge* found = Open(name);
    const int present = found ? 1 : 0;
    ReleaseInterface(found);
    m_pInterface = kept;
    return present;
}

int CUsb28xxDevice::ClearRegister12Bit5()
{
    BYTE value = 0;
    if (!Succeeded(ReadRegisters(12, 1, &value)) || !(value & 0x20)) return 0;
    // Only this bit changes: 0x2F is written back as 0x0F.
    value &= static_cast<BYTE>(~0x20);
    WriteRegisters(12, 1, &value);
    return 1;
}

namespace {

// A text value of HKEY_LOCAL_MACHINE, empty when it cannot be read.
std::string MachineText(const char* path, const char* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char text[256] = {};
    // One byte is held back so the text stays terminated even if the stored value has no
    // terminator. A value over 255 bytes fails the query and counts as empty.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
}

}  // namespace

// Takes the first of the two values that is present and not empty, so RealDSName overrides DSName.
std::string CUsb28xxDevice::VideoDeviceName()
{
    for (const char* value : {"RealDSName", "DSName"}) {
        std::string name = MachineText("Software\\USB2800\\TwainDS", value);
        if (!name.empty()) return name;
    }
    return "USB 2820 Video";
}

std::string CUsb28xxDevice::AudioDeviceName()
{
    std::string name = MachineText("Software\\USB2800\\Audio", "DeviceName");
    return name.empty() ? "USB EMP Audio Device" : name;
}
