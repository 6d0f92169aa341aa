// What a tuner asks of the capture device that owns it. The capture device
// implements this and hands itself to the tuner it creates; a tuner without
// one has no picture-lock query and sees no bus kind.
#pragma once

#include <windows.h>

class ITunerHost {
public:
    // Which bus back-end the device opened (0 none, 18 the encoder box ...).
    virtual int GetBusKind() = 0;
    // Whether the video decoder holds a picture; `locked` is written only on
    // success.
    virtual HRESULT IsSignalLocked(LONG* locked) = 0;

protected:
    ~ITunerHost() = default;
};
