#include "PciTvCards.h"

#include "BusAccess.h"
#include "Tuner.h"

namespace {

constexpr int kPciPollMs = 140;
constexpr DWORD kNoKeyBit = 0x100;
constexpr DWORD kRearmBits = 0x1FF;
constexpr BYTE kTunerAddresses[] = {0xC0, 0xC2, 0xC4, 0xC6, 0xC8};

}  // namespace

void CPciTvCardDevice::SetDefaults() { m_nRemotePollMs = kPciPollMs; }

int CPciTvCardDevice::ReadRemoteKey(BYTE* key)
{
    if (!m_pBus || !key) return 0;
    DWORD word = 0;
    const HRESULT read = m_pBus->GPIO_Read(&word);
    if (m_nBusKind == kBusKsCommand) m_pBus->GPIO_Write(word | kRearmBits, 0);
    if (read != S_OK || (word & kNoKeyBit)) return 0;
    const BYTE inverted = static_cast<BYTE>(~word);
    *key = static_cast<BYTE>((inverted >> 4) | (inverted << 4));
    return 1;
}

int CPciTvCardDevice::DetectTunerAddress(CTuner* tuner)
{
    if (!tuner) return 0;
    for (BYTE address : kTunerAddresses) {
        if (const int answered = ProbeI2CAddress(address)) {
            tuner->SetI2CAddresses(static_cast<BYTE>(address | 1), address);
            return answered;
        }
    }
    return 0;
}

void CEllisandCapture::SetDefaults() {}

CAPTURE_CARD(CAstrelQuilmCapture, 320, "Astrel Quilm TV Capture");
CROSSBAR_CARD(CAstrelQuilmCrossbar, 321, "Astrel Quilm TV Crossbar");
CAPTURE_CARD(CEllisandCapture, 322, "Ellisand TV Card Capture");
CROSSBAR_CARD(CEllisandCrossbar, 323, "Ellisand TV Card Crossbar");
CAPTURE_CARD(CHalvioCapture, 324, "Orvane Halvio Capture");
CROSSBAR_CARD(CHalvioCrossbar, 325, "Orvane Halvio Crossbar");
CAPTURE_CARD(CPomberyCapture, 326, "Pombery Capture");
CROSSBAR_CARD(CPomberyCrossbar, 327, "Pombery Crossbar");
CAPTURE_CARD(CTindaleVexCapture, 328, "Tindale Vex TV Capture");
CROSSBAR_CARD(CTindaleVexCrossbar, 329, "Tindale Vex TV Crossbar");
CAPTURE_CARD(CTvAvCapture, 330, "TV AV Capture");
CROSSBAR_CARD(CTvAvCrossbar, 331, "TV AV Capture Crossbar");
CAPTURE_CARD(CGelmoCapture, 332, "Gelmo Capture");
CROSSBAR_CARD(CGelmoCrossbar, 333, "Gelmo Crossbar");
CAPTURE_CARD(CUsbCamCapture, 334, "Usb_Cam_Capture");
FILTER_CARD(C713xTvAudio, 335, AM_KSCATEGORY_TVAUDIO, "713x TV Card TV Audio (Proteus)");
FILTER_CARD(C713x3TvAudio, 336, AM_KSCATEGORY_TVAUDIO, "713x_3 TV Card TV Audio (Proteus)");
