#include "Mpeg2Cards.h"

#include <new>

#include "BlackBirdAccess.h"
#include "BusAccess.h"
#include "ConexantAccess.h"
#include "InterfaceCall.h"
#include "TunerModels.h"

namespace {

constexpr int kMpeg2BoxBus = 10;
constexpr int kBlackBirdBus = 11;
constexpr int kDemodulatorTunerType = 100;
constexpr BYTE kKeyDevice = 0x5D;  // 8-bit BA / BB
constexpr BYTE kKeyWaiting = 0x30;
constexpr BYTE kKeyRegister = 0x31;
constexpr int kNoInput = -1;

struct Wiring {
    int video[3];
    int audio[3];
};

int Apply(const Wiring& wiring, int (&video)[3], int (&audio)[3])
{
    for (int kind = 0; kind < 3; ++kind) {
        video[kind] = wiring.video[kind];
        audio[kind] = wiring.audio[kind];
    }
    return audio[2];
}

}  // namespace

CMpeg2BoxCapture::~CMpeg2BoxCapture() { ReleaseInterface(m_pKsPropertySet); }

void CMpeg2BoxCapture::SetDefaults()
{
    m_byEepromAddr = 0xA2;
    m_nRemotePollMs = 100;
}

BOOL CMpeg2BoxCapture::Init()
{
    if (!CCaptureDevice::Init()) return 0;
    ReleaseInterface(m_pKsPropertySet);
    return SUCCEEDED(m_pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pKsPropertySet))) &&
                   m_pKsPropertySet
               ? 1
               : 0;
}

HRESULT CMpeg2BoxCapture::OpenBus()
{
    m_pBus = new (std::nothrow) CConexantAccess;
    if (!m_pBus) return E_OUTOFMEMORY;
    m_nBusKind = kMpeg2BoxBus;
    return m_pBus->Attach(m_pFilter, 0);
}

int CMpeg2BoxCapture::SetVideoInput(int kind, int enable) { return E_NOTIMPL; }

int CMpeg2BoxCapture::ReadRemoteKey(BYTE* key)
{
    if (!key) return 0;
    DWORD waiting = 0;
    ConexantI2CRead(m_pFilter, kKeyDevice, conexant::kReadRegister, kKeyWaiting, &waiting);
    if ((waiting & 0xFF) != 1) return 0;
    DWORD pressed = 0;
    if (!ConexantI2CRead(m_pFilter, kKeyDevice, conexant::kReadRegister, kKeyRegister, &pressed)) return 0;
    *key = static_cast<BYTE>(pressed);
    return 1;
}

void CBlackBirdCapture::SetDefaults()
{
    m_byEepromAddr = 0xA0;
    m_nRemotePollMs = 100;
    m_strName = "BlackBird Tuner";
    ForgetCompanions();
}

int CBlackBirdCapture::SetVideoInput(int kind, int enable) { return E_NOTIMPL; }

int CBlackBirdCapture::ReadRemoteKey(BYTE* key) { return 0; }

HRESULT CBlackBirdCapture::OpenBus()
{
    m_nBusKind = kBlackBirdBus;
    m_pBus = new (std::nothrow) CBlackBirdAccess;
    if (!m_pBus) return E_OUTOFMEMORY;
    BringCompanions();
    if (!m_pTunerFilter) return m_pBus->Attach(m_pFilter, 0);
    const HRESULT result = m_pBus->Attach(m_pTunerFilter, reinterpret_cast<ULONG_PTR>(this));
    if (FAILED(result)) {
        delete m_pBus;
        m_pBus = nullptr;
    }
    IAMTVTuner* tuner = nullptr;
    if (SUCCEEDED(m_pTunerFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(&tuner))) && tuner) {
        tuner->put_Mode(AMTUNER_MODE_TV);
        tuner->put_Channel(1, 0, 0);
        tuner->Release();
    }
    return result;
}

int CBlackBirdCapture::SetDemodMode(int mode)
{
    // The tuner factory makes a CPANOSONIC_ENGE4326D for type 100 alone, and
    // the model code a tuner carries is the type it was made for.
    if (GetTunerType() != kDemodulatorTunerType || !m_pTuner ||
        m_pTuner->Parameters().modelCode != kDemodulatorTunerType)
        return 0;
    return static_cast<CPANOSONIC_ENGE4326D*>(m_pTuner)->SetDemodMode(mode);
}

int CMpeg2BoxCrossbar::MapInputPins()
{
    static constexpr Wiring kMany = {{2, 0, 1}, {4, 3, kNoInput}};
    static constexpr Wiring kFew = {{kNoInput, 0, 1}, {kNoInput, 2, kNoInput}};
    return Apply(m_nPinCount > 5 ? kMany : kFew, m_nVideoPins, m_nAudioPins);
}

int CBlackBirdCrossbar::MapInputPins()
{
    static constexpr Wiring kSeven = {{0, 2, 1}, {3, 4, kNoInput}};
    static constexpr Wiring kOther = {{1, 2, 0}, {4, 5, 6}};
    return Apply(m_nPinCount == 7 ? kSeven : kOther, m_nVideoPins, m_nAudioPins);
}

CBlackBirdEncoder::~CBlackBirdEncoder() { ReleaseInterface(m_pKsPropertySet); }

BOOL CBlackBirdEncoder::Init()
{
    if (!CFilterWrapper::Init()) return 0;
    ReleaseInterface(m_pKsPropertySet);
    if (FAILED(m_pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pKsPropertySet))))
        m_pKsPropertySet = nullptr;
    return m_pKsPropertySet ? 1 : 0;
}

int CBlackBirdEncoder::SetProperty(ULONG id, void* data, ULONG size)
{
    if (!m_pKsPropertySet) return 0;
    return SUCCEEDED(m_pKsPropertySet->Set(PROPSETID_ConexantEncoder, id, data, size, data, size)) ? 1 : 0;
}

int CBlackBirdEncoder::GetProperty(ULONG id, void* data, ULONG size)
{
    if (!m_pKsPropertySet) return 0;
    DWORD returned = 0;
    return SUCCEEDED(m_pKsPropertySet->Get(PROPSETID_ConexantEncoder, id, data, size, data, size, &returned)) ? 1 : 0;
}

CAPTURE_CARD(CMpeg2BoxCapture, 420, "Orvane MPEG-2 Box");
CROSSBAR_CARD(CMpeg2BoxCrossbar, 421, "Orvane MPEG-2 Box Crossbar");
CAPTURE_CARD(CBlackBirdCapture, 422, "BlackBird Video Capture");
CROSSBAR_CARD(CBlackBirdCrossbar, 423, "BlackBird Crossbar");
FILTER_CARD(CBlackBirdEncoder, 424, KSCATEGORY_ENCODER, "BlackBird MPEG Encoder");
