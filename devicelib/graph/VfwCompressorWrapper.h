// The base of the video-compressor wrappers: the codec's own dialogs and
// state (IAMVfwCompressDialogs, when the codec has them; a codec without them
// stays usable) and the frame rate of its connected output.
#pragma once

#include "FilterWrapper.h"

class CVfwCompressorWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CVfwCompressorWrapper() override;
    BOOL Init() override;

    BOOL ShowDialog(int dialog, HWND parent);
    // 1 only when the codec answers S_OK.
    BOOL GetState(LPVOID state, int* size);
    BOOL SetState(LPVOID state, int size);
    // 1 to 30 frames per second, set as the frame time of the first output
    // that the graph connected; 0 when there is none, or its format is not a
    // VIDEOINFOHEADER, or the codec refuses it.
    BOOL SetFrameRate(int framesPerSecond);

    IAMVfwCompressDialogs* m_pCompressDialogs = nullptr;
};
