// The wrapper of a card's TV audio filter: the sound decoder's mode (mono,
// stereo, language A or B) through IAMTVAudio. A card's TV audio class
// derives from it; a filter without IAMTVAudio is refused by Init.
#pragma once

#include <dshow.h>

#include "FilterWrapper.h"

class CTVAudioWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CTVAudioWrapper() override;

    virtual int ReservedOp1(int, int, int) { return 0; }
    virtual int ReservedOp2(int, int, int) { return 0; }
    // The base test, then IAMTVAudio; 1 when the filter has it.
    BOOL Init() override;

    // 1 when the call's result is not negative.
    int GetTVAudioMode(LONG* mode);
    int GetAvailableTVAudioModes(LONG* modes);
    int GetHardwareTVAudioModes(LONG* modes);
    int SetTVAudioMode(LONG mode);

    IAMTVAudio* m_pTVAudio = nullptr;
};
