// The client of the USB 28xx bridge boxes' private driver interface: finds
// the bridge's video filter by friendly name and reaches the bridge
// registers, its GPIO byte, the AC97 audio codec behind two of those
// registers, and the I2C bus, each through the interface's two operations.
// Statuses are the driver's: negative on failure; 6 without an interface, 5
// for a refused GPIO access or an AC97 codec that stays busy.
#pragma once

#include <windows.h>

#include <dshow.h>

#include <string>

#include "platform/hardware/Usb28xxBridgeInterface.h"

namespace usb28xx {
inline constexpr ULONG kRegisterSelect = 0x1005;  // (register << 8) | count
inline constexpr ULONG kRegisterData = 0x1006;
inline constexpr ULONG kI2CCommand = 0x1007;
inline constexpr ULONG kI2CData = 0x1008;  // a plain read gives one byte per 32-bit slot
// Further driver properties, whose meaning is the driver's: a yes/no flag, a
// selection, and the count and data of a read the selection names.
inline constexpr ULONG kFlagProperty = 0x1019;
inline constexpr ULONG kCountedSelect = 0x100B;
inline constexpr ULONG kCountedData = 0x1013;
inline constexpr ULONG kCountedCount = 0x1014;
inline constexpr LONG kNothingCounted = 21;
inline constexpr LONG kNoInterface = 6;
inline constexpr LONG kRefused = 5;
inline constexpr BYTE kGpioOutput = 8;
inline constexpr BYTE kGpioInput = 9;
inline constexpr BYTE kAc97Data = 0x40;
inline constexpr BYTE kAc97Command = 0x42;
inline constexpr BYTE kAc97Status = 0x43;
inline constexpr BYTE kAc97Read = 0x80;
inline constexpr int kLongestTransfer = 255;

// The client's own failures (5 and 6) are positive: a status succeeded only
// when it is neither negative nor one of them.
inline constexpr bool Succeeded(LONG status) { return status >= 0 && status != kRefused && status != kNoInterface; }
}  // namespace usb28xx

class CUsb28xxDevice {
public:
    CUsb28xxDevice() = default;
    CUsb28xxDevice(const CUsb28xxDevice&) = delete;
    CUsb28xxDevice& operator=(const CUsb28xxDevice&) = delete;

    // The first video filter whose name begins with `name`, else the first
    // of the bridges' own names that is present. Null when none answers.
    IUsb28xxBridge* Open(const char* name);
    // The same with the video name the installation records (VideoDeviceName).
    IUsb28xxBridge* Open() { return Open(VideoDeviceName().c_str()); }
    // Releases the interface and the audio filters.
    void Close();
    IUsb28xxBridge* Interface() const { return m_pInterface; }
    // A case-sensitive prefix match on the friendly name; owned by the caller.
    static IBaseFilter* FindFilter(const char* name);
    static IBaseFilter* FindFilterIn(REFGUID category, const char* name);

    // The property pages of the bridge filter Open would find, in one frame
    // captioned with the name; 1 when the frame was shown.
    int ShowPropertyPages(HWND parent, const char* name);
    int ShowPropertyPages(HWND parent) { return ShowPropertyPages(parent, VideoDeviceName().c_str()); }

    // The bridge's sound, each filter only when its out pointer is given:
    // the audio capture filter of the audio name (copied into `name` when
    // given), the kernel audio filter of that name and "Default WaveOut
    // Device". The device keeps them and each caller gets a reference of its
    // own. 0 with none kept when any asked for is missing.
    int OpenAudio(std::string* name, IBaseFilter** capture, IBaseFilter** ksAudio, IBaseFilter** renderer);

    LONG GetProperty(ULONG id, void* data);
    LONG SetProperty(ULONG id, void* data);
    LONG ReadRegisters(BYTE reg, int count, BYTE* bytes);
    LONG WriteRegisters(BYTE reg, int count, const BYTE* bytes);
    LONG AC97Read(BYTE reg, WORD* value);
    LONG AC97Write(BYTE reg, const BYTE* value);
    LONG ReadGpio(BYTE* value);
    LONG WriteGpio(const BYTE* value);
    // Stores the mask and sets its bits in the output register.
    LONG SetGpioMask(BYTE mask);
    // `slots` receives one byte per 32-bit slot.
    LONG I2CReadRaw(BYTE device, int length, DWORD* slots);
    LONG I2CWriteRaw(BYTE device, int length, const BYTE* bytes);
    LONG I2CRead(BYTE device, BYTE subAddress, int length, BYTE* bytes);
    LONG I2CWrite(BYTE device, BYTE subAddress, int length, const BYTE* bytes);
    // A 16-bit sub-address goes out high byte first ahead of the data, as a
    // plain write; the read writes it and then reads plainly into one byte
    // per slot.
    LONG I2CRead16(BYTE device, WORD subAddress, int length, DWORD* slots);
    LONG I2CWrite16(BYTE device, WORD subAddress, int length, const BYTE* bytes);

    // 1 when the driver's flag property reads nonzero.
    int IsFlagSet();
    LONG SetCountedSelect(DWORD selection);
    // Selects `selection`, then reads the count (into *count) and, unless it
    // is 0 (kNothingCounted), the data. `data` holds what the driver gives
    // for that count.
    LONG ReadCounted(DWORD selection, DWORD* count, void* data);

    LONG LastResult() const { return m_lastResult; }

    // Whether a bridge of that name answers; the interface held before stays.
    int IsPresent(const char* name);
    int IsPresent() { return IsPresent(VideoDeviceName().c_str()); }
    // When bit 0x20 of register 12 is set: cleared and written back, 1.
    int ClearRegister12Bit5();
    // The names the bridge's installation records in the registry, or the
    // bridges' defaults: "USB 2820 Video" and "USB EMP Audio Device".
    static std::string VideoDeviceName();
    static std::string AudioDeviceName();

private:
    LONG PollAc97();
    LONG I2CTransfer(DWORD command, bool read, void* data);

    static IBaseFilter* FindBridgeFilter(const char* name);
    void ReleaseAudio();

    IUsb28xxBridge* m_pInterface = nullptr;
    IBaseFilter* m_pAudioCapture = nullptr;
    IBaseFilter* m_pKsAudio = nullptr;
    IBaseFilter* m_pAudioRenderer = nullptr;
    BYTE m_gpioMask = 0;
    LONG m_lastResult = 0;
};
