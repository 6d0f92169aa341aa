// The companion's hold on the capture box while the viewer is not running:
// it opens the box through the device library, starts and stops the
// library's remote-key polling so that keys reach the companion's window,
// and turns the graph's events into the codes the viewer uses.
//
// The graph is initialised with the monitor; after CloseBox it must be
// initialised again (InitGraph) before OpenBox can add a device. UI thread
// only; the remote-key thread the device runs only posts to the window.
#pragma once

#include <windows.h>

#include "RootGraph.h"

class CCaptureDevice;

class CBoxMonitor {
public:
    CBoxMonitor();
    virtual ~CBoxMonitor();
    CBoxMonitor(const CBoxMonitor&) = delete;
    CBoxMonitor& operator=(const CBoxMonitor&) = delete;

    // Adds the box to the graph when none is open and puts its inputs in
    // their resting state; 1 when a box is open.
    BOOL OpenBox();
    // OpenBox, and remembers whether the box is missing; 1 when it is open.
    BOOL CheckBox();
    void StartRemote();
    void StopRemote();
    // Keeps the window; with a box open, the box's tuner, the graph's events
    // and the remote keys go to it. Always 1.
    BOOL SetNotifyWindow(HWND hWnd);
    // Stops polling, empties and uninitialises the graph (which deletes the
    // device wrapper); the box is missing from then on.
    void CloseBox();
    BOOL InitGraph() { return m_graph.Init(); }
    // Posts the viewer's code of each queued graph event to the notify window.
    void PumpGraphEvents();

    CCaptureDevice* GetDevice() const { return m_pDevice; }
    CRootGraph& GetGraph() { return m_graph; }
    HWND GetNotifyWindow() const { return m_hNotifyWnd; }

    BOOL m_bBoxMissing = 1;
    BOOL m_bRemoteRunning = 0;

private:
    CRootGraph m_graph;
    CCaptureDevice* m_pDevice = nullptr;  // owned by the graph
    HWND m_hNotifyWnd = nullptr;
};
