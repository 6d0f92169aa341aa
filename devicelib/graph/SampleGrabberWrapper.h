// The sample grabber ("SampleGrabber", CLSID_SampleGrabber) as the taker of
// single pictures: the caller's SnapshotTarget receives every frame through
// the grabber's buffer callback, and a snapshot request hands it the file to
// save the next one to.
#pragma once

#include <qedit.h>

#include "FilterDescriptor.h"

// The caller's callback object. Besides its callback part it holds, in this
// order, the connected video's bitmap header, the path of the requested
// picture and the flag of a pending request, which the wrapper writes and
// the callback reads (and clears once the picture is saved).
struct SnapshotTarget : ISampleGrabberCB {
    BITMAPINFOHEADER m_bmiHeader{};
    char m_szPath[MAX_PATH]{};
    LONG m_bPending = 0;
};

class CSampleGrabberWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CSampleGrabberWrapper() override;
    BOOL Init() override;

    // Restricts the grabber to RGB24 video.
    BOOL SetVideoRgb24();
    // With both pins connected: copies the connected video's bitmap header
    // into the target and registers it for every frame; 0 (and the target
    // kept) while a pin is unconnected. A null target is unregistered at
    // once, whatever the pins' state, so that no frame reaches it after this
    // returns; the result is then 0.
    BOOL SetTarget(SnapshotTarget* target);
    // Hands the target the path for the next frame (at most 259 characters)
    // and marks the request pending; 0 without a target or while one is
    // pending.
    BOOL RequestSnapshot(const char* path);

    ISampleGrabber* m_pGrabber = nullptr;
    SnapshotTarget* m_pTarget = nullptr;

    static FilterDescriptor s_descriptor;
};
