#include "BoxMonitor.h"

#include <uuids.h>

#include "CaptureDevice.h"
#include "GraphEvents.h"
#include "Tuner.h"

namespace {

const char kBoxName[] = "Tavrin A/V Capture";

// SetVideoInput's kinds: the tuner, its FM section, the outside input.
const int kTunerInput = 0, kRadioInput = 1, kExternalInput = 2;

}  // namespace

CBoxMonitor::CBoxMonitor() { m_graph.Init(); }

CBoxMonitor::~CBoxMonitor() = default;

BOOL CBoxMonitor::OpenBox()
{
    if (m_pDevice == nullptr) {
        m_pDevice = dynamic_cast<CCaptureDevice*>(
            m_graph.AddByName(&CLSID_VideoInputDeviceCategory, kBoxName, kBoxName, 0, 0));
        if (m_pDevice == nullptr) return FALSE;
        // The inputs rest muted while only the companion holds the box.
        m_pDevice->SetVideoInput(kTunerInput, 0);
        m_pDevice->SetVideoInput(kExternalInput, 0);
        if (m_pDevice->m_pTuner != nullptr && m_pDevice->m_pTuner->Parameters().radio.supported)
            m_pDevice->SetVideoInput(kRadioInput, 0);
    }
    return TRUE;
}

BOOL CBoxMonitor::CheckBox()
{
    BOOL bOpen = OpenBox();
    m_bBoxMissing = !bOpen;
    return bOpen;
}

void CBoxMonitor::StartRemote()
{
    if (m_pDevice != nullptr && !m_bRemoteRunning) m_bRemoteRunning = m_pDevice->StartRemoteKeyThread();
}

void CBoxMonitor::StopRemote()
{
    if (m_pDevice == nullptr || !m_bRemoteRunning) return;
    m_pDevice->StopRemoteKeyThread();
    m_bRemoteRunning = 0;
}

BOOL CBoxMonitor::SetNotifyWindow(HWND hWnd)
{
    m_hNotifyWnd = hWnd;
    if (m_pDevice != nullptr) {
        if (m_pDevice->m_pTuner != nullptr) m_pDevice->m_pTuner->SetNotifyWindow(hWnd);
        m_graph.SetNotifyWindow(hWnd, WM_GRAPH_NOTIFY, GRAPH_EVENTS_PENDING);
        m_pDevice->m_hNotifyWnd = hWnd;
    }
    return TRUE;
}

void CBoxMonitor::CloseBox()
{
    if (m_bRemoteRunning) StopRemote();
    m_graph.Uninit();
    m_pDevice = nullptr;
    m_bBoxMissing = 1;
}

void CBoxMonitor::PumpGraphEvents()
{
    if (m_hNotifyWnd == nullptr) return;
    DrainGraphEvents(m_graph, m_hNotifyWnd);
}
