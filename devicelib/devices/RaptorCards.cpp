#include "RaptorCards.h"

#include <new>

#include "BusAccess.h"
#include "CaptureFilterAccess.h"
#include "InterfaceCall.h"
#include "RaptorAccess.h"

namespace {

constexpr int kRaptorBus = 13;
constexpr BYTE kKeyReceiver = 0xBA;
constexpr int kKeyWaiting = 0xAA;
constexpr int kKeyRegister = 0xAB;

}  // namespace

void CRaptorCapture::SetDefaults()
{
    m_byMakerOffset = 160;
    m_byTypeOffset = 161;
    m_byEepromAddr = 0xA0;
    m_nRemotePollMs = 100;
    m_strName = "Conexant Raptor Tuner";
    ForgetCompanions();
}

int CRaptorCapture::SetVideoInput(int kind, int enable) { return E_NOTIMPL; }

int CRaptorCapture::ReadRemoteKey(BYTE* key)
{
    if (!m_pBus || !key) return 0;
    BYTE waiting = 0;
    if (m_pBus->I2C_ReadByte(kKeyReceiver, kKeyWaiting, &waiting) != S_OK || waiting != 1) return 0;
    BYTE pressed = 0;
    if (m_pBus->I2C_ReadByte(kKeyReceiver, kKeyRegister, &pressed) != S_OK) return 0;
    *key = pressed;
    return 1;
}

int CRaptorCapture::ReadEepromByte7() { return 0; }

HRESULT CRaptorCapture::OpenBus()
{
    m_nBusKind = kRaptorBus;
    m_pBus = new (std::nothrow) CRaptorAccess;
    if (!m_pBus) return E_OUTOFMEMORY;

    BringCompanions();

    if (!m_pTunerFilter) return m_pBus->Attach(m_pFilter, 0);
    const HRESULT result = m_pBus->Attach(m_pFilter, reinterpret_cast<ULONG_PTR>(this));
    if (FAILED(result)) {
        delete m_pBus;
        m_pBus = nullptr;
    }
    IAMTVTuner* tuner = nullptr;
    if (SUCCEEDED(m_pTunerFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(&tuner))) && tuner) {
        tuner->put_Mode(AMTUNER_MODE_TV);
        tuner->Release();
    }
    return result;
}

int CRaptorCrossbar::MapInputPins()
{
    for (int kind = 0; kind < 3; ++kind) {
        m_nVideoPins[kind] = kind;
        m_nAudioPins[kind] = 5 + kind;
    }
    return m_nAudioPins[2];
}

CRaptorEncoder::~CRaptorEncoder() { ReleaseInterface(m_pKsPropertySet); }

BOOL CRaptorEncoder::Init()
{
    if (!CFilterWrapper::Init()) return 0;
    ReleaseInterface(m_pKsPropertySet);
    m_pKsPropertySet = QueryFilter<IKsPropertySet>(m_pFilter, IID_IKsPropertySet);
    return m_pKsPropertySet ? 1 : 0;
}

int CRaptorEncoder::SetProperty(ULONG id, void* buffer, ULONG size)
{
    if (!m_pKsPropertySet) return 0;
    return SUCCEEDED(m_pKsPropertySet->Set(PROPSETID_RaptorEncoder, id, buffer, size, buffer, size)) ? 1 : 0;
}

int CRaptorEncoder::GetProperty(ULONG id, void* buffer, ULONG size)
{
    if (!m_pKsPropertySet) return 0;
    DWORD returned = 0;
    return SUCCEEDED(m_pKsPropertySet->Get(PROPSETID_RaptorEncoder, id, buffer, size, buffer, size, &returned)) ? 1
                                                                                                              : 0;
}

CAPTURE_CARD(CRaptorCapture, 380, "Conexant Raptor Video Capture");
CROSSBAR_CARD(CRaptorCrossbar, 381, "Conexant Raptor Crossbar");
FILTER_CARD(CRaptorEncoder, 382, KSCATEGORY_ENCODER, "Conexant Raptor Encoder");
