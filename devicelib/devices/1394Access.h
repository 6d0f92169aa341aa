// The external-device control of a DV camcorder's capture filter: its
// IAMExtDevice, IAMExtTransport and IAMTimecodeReader, and what the status
// poll saw last. Every operation that calls an interface holds the lock, so
// that the status thread and the owner's thread never call at once. Each
// operation answers 1 for success and 0 otherwise, 0 without the interface
// it needs.
#pragma once

#include <dshow.h>

class CDvCameraCapture;

class C1394Access {
public:
    C1394Access();
    virtual ~C1394Access();
    C1394Access(const C1394Access&) = delete;
    C1394Access& operator=(const C1394Access&) = delete;

    // Queries the device's filter for the three interfaces (each kept as
    // found); 1 only when all three came.
    int Attach(CDvCameraCapture* device);
    // 1 for a device that reports type 0, 2 for a recorder, 3 for another
    // type (a camera).
    int GetDeviceType(int* type);
    int GetTransportMode(LONG* mode);
    int SetTransportMode(LONG mode);
    // Hours, minutes, seconds and frames (two BCD digits each), in that order.
    int GetTimecode(BYTE out[4]);
    // The same, and whether the sample's user word is 1.
    int GetTimecodeEx(BYTE out[4], int* userFlag);
    // Each part as two lower-case hexadecimal digits (the decimal digits of
    // BCD) and a terminator: each buffer holds at least 3 characters.
    int GetTimecodeText(char* hours, char* minutes, char* seconds, char* frames);
    int GetTrackNumber(LONG* number);
    int GetTransportStatus(LONG item, LONG* value);
    // Twice the playback rate, truncated toward zero.
    int GetRate(int* rate);
    // As GetDeviceType, but 1 only when the type differs from the last one
    // seen (which it then becomes); *type holds the type either way.
    int PollDeviceType(int* type);
    // The same for the transport mode (the first successful poll always
    // reports a change).
    int PollTransportMode(LONG* mode);
    void StoreValue(int value);

private:
    int ReadTimecode(DWORD flags, TIMECODE_SAMPLE* sample);

    CRITICAL_SECTION m_lock;
    int m_nLastDeviceType = 0;
    LONG m_nLastTransportMode = 255;
    int m_nStoredValue = 0;
    int m_bStored = 0;
    IAMExtDevice* m_pExtDevice = nullptr;
    IAMExtTransport* m_pTransport = nullptr;
    IAMTimecodeReader* m_pTimecodeReader = nullptr;
};
