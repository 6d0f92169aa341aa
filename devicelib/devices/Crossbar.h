// The analog crossbar that comes with every supported card: it routes one of
// the card's video inputs to the video output (output pin 0) and one of its
// audio inputs to the audio output (output pin 1). A card's crossbar class
// (see CaptureCard.h) says which crossbar input carries each of the three
// video and three audio input kinds by overriding MapInputPins.
#pragma once

#include "FilterWrapper.h"

class CCrossbarBase : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;

    // The wrapper's test, then the card's input wiring.
    BOOL Init() override;
    // Kind 1 and 2 their own inputs, any other kind the tuner's.
    virtual int RouteVideoInput(int kind);
    virtual int RouteAudioInput(int kind);
    // Inputs 0-2 for the video kinds and 3-5 for the audio kinds.
    virtual int MapInputPins();

    // 1 only when the filter has IAMCrossbar, its pin counts answer S_OK, both
    // indices lie inside them and Route answers S_OK; nothing is routed else.
    int Route(int input, int output);

    int m_nVideoPins[3] = {0, 1, 2};
    int m_nAudioPins[3] = {3, 4, 5};
};

// Video kinds on inputs 0-2, the tuner's audio on 3 and both external audio
// kinds on 4; adds routing by explicit index, which the TV engine uses.
class CCrossbarWrapper : public CCrossbarBase {
public:
    using CCrossbarBase::CCrossbarBase;

    int MapInputPins() override;
    virtual int RouteInput(int input, int output);
};
