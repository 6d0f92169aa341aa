#include "GraphEvents.h"

#include "RootGraph.h"
#include "Trace.h"

namespace {

const LONG kErrorAbort = 0x03, kVideoSizeChanged = 0x0A, kPaused = 0x0E, kDeviceLost = 0x1F;
// The result code of a write to a full disk.
const LONG kDiskFull = static_cast<LONG>(0x80070070);

// Posts the code of one event; FALSE ends the drain.
BOOL PostGraphEvent(CRootGraph& graph, HWND window, LONG lCode, LONG_PTR lParam1, LONG_PTR lParam2)
{
    switch (lCode) {
    case kErrorAbort:
        if (static_cast<LONG>(lParam1) == kDiskFull) {
            graph.Stop();
            PostMessage(window, WM_GRAPH_NOTIFY, 0, GRAPH_DISK_FULL);
        } else {
            PostMessage(window, WM_GRAPH_NOTIFY, static_cast<WPARAM>(lParam1), GRAPH_ERROR_ABORT);
        }
        return FALSE;
    case kVideoSizeChanged:
        PostMessage(window, WM_GRAPH_NOTIFY, static_cast<WPARAM>(lParam1), GRAPH_VIDEO_SIZE_CHANGED);
        break;
    case kPaused:
        PostMessage(window, WM_GRAPH_NOTIFY, 0, GRAPH_PAUSED);
        break;
    case kDeviceLost:
        graph.Stop();
        PostMessage(window, WM_GRAPH_NOTIFY, 0, lParam2 == 0 ? GRAPH_DEVICE_LOST : Error_Camera_Open_Again);
        break;
    default:
        break;
    }
    return TRUE;
}

}  // namespace

void DrainGraphEvents(CRootGraph& graph, HWND window)
{
    if (graph.m_pMediaEvent == nullptr) return;
    LONG lCode = 0;
    LONG_PTR lParam1 = 0, lParam2 = 0;
    while (SUCCEEDED(graph.m_pMediaEvent->GetEvent(&lCode, &lParam1, &lParam2, 0))) {
        TraceMessage("event = %08x, l1 = %08x, l2 = %08x", static_cast<unsigned>(lCode),
                     static_cast<unsigned>(lParam1), static_cast<unsigned>(lParam2));
        BOOL bGoOn = PostGraphEvent(graph, window, lCode, lParam1, lParam2);
        graph.m_pMediaEvent->FreeEventParams(lCode, lParam1, lParam2);
        if (!bGoOn) return;
    }
}
