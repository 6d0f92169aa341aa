#include "GpioLockCards.h"

#include <new>

#include "BusAccess.h"
#include "GpioLockAccess.h"
#include "NamedMutex.h"

namespace {

constexpr DWORD kInputAndMuteLines = 0x7000;
constexpr int kGpioLockBus = 3;

template <typename Access>
HRESULT OpenWith(CCaptureDevice& device)
{
    device.m_nBusKind = kGpioLockBus;
    CBusAccess* bus = new (std::nothrow) Access;
    if (!bus) return E_OUTOFMEMORY;
    return OpenTunerFilterBus(device, bus);
}

}  // namespace

HRESULT OpenTunerFilterBus(CCaptureDevice& device, CBusAccess* bus)
{
    device.m_pBus = bus;
    IBaseFilter* tuner = nullptr;
    HRESULT result = FindDeviceByName(AM_KSCATEGORY_TVTUNER, device.GetName(), &tuner);
    if (FAILED(result) || !tuner) return FAILED(result) ? result : E_FAIL;
    if (device.m_pTunerFilter) device.m_pTunerFilter->Release();
    device.m_pTunerFilter = tuner;
    result = bus->Attach(tuner, reinterpret_cast<ULONG_PTR>(&device));
    if (FAILED(result)) {
        delete bus;
        device.m_pBus = nullptr;
    }
    return result;
}

void CConexant2388xCapture::SetDefaults() { m_strName = "Conexant 2388x Tuner"; }

HRESULT CConexant2388xCapture::OpenBus() { return OpenWith<CGpioLockAccess>(*this); }

int CConexant2388xCapture::SetVideoInput(int kind, int enable)
{
    return SwitchInputLines(*this, kind, enable, kInputAndMuteLines);
}

CGpioLockControllerCard::CGpioLockControllerCard(CRootGraph* graph, const CLSID* clsid)
    : CGpioControllerCard(graph, clsid, kHighByteWiring)
{
}

CGpioLockControllerCard::CGpioLockControllerCard(CRootGraph* graph, const GUID* category, const char* name, int mode)
    : CGpioControllerCard(graph, category, name, mode, kHighByteWiring)
{
}

HRESULT CGpioLockControllerCard::OpenBus() { return OpenWith<CGpioLockKeepAccess>(*this); }

int CGpioLockControllerCard::SetVideoInput(int kind, int enable)
{
    CNamedMutex remote("Mutex_Remote_Control", FALSE);
    if (!remote.Lock()) return E_FAIL;
    const HRESULT result = SwitchInputLines(*this, kind, enable, kInputAndMuteLines);
    remote.Unlock();
    return result;
}

void CGpioLockControllerCard::SetKeyTimeout(int ms)
{
    if (ms > 0) InterlockedExchange(&m_nKeyTimeoutMs, ms);
}

int CGpioLockCrossbar::MapInputPins()
{
    m_nVideoPins[0] = 1;
    m_nVideoPins[1] = 2;
    m_nVideoPins[2] = 0;
    m_nAudioPins[0] = 4;
    m_nAudioPins[1] = 5;
    m_nAudioPins[2] = 6;
    return 6;
}

CAPTURE_CARD(CConexant2388xCapture, 340, "Conexant 2388x Video Capture");
CROSSBAR_CARD(CConexant2388xCrossbar, 341, "Conexant 2388x Crossbar");
CAPTURE_CARD(CConexant2388x1Capture, 342, "Conexant 2388x_1 Video Capture");
CROSSBAR_CARD(CConexant2388x1Crossbar, 343, "Conexant 2388x_1 Crossbar");
CAPTURE_CARD(CConexant2388x3Capture, 344, "Conexant 2388x_3 Video Capture");
CROSSBAR_CARD(CConexant2388x3Crossbar, 345, "Conexant 2388x_3 Crossbar");
CAPTURE_CARD(CHarnixCapture, 346, "Harnix Capture Card");
CROSSBAR_CARD(CHarnixCrossbar, 347, "Harnix Crossbar");
CAPTURE_CARD(C2388xCapture, 348, "2388x Video Capture");
CROSSBAR_CARD(C2388xCrossbar, 349, "2388x Crossbar");
