// The plain PCI TV cards: the intermediate device class that reads the keys
// from the GPIO low byte and finds its tuner among five addresses, the cards
// that add only their names to it or to the device base, their crossbars,
// the TV audio filters of the 713x cards and the plain USB camera.
#pragma once

#include <ksproxy.h>

#include "CaptureCard.h"
#include "TVAudioWrapper.h"
#include "VideoCaptureWrapper.h"

// Polls its keys every 140 ms. A key waits while bit 8 of the GPIO word is
// low; the key is the low byte inverted, nibbles swapped. On the command
// transport the card is re-armed with the word | 0x1FF under mask 0 first.
class CPciTvCardDevice : public CCaptureDevice {
public:
    using CCaptureDevice::CCaptureDevice;

    void SetDefaults() override;
    // No key after a failed read (the word would read as key 0xFF).
    int ReadRemoteKey(BYTE* key) override;
    // The first of C0, C2, C4, C6, C8 that answers becomes the tuner's
    // write address (read address | 1); 0 and the model's addresses kept
    // when none answers.
    int DetectTunerAddress(CTuner* tuner) override;
};

class CPciTvCardCrossbar : public CCrossbarBase {
public:
    using CCrossbarBase::CCrossbarBase;
};

#define ORVANE_NAMED_CAPTURE(Card, Base)                                                                        \
    class Card : public CCaptureCard<Card, Base> {                                                              \
    public:                                                                                                     \
        using CCaptureCard::CCaptureCard;                                                                       \
        static FilterDescriptor s_descriptor;                                                                   \
    }
#define ORVANE_NAMED_FILTER(Card, Base)                                                                         \
    class Card : public CFilterCard<Card, Base> {                                                               \
    public:                                                                                                     \
        using CFilterCard::CFilterCard;                                                                         \
        static FilterDescriptor s_descriptor;                                                                   \
    }

ORVANE_NAMED_CAPTURE(CAstrelQuilmCapture, CPciTvCardDevice);
ORVANE_NAMED_FILTER(CAstrelQuilmCrossbar, CPciTvCardCrossbar);
ORVANE_NAMED_FILTER(CEllisandCrossbar, CPciTvCardCrossbar);
ORVANE_NAMED_CAPTURE(CHalvioCapture, CPciTvCardDevice);
ORVANE_NAMED_FILTER(CHalvioCrossbar, CPciTvCardCrossbar);
ORVANE_NAMED_CAPTURE(CPomberyCapture, CPciTvCardDevice);
ORVANE_NAMED_FILTER(CPomberyCrossbar, CPciTvCardCrossbar);
ORVANE_NAMED_CAPTURE(CTindaleVexCapture, CPciTvCardDevice);
ORVANE_NAMED_FILTER(CTindaleVexCrossbar, CPciTvCardCrossbar);
ORVANE_NAMED_CAPTURE(CTvAvCapture, CCaptureDevice);
ORVANE_NAMED_FILTER(CTvAvCrossbar, CCrossbarBase);
ORVANE_NAMED_CAPTURE(CGelmoCapture, CCaptureDevice);
ORVANE_NAMED_FILTER(CGelmoCrossbar, CCrossbarBase);
ORVANE_NAMED_FILTER(CUsbCamCapture, CVideoCaptureWrapper);
ORVANE_NAMED_FILTER(C713xTvAudio, CTVAudioWrapper);
ORVANE_NAMED_FILTER(C713x3TvAudio, CTVAudioWrapper);

// Keeps the constructor defaults: unlike the other PCI cards, it polls every
// 100 ms.
class CEllisandCapture : public CCaptureCard<CEllisandCapture, CPciTvCardDevice> {
public:
    using CCaptureCard::CCaptureCard;
    void SetDefaults() override;
    static FilterDescriptor s_descriptor;
};
