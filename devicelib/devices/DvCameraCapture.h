// A DV camcorder or video recorder on an IEEE 1394 port, through the DV
// capture filter "Microsoft DV Camera and VCR": its external-device control
// (C1394Access) made by Init, and the status thread that reports the
// device's type, transport mode and timecode to a window. The owner writes
// m_hNotifyWnd before it starts the thread.
#pragma once

#include "FilterDescriptor.h"

class C1394Access;
class CDVStatusThread;

class CDvCameraCapture : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    // Stops and joins the status thread before the control goes.
    ~CDvCameraCapture() override;

    // The base test, then the control over the filter's three interfaces;
    // without them a warning box asks for the 1394 card and Init gives 0.
    BOOL Init() override;
    // Kept free for the device; every caller gets 0.
    virtual int ReservedOp() { return 0; }

    // Replaces a previous thread; 0 when the new one cannot run (it stays
    // until Close), else it is resumed and 1 comes back.
    int StartStatusThread();
    // Stops and joins the thread; 1.
    int StopStatusThread();
    // Stops the thread, then deletes the control; 1.
    int Close();

    // The transport mode; 0 when it cannot be read or without control.
    int GetTransportMode();
    int SetTransportMode(int mode);
    // 1 no type reported, 2 recorder, 3 camera; 0 when it cannot be read.
    int GetDeviceType();
    int GetTimecode(BYTE out[4]);
    int StoreValue(int value);

    static FilterDescriptor s_descriptor;

    C1394Access* m_p1394 = nullptr;
    CDVStatusThread* m_pStatusThread = nullptr;
    HWND m_hNotifyWnd = nullptr;
};
