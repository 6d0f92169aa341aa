#include "Philips713xCards.h"

#include <new>

#include "BusAccess.h"
#include "Thread.h"

namespace {

constexpr DWORD kIdleFrame = 0x8600;
constexpr DWORD kPipFrameMask = 0xF600;
constexpr DWORD kInputAndMuteLines = 0x7000;

}  // namespace

template <class Access>
HRESULT OpenCaptureFilterBus(CCaptureDevice& device)
{
    device.m_pBus = nullptr;
    device.m_nBusKind = kBusNone;
    if (!device.m_pFilter) return E_POINTER;
    CBusAccess* bus = new (std::nothrow) Access;
    if (!bus) return E_OUTOFMEMORY;
    const HRESULT result = bus->Attach(device.m_pFilter, reinterpret_cast<ULONG_PTR>(&device));
    if (FAILED(result)) {
        delete bus;
        return result;
    }
    device.m_pBus = bus;
    device.m_nBusKind = kBusKsProperty;
    return S_OK;
}

C713xIoCapture::C713xIoCapture(CRootGraph* graph, const CLSID* clsid) : CCaptureCard(graph, clsid, kLaneWiringNoBusOk) {}

C713xIoCapture::C713xIoCapture(CRootGraph* graph, const GUID* category, const char* name, int mode)
    : CCaptureCard(graph, category, name, mode, kLaneWiringNoBusOk)
{
}

C713xIoCapture::~C713xIoCapture()
{
    // The worker waits on the event: it ends before the event is closed.
    Close();
    if (m_hDeviceEvent) CloseHandle(m_hDeviceEvent);
}

HRESULT C713xIoCapture::OpenBus() { return OpenCaptureFilterBus<CKsPropertyAccess>(*this); }

bool C713xIoCapture::EnsureBus()
{
    if (m_nBusKind == kBusKsProperty && m_pBus) return true;
    return OpenBus() == S_OK && m_nBusKind == kBusKsProperty;
}

int C713xIoCapture::Finish(HRESULT result)
{
    if (result == S_OK) return 1;
    Close();
    return 0;
}

int C713xIoCapture::SetEventParam(DWORD value)
{
    if (!EnsureBus()) return Finish(E_FAIL);
    return Finish(m_pBus->SetNotifyParam(value));
}

int C713xIoCapture::SetDeviceEvent(void (*callback)())
{
    m_pfnEventCallback = callback;
    delete m_pEventWorker;
    m_pEventWorker = nullptr;
    if (m_hDeviceEvent) CloseHandle(m_hDeviceEvent);
    m_hDeviceEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!EnsureBus()) return Finish(E_FAIL);
    return Finish(m_pBus->SetNotifyEvent(m_hDeviceEvent));
}

int C713xIoCapture::StartDeviceEvents(DWORD value)
{
    delete m_pEventWorker;
    m_pEventWorker = nullptr;
    if (!EnsureBus()) return Finish(E_FAIL);
    if (!Finish(m_pBus->StartNotify(value))) return 0;
    m_pEventWorker = new (std::nothrow) CEventWorkerThread(this);
    if (!m_pEventWorker) return 0;
    return m_pEventWorker->Resume() == -1 ? 0 : 1;
}

int C713xIoCapture::StopDeviceEvents()
{
    delete m_pEventWorker;
    m_pEventWorker = nullptr;
    if (!EnsureBus()) return Finish(E_FAIL);
    return Finish(m_pBus->StopNotify());
}

int C713xPipCapture::WriteGpioSequence(DWORD value, DWORD mask, int pauseMs)
{
    if (!m_pBus) return 0;
    DWORD word = 0;
    if (FAILED(m_pBus->GPIO_Read(&word))) return 0;
    const DWORD kept = word & kInputAndMuteLines;
    const DWORD frame = kept | kIdleFrame;
    if (FAILED(m_pBus->GPIO_Write(frame, kPipFrameMask))) return 0;
    const DWORD command = (value & ~kInputAndMuteLines) | kept;
    if (FAILED(m_pBus->GPIO_WriteWait(command, mask | kInputAndMuteLines, static_cast<DWORD>(pauseMs > 0 ? pauseMs : 0))))
        return 0;
    return FAILED(m_pBus->GPIO_Write(frame, kPipFrameMask)) ? 0 : 1;
}

void C713xPipCapture::ReportOpeningLockFailed() { MessageBoxA(nullptr, "Initfilter lock failed", nullptr, MB_OK); }

template <class Card, class Access>
int CPhTVTuneCard<Card, Access>::SetVideoInput(int kind, int enable)
{
    // Every line under the mask is the request's: a failed read changes
    // nothing the caller did not ask for.
    Sleep(300);
    if (!this->m_pBus) return E_FAIL;
    DWORD word = 0;
    this->m_pBus->GPIO_Read(&word);
    word &= ~kInputAndMuteLines;
    if (!enable)
        word |= kInputAndMuteLines;
    else if (kind >= 0 && kind <= 2)
        word |= 0x1000;
    return this->m_pBus->GPIO_Write(word, kInputAndMuteLines);
}

template class CPhTVTuneCard<CMarrowickCapture, CKsPropertyAccess>;
template class CPhTVTuneCard<CPendrelCapture, CPhTVTuneAccess>;
template HRESULT OpenCaptureFilterBus<CKsPropertyAccess>(CCaptureDevice& device);
template HRESULT OpenCaptureFilterBus<CPhTVTuneAccess>(CCaptureDevice& device);

CAPTURE_CARD(C713xCapture, 350, "713x TV Card Capture");
CROSSBAR_CARD(C713xCrossbar, 351, "713x TV Card Crossbar");
CAPTURE_CARD(C713xIoCapture, 352, "713x_IO TV Card Capture");
CROSSBAR_CARD(C713xIoCrossbar, 353, "713x_IO TV Card Crossbar");
CAPTURE_CARD(C713x3Capture, 354, "713x_3 TV Card Capture");
CROSSBAR_CARD(C713x3Crossbar, 355, "713x_3 TV Card Crossbar");
CAPTURE_CARD(C713xPipCapture, 356, "713x_PIP TV Card Capture");
CROSSBAR_CARD(C713xPipCrossbar, 357, "713x_PIP TV Card Crossbar");
CAPTURE_CARD(C713xFeyralCapture, 358, "713x_Feyral TV Card Capture");
CROSSBAR_CARD(C713xFeyralCrossbar, 359, "713x_Feyral TV Card Crossbar");
CAPTURE_CARD(CMarrowickCapture, 360, "Marrowick Video Capture");
CROSSBAR_CARD(CMarrowickCrossbar, 361, "Marrowick Crossbar");
CAPTURE_CARD(CPendrelCapture, 362, "Pendrel Video Capture");
CROSSBAR_CARD(CPendrelCrossbar, 363, "Pendrel Crossbar");
