/*
 * Runs one DirectShow graph: builds it, fills it with wrapped filters, joins their pins, drives
 * playback and passes window, seeking and event calls on to the graph's interfaces. Init fills the
 * interface pointers that later calls test for null, and Uninit releases them once the wrappers
 * are gone. Wrappers hang in a list from m_pWrappers, newest first, and the list owns them.
 * ConnectPins pairs two pin records through m_pPeer and DisconnectPin clears the pair; both then
 * refresh the owners' pins, which may replace the records. SetState keeps m_nState, by which Run,
 * Pause and Stop decide whether to act.
 */
#include "RootGraph.h"

#include <cstdio>
#include <cstring>

#include "DeviceEnumeration.h"
#include "FilterDescriptor.h"
#include "TextConversion.h"

// Holds the message of the Init step that failed last, for all graphs together; a successful Init
// does not clear it.
char g_graphErrorText[1024];

namespace {

// A pin the graph cannot let go of is retried a few times, stopping the
// graph in between; the user-interface thread waits at most this long.
constexpr int kDisconnectTries = 3;
// The pause follows each failed try, the last one too, so one DisconnectPinRetry call sleeps up to
// 3 * 200 = 600 ms.
constexpr DWORD kDisconnectPauseMs = 200;

// These four travel as lParam of WM_ROOTGRAPH_EVENT and tell the receiving window which event it
// got, so its handler must use the same values.
constexpr LPARAM kDiskFull = 0x1235;
constexpr LPARAM kVideoSizeChanged = 0x1236;
constexpr LPARAM kPaused = 0x1237;
constexpr LPARAM kAborted = 0x1238;
// The Win32 error ERROR_DISK_FULL (112, 0x70) in HRESULT form.
constexpr HRESULT kDiskFullResult = static_cast<HRESULT>(0x80070070);

// Nulling the pointer lets the null checks elsewhere see that the interface is gone.
template <typename Interface>
void ReleaseAndClear(Interface*& pointer)
{
    if (pointer) pointer->Release();
    pointer = nullptr;
}

const GUID* CategoryOfKind(int kind)
{
    switch (kind) {
    case 0:
        return &CLSID_AudioInputDeviceCategory;
    case 1:
        return &CLSID_VideoInputDeviceCategory;
    case 2:
        return &CLSID_AudioCompressorCategory;
    case 3:
        return &CLSID_VideoCompressorCategory;
    default:
        return nullptr;
    }
}

}  // namespace

// Init's result is dropped here; after a failure the interface pointers are null, and calls that
// need one fail at their null checks.
CRootGraph::CRootGraph()
    : m_szDeviceNames{},
      m_pWrappers(nullptr),
      m_pBuilder(nullptr),
      m_pFilterGraph(nullptr),
      m_pMediaEvent(nullptr),
      m_pMediaControl(nullptr),
      m_pVideoWindow(nullptr),
      m_pMediaSeeking(nullptr),
      m_pBasicVideo(nullptr),
      m_pGraphStreams(nullptr),
      m_nState(0),
      m_bComInit(0)
{
    Init();
}

CRootGraph::~CRootGraph() { Uninit(); }

BOOL CRootGraph::Init()
{
    // S_FALSE, COM already initialised on this thread, passes as well and also needs its
    // CoUninitialize. A thread in another apartment mode fails here, before m_bComInit is set, so
    // Uninit then leaves COM alone.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 0;
    // Set before the steps run, because Uninit does nothing without it and a failing step relies
    // on Uninit to clean up.
    m_bComInit = 1;
    m_pWrappers = nullptr;
    m_nState = 0;

    struct Step {
        const char* failure;
        HRESULT (*run)(CRootGraph&);
    };
    // The order matters: steps use pointers that earlier ones filled. SetFiltergraph needs both
    // builder and graph, and IBasicVideo is asked of m_pMediaControl.
    static const Step kSteps[] = {
        {"MakeBuilder() fail : Cannot instantiate graph builder",
         [](CRootGraph& g) {
             return CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC, IID_ICaptureGraphBuilder2,
                                     reinterpret_cast<void**>(&g.m_pBuilder));
         }},
        {"MakeGraph() fail : Cannot instantiate filtergraph",
         [](CRootGraph& g) {
             return CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder,
                                     reinterpret_cast<void**>(&g.m_pFilterGraph));
         }},
        {"Cannot give graph to builder", [](CRootGraph& g) { return g.m_pBuilder->SetFiltergraph(g.m_pFilterGraph); }},
        {"Cannot get IID_IMediaEventEx interface",
         [](CRootGraph& g) {
             return g.m_pFilterGraph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&g.m_pMediaEvent));
         }},
        {"Cannot get IID_IMediaControl interface",
         [](CRootGraph& g) {
             return g.m_pFilterGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.m_pMediaControl));
         }},
        {"Cannot get IVideoWindow interface",
         [](CRootGraph& g) {
             return g.m_pFilterGraph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&g.m_pVideoWindow));
         }},
        {"Cannot get IID_IMediaSeeking interface",
         [](CRootGraph& g) {
             return g.m_pFilterGraph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&g.m_pMediaSeeking));
         }},
        {"Cannot get IID_IBasicVideo interface",
         [](CRootGraph& g) {
             return g.m_pMediaControl->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&g.m_pBasicVideo));
         }},
        {"Cannot get IID_IAMGraphStreams interface",
         [](CRootGraph& g) {
             return g.m_pFilterGraph->QueryInterface(IID_IAMGraphStreams, reinterpret_cast<void**>(&g.m_pGraphStreams));
         }},
    };
    for (const Step& step : kSteps) {
        // Only S_OK passes; other success codes count as failure too.
        if (step.run(*this) == S_OK) continue;
        std::snprintf(g_graphErrorText, sizeof g_graphErrorText, "%s", step.failure);
        Uninit();
        return 0;
    }
    return 1;
}

void CRootGraph::Uninit()
{
    if (!m_bComInit) return;
    // Cleared first, so that the destructor's call after a failed Init returns at once and
    // CoUninitialize runs once for each successful CoInitializeEx.
    m_bComInit = 0;
    Stop();
    if (m_pVideoWindow) {
        // Hidden before it loses its owner, or the video window could show up as a top-level
        // window. The owner has to be reset before the graph goes, since the window otherwise
        // keeps sending messages to it.
        m_pVideoWindow->put_Visible(OAFALSE);
        m_pVideoWindow->put_Owner(0);
    }
    // Must come while m_pFilterGraph is still held, because taking a filter out needs the graph.
    RemoveAll();
    ReleaseAndClear(m_pBasicVideo);
    ReleaseAndClear(m_pMediaSeeking);
    ReleaseAndClear(m_pVideoWindow);
    ReleaseAndClear(m_pMediaControl);
    ReleaseAndClear(m_pMediaEvent);
    ReleaseAndClear(m_pFilterGraph);
    ReleaseAndClear(m_pBuilder);
    ReleaseAndClear(m_pGraphStreams);
    // Comes last: no COM interface may be released after it.
    CoUninitialize();
}

// ------------------------------------------------------------------ filters

CFilterWrapper* CRootGraph::AddByClsid(const CLSID* clsid, const char* name)
{
    if (!name || !clsid || !m_pFilterGraph) return nullptr;
    return Adopt(CreateWrapperByClsid(this, clsid), name);
}

CFilterWrapper* CRootGraph::AddByName(const GUID* category, const char* friendlyName, const char* name, int mode,
                                      int index)
{
    if (!name || !category || !friendlyName || !m_pFilterGraph) return nullptr;
    return Adopt(CreateWrapperByName(this, category, friendlyName, mode, index), name);
}

// Takes over the wrapper: it ends up in the list or is deleted here, so callers must not delete it
// after a null result.
CFilterWrapper* CRootGraph::Adopt(CFilterWrapper* wrapper, const char* name)
{
    if (!wrapper) return nullptr;
    if (!wrapper->m_bValid) {
        delete wrapper;
        return nullptr;
    }
    // The name is set first because AddToGraph registers the filter under m_szName.
    wrapper->SetName(name);
    if (!AddToGraph(wrapper)) {
        delete wrapper;
        return nullptr;
    }
    wrapper->m_pNext = m_pWrappers;
    m_pWrappers = wrapper;
    return wrapper;
}

BOOL CRootGraph::AddToGraph(CFilterWrapper* wrapper)
{
    if (!m_pFilterGraph || !wrapper->m_pFilter) return 0;
    HRESULT result = m_pFilterGraph->AddFilter(wrapper->m_pFilter, AnsiToWide(wrapper->m_szName).c_str());
    // With VFW_S_DUPLICATE_NAME the filter was added, but under a name the graph altered, so the
    // graph's name and m_szName may then differ.
    return result == S_OK || result == VFW_S_DUPLICATE_NAME;
}

// Unlike Adopt, a failure leaves the wrapper with the caller; on success the list owns it, and
// Remove will delete it.
BOOL CRootGraph::AddWrapper(CFilterWrapper* wrapper)
{
    if (!wrapper || !wrapper->m_bValid || !AddToGraph(wrapper)) return 0;
    wrapper->m_pNext = m_pWrappers;
    m_pWrappers = wrapper;
    return 1;
}

void CRootGraph::Remove(CFilterWrapper* wrapper)
{
    // Walks the links themselves rather than the wrappers, so the head of the list needs no case
    // of its own. A null wrapper or one not in the list matches nothing and is left alone.
    for (CFilterWrapper** link = &m_pWrappers; *link; link = &(*link)->m_pNext) {
        if (*link != wrapper) continue;
        *link = wrapper->m_pNext;
        // Pins are taken apart while the filter is still in the graph and the wrapper still has
        // its records.
        DisconnectFilter(wrapper);
        RemoveFromGraph(wrapper);
        // The caller's pointer is dead from here on.
        delete wrapper;
        return;
    }
}

void CRootGraph::RemoveAll()
{
    Stop();
    // Collected beforehand, because Remove deletes the wrapper whose m_pNext the walk would need
    // next.
    std::vector<CFilterWrapper*> wrappers;
    for (CFilterWrapper* wrapper = m_pWrappers; wrapper; wrapper = wrapper->m_pNext) wrappers.push_back(wrapper);
    for (CFilterWrapper* wrapper : wrappers) Remove(wrapper);
}

// Takes the filters out of the graph but keeps the wrappers in the list, where FindByName still
// finds them; RemoveAll deletes them as well.
void CRootGraph::StopAndRemoveAll()
{
    Stop();
    DisconnectAll();
    for (CFilterWrapper* wrapper = m_pWrappers; wrapper; wrapper = wrapper->m_pNext) RemoveFromGraph(wrapper);
}

BOOL CRootGraph::RemoveFromGraph(CFilterWrapper* wrapper)
{
    // Accepting null lets RemoveByName pass on FindByName's result unchecked.
    if (!wrapper || !m_pFilterGraph || !wrapper->IsInGraph()) return 0;
    return m_pFilterGraph->RemoveFilter(wrapper->m_pFilter) == S_OK;
}

// Only the filter leaves the graph; its wrapper stays in the list.
BOOL CRootGraph::RemoveByName(const char* name) { return RemoveFromGraph(FindByName(name)); }

// Compares with case; among wrappers of equal name the one added last is found, as the list runs
// newest first.
CFilterWrapper* CRootGraph::FindByName(const char* name)
{
    if (!name) return nullptr;
    for (CFilterWrapper* wrapper = m_pWrappers; wrapper; wrapper = wrapper->m_pNext) {
        if (std::strcmp(wrapper->m_szName, name) == 0) return wrapper;
    }
    return nullptr;
}

CFilterWrapper* CRootGraph::FindByFilter(IBaseFilter* filter)
{
    for (CFilterWrapper* wrapper = m_pWrappers; wrapper; wrapper = wrapper->m_pNext) {
        if (wrapper->m_pFilter == filter) return wrapper;
    }
    return nullptr;
}

// The wrapper holds the very filter that is in the graph; a class of the
// registry would make a filter of its own, which would not be the adopted one.
BOOL CRootGraph::AdoptFilter(IBaseFilter* filter)
{
    // A filter that already has a wrapper is refused, so AdoptAllFilters can be repeated without
    // making second wrappers.
    if (!filter || FindByFilter(filter)) return 0;
    FILTER_INFO info{};
    if (FAILED(filter->QueryFilterInfo(&info))) return 0;
    // QueryFilterInfo hands out a reference to the graph, which has to be given back.
    if (info.pGraph) info.pGraph->Release();
    char name[128];
    WideToAnsi(info.achName, name, sizeof name);
    auto* wrapper = new (std::nothrow) CFilterWrapper(this, filter);
    if (!wrapper) return 0;
    if (!wrapper->m_bValid) {
        delete wrapper;
        return 0;
    }
    wrapper->SetName(name);
    wrapper->RefreshPins();
    // Linked without AddToGraph, since the filter is taken to be in the graph already.
    wrapper->m_pNext = m_pWrappers;
    m_pWrappers = wrapper;
    return 1;
}

// Gives 1 once the filters could be enumerated, even if none of them was adopted.
BOOL CRootGraph::AdoptAllFilters()
{
    if (!m_pFilterGraph) return 0;
    IEnumFilters* filters = nullptr;
    HRESULT result = m_pFilterGraph->EnumFilters(&filters);
    if (FAILED(result) || !filters) return 0;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        AdoptFilter(filter);
        // Next passed over a reference for this filter; it is given back whether or not
        // AdoptFilter took the filter.
        filter->Release();
    }
    filters->Release();
    return 1;
}

// The result points into this object's own array, which the next call wipes, so names to be kept
// must be copied. When the category opens but no name is stored, *count is 0 and the result null.
char (*CRootGraph::EnumDeviceNames(int kind, int* count))[128]
{
    std::memset(m_szDeviceNames, 0, sizeof m_szDeviceNames);
    if (!count) return nullptr;
    const GUID* category = CategoryOfKind(kind);
    if (!category) return nullptr;
    int stored = 0;
    bool opened = false;
    ForEachDevice(
        *category,
        [&](IMoniker*, const char* name) {
            // Copies the whole 128-byte entry whatever the name's length, so the callback's name
            // must lie in a buffer at least that large.
            std::memcpy(m_szDeviceNames[stored], name, sizeof m_szDeviceNames[stored]);
            // Asks for more until the array is full: storing the 64th name makes this 64 < 64,
            // which ends the listing.
            return ++stored < 64;
        },
        &opened);
    // An empty category leaves the count alone, as a failed creation does.
    if (!opened) return nullptr;
    *count = stored;
    return stored > 0 ? m_szDeviceNames : nullptr;
}

HRESULT CRootGraph::EnumDeviceNamesToList(GUID category, std::vector<std::string>* names)
{
    if (!names) return E_POINTER;
    bool opened = false;
    HRESULT ended = ForEachDevice(
        category,
        [names](IMoniker*, const char* name) {
            // Nameless devices are skipped. Names are appended, so what the vector held before
            // stays.
            if (*name) names->push_back(name);
            return true;
        },
        &opened);
    // Once the category was opened the answer is S_OK, however the listing ended.
    return opened ? S_OK : ended;
}

HRESULT CRootGraph::FindDeviceByName(GUID category, const char* name, IBaseFilter** filter)
{
    return ::FindDeviceByName(category, name, filter);
}

// --------------------------------------------------------------------- pins

BOOL CRootGraph::ConnectPins(CPinInfo* output, CPinInfo* input)
{
    // A record that is already paired is refused; it has to go through DisconnectPin first.
    if (!output || !input || output->m_pPeer || input->m_pPeer || !m_pFilterGraph) return 0;
    // Connect may put further filters in between, so the two records become the ends of a chain
    // and their pins need not touch. Such filters have no wrapper until they are adopted.
    if (FAILED(m_pFilterGraph->Connect(output->m_pPin, input->m_pPin))) return 0;
    output->m_pPeer = input;
    input->m_pPeer = output;
    // Both owners are read before the first refresh, because a refresh may rebuild the records and
    // leave output and input dangling.
    CFilterWrapper* outputOwner = output->m_pOwner;
    CFilterWrapper* inputOwner = input->m_pOwner;
    outputOwner->RefreshPins();
    if (inputOwner != outputOwner) inputOwner->RefreshPins();
    return 1;
}

// Works only when the source has exactly one output pin and the destination exactly one input pin,
// connected ones counted too. A splitter with two outputs counts 2 and gives 0;
// ConnectFiltersByPin can name the pin.
BOOL CRootGraph::ConnectFilters(CFilterWrapper* source, CFilterWrapper* destination)
{
    if (!source || !destination) return 0;
    auto onlyPin = [](CFilterWrapper* wrapper, PIN_DIRECTION wanted) -> CPinInfo* {
        CPinInfo* found = nullptr;
        int count = 0;
        for (CPinInfo* record = wrapper->m_pPins; record; record = record->m_pNext) {
            PIN_DIRECTION direction;
            if (record->QueryDirection(&direction) && direction == wanted) {
                found = record;
                ++count;
            }
        }
        return count == 1 ? found : nullptr;
    };
    CPinInfo* output = onlyPin(source, PINDIR_OUTPUT);
    CPinInfo* input = onlyPin(destination, PINDIR_INPUT);
    return output && input && ConnectPins(output, input);
}

BOOL CRootGraph::ConnectFiltersByPin(CFilterWrapper* source, CFilterWrapper* destination, const char* outputName,
                                     const char* inputName)
{
    if (!source || !destination) return 0;
    // A null or empty name means that a free pin of the right direction will do.
    CPinInfo* output = outputName && *outputName ? source->FindPin(outputName) : source->FindFreePin(PINDIR_OUTPUT, 1);
    CPinInfo* input =
        inputName && *inputName ? destination->FindPin(inputName) : destination->FindFreePin(PINDIR_INPUT, 1);
    return output && input && ConnectPins(output, input);
}

// Refreshes no pin records and wraps none of the filters the graph adds; AdoptAllFilters can do
// that afterwards.
HRESULT CRootGraph::Render(CPinInfo* output)
{
    if (!output || !m_pFilterGraph) return E_POINTER;
    return m_pFilterGraph->Render(output->m_pPin);
}

BOOL CRootGraph::RenderEx(CPinInfo* output, DWORD flags)
{
    if (!output || !m_pFilterGraph) return 0;
    IFilterGraph2* graph = nullptr;
    HRESULT result = m_pFilterGraph->QueryInterface(IID_IFilterGraph2, reinterpret_cast<void**>(&graph));
    if (FAILED(result)) return 0;
    result = graph->RenderEx(output->m_pPin, flags, nullptr);
    graph->Release();
    // Done after a failed rendering too, since the graph may have connected part of the chain and
    // pins may have appeared by then.
    for (CFilterWrapper* wrapper = m_pWrappers; wrapper; wrapper = wrapper->m_pNext) {
        if (wrapper->m_bRefreshPins) wrapper->RefreshPins();
    }
    return SUCCEEDED(result);
}

void CRootGraph::DisconnectPin(CPinInfo* record)
{
    if (!record || !record->m_pPin) return;
    if (CPinInfo* peer = record->m_pPeer) {
        // Pins whose filter routes them to more than one other pin are also
        // taken apart through the graph.
        IPin* internal = nullptr;
        ULONG count = 1;
        HRESULT result = record->m_pPin->QueryInternalConnections(&internal, &count);
        if (internal) {
            internal->Release();
            if (result != S_OK) {
                DisconnectPinRetry(record->m_pPin);
                DisconnectPinRetry(peer->m_pPin);
            }
        }
        // Both links are cleared and both owners read before the refreshes, after which neither
        // record may be used.
        record->m_pPeer = nullptr;
        peer->m_pPeer = nullptr;
        CFilterWrapper* recordOwner = record->m_pOwner;
        CFilterWrapper* peerOwner = peer->m_pOwner;
        recordOwner->RefreshPins();
        if (peerOwner != recordOwner) peerOwner->RefreshPins();
        return;
    }
    // No peer record: the pin may still have been connected by other means, so the pin itself is
    // asked. Disconnect on a pin ends only its own side, hence the call on both ends.
    IPin* connected = nullptr;
    if (SUCCEEDED(record->m_pPin->ConnectedTo(&connected)) && connected) {
        record->m_pPin->Disconnect();
        connected->Disconnect();
        connected->Release();
    }
}

void CRootGraph::DisconnectPinRetry(IPin* pin)
{
    if (!m_pFilterGraph || !pin) return;
    for (int attempt = 0; attempt < kDisconnectTries; ++attempt) {
        HRESULT result = m_pFilterGraph->Disconnect(pin);
        // S_FALSE: the pin is not connected, which is what was wanted.
        if (result == S_OK || result == S_FALSE) return;
        // Called directly because Stop does nothing while m_nState is already 0. The Stop after it
        // acts only if this call failed and left another state.
        SetState(0);
        Stop();
        Sleep(kDisconnectPauseMs);
    }
}

void CRootGraph::DisconnectFilter(CFilterWrapper* wrapper)
{
    if (!wrapper) return;
    // The records held now, in list order; a refresh on the way may rebuild
    // the list, so each is looked up again by its pin before its visit.
    std::vector<IPin*> pins;
    for (CPinInfo* record = wrapper->m_pPins; record; record = record->m_pNext) {
        if (!record->m_pPin) continue;
        // The extra reference keeps the pin valid even if a refresh drops the record that held it.
        record->m_pPin->AddRef();
        pins.push_back(record->m_pPin);
    }
    for (IPin* pin : pins) {
        // FindPinRecord may find nothing after a refresh; DisconnectPin ignores null.
        DisconnectPin(wrapper->FindPinRecord(pin));
        pin->Release();
    }
}

void CRootGraph::DisconnectAll()
{
    // Filters generally refuse to disconnect pins while they run.
    Stop();
    for (CFilterWrapper* wrapper = m_pWrappers; wrapper; wrapper = wrapper->m_pNext) DisconnectFilter(wrapper);
}

// -------------------------------------------------------------------- state

HRESULT CRootGraph::SetState(int state)
{
    if (!m_pGraphStreams || !m_pMediaControl) return E_POINTER;
    HRESULT result;
    switch (state) {
    case 0:
        result = m_pMediaControl->Stop();
        break;
    case 1:
        result = m_pMediaControl->Run();
        break;
    case 2:
        result = m_pMediaControl->Pause();
        break;
    default:
        return E_FAIL;
    }
    // Run and Pause may answer S_FALSE while filters are still changing over. That counts as
    // success, so m_nState is the state last asked for, not necessarily one already reached.
    if (SUCCEEDED(result)) m_nState = state;
    return result;
}

// Gives 1 without touching the graph when m_nState says it runs already; Pause and Stop do
// likewise for their states.
BOOL CRootGraph::Run() { return m_nState == 1 || SUCCEEDED(SetState(1)); }

BOOL CRootGraph::Pause() { return m_nState == 2 || SUCCEEDED(SetState(2)); }

BOOL CRootGraph::Stop() { return m_nState == 0 || SUCCEEDED(SetState(0)); }

// The graph is not asked, so a change made past SetState does not show here.
int CRootGraph::GetState() { return m_nState; }

// ------------------------------------------------- video window and events

HRESULT CRootGraph::ShowVideoWindow(BOOL show)
{
    return m_pVideoWindow ? m_pVideoWindow->put_Visible(show ? OATRUE : OAFALSE) : E_POINTER;
}

BOOL CRootGraph::IsVideoVisible()
{
    LONG visible = OAFALSE;
    return m_pVideoWindow && SUCCEEDED(m_pVideoWindow->get_Visible(&visible)) && visible == OATRUE;
}

HRESULT CRootGraph::SetVideoOwner(HWND owner)
{
    return m_pVideoWindow ? m_pVideoWindow->put_Owner(reinterpret_cast<OAHWND>(owner)) : E_POINTER;
}

HRESULT CRootGraph::SetMessageDrain(HWND drain)
{
    return m_pVideoWindow ? m_pVideoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(drain)) : E_POINTER;
}

HRESULT CRootGraph::SetVideoWindowStyle(LONG style)
{
    return m_pVideoWindow ? m_pVideoWindow->put_WindowStyle(style) : E_POINTER;
}

// Takes edges, while the window wants a size: (10, 20, 330, 260) becomes 320 x 240 at (10, 20).
HRESULT CRootGraph::SetVideoWindowPosition(LONG left, LONG top, LONG right, LONG bottom)
{
    return m_pVideoWindow ? m_pVideoWindow->SetWindowPosition(left, top, right - left, bottom - top) : E_POINTER;
}

// Gives position and size, not edges; add them up before passing them to SetVideoWindowPosition.
HRESULT CRootGraph::GetVideoWindowPosition(LONG position[2], LONG size[2])
{
    if (!position || !size) return E_POINTER;
    return m_pVideoWindow ? m_pVideoWindow->GetWindowPosition(&position[0], &position[1], &size[0], &size[1])
                          : E_POINTER;
}

HRESULT CRootGraph::SetNotifyWindow(HWND window, UINT message, LONG_PTR instance)
{
    return m_pMediaEvent ? m_pMediaEvent->SetNotifyWindow(reinterpret_cast<OAHWND>(window), static_cast<LONG>(message),
                                                          instance)
                         : E_POINTER;
}

// The parameters of an event fetched here may own memory, so each success needs a FreeEventParams
// with the same values.
HRESULT CRootGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout)
{
    return m_pMediaEvent ? m_pMediaEvent->GetEvent(code, param1, param2, timeout) : E_POINTER;
}

HRESULT CRootGraph::FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    return m_pMediaEvent ? m_pMediaEvent->FreeEventParams(code, param1, param2) : E_POINTER;
}

void CRootGraph::DrainEvents(HWND window)
{
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // A timeout of 0 makes GetEvent fail at once when the queue is empty, which ends the loop. One
    // notification may stand for several events, hence a loop.
    while (SUCCEEDED(GetEvent(&code, &param1, &param2, 0))) {
        if (code == EC_ERRORABORT) {
            // The first parameter of EC_ERRORABORT is the HRESULT that stopped the graph. A full
            // disk is posted as kDiskFull with wParam 0, other errors as kAborted with the code in
            // wParam.
            bool diskFull = static_cast<HRESULT>(param1) == kDiskFullResult;
            PostMessageA(window, WM_ROOTGRAPH_EVENT, diskFull ? 0 : static_cast<WPARAM>(param1),
                         diskFull ? kDiskFull : kAborted);
            FreeEventParams(code, param1, param2);
            // Events queued behind the abort stay there until the next call.
            break;
        }
        if (code == EC_VIDEO_SIZE_CHANGED) {
            // The parameter packs the new width in the low word and the height in the high word:
            // 720 x 480 arrives as 0x01E002D0.
            PostMessageA(window, WM_ROOTGRAPH_EVENT, static_cast<WPARAM>(param1), kVideoSizeChanged);
        } else if (code == EC_PAUSED) {
            PostMessageA(window, WM_ROOTGRAPH_EVENT, 0, kPaused);
        }
        FreeEventParams(code, param1, param2);
    }
}

HRESULT CRootGraph::SetRate(double rate) { return m_pMediaSeeking ? m_pMediaSeeking->SetRate(rate) : E_POINTER; }

// A failed query gives 0, the same as a graph standing at its start; GetDuration and
// GetStopPosition fold failure into 0 too.
LONGLONG CRootGraph::GetCurrentPosition()
{
    LONGLONG position = 0;
    return m_pMediaSeeking && SUCCEEDED(m_pMediaSeeking->GetCurrentPosition(&position)) ? position : 0;
}

HRESULT CRootGraph::SetPosition(LONGLONG position)
{
    // Only the current position moves; the stop position is left as it is. Unless another time
    // format was set, the unit is 100 ns, so 10000000 is one second.
    return m_pMediaSeeking ? m_pMediaSeeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                                           AM_SEEKING_NoPositioning)
                           : E_POINTER;
}

LONGLONG CRootGraph::GetDuration()
{
    LONGLONG duration = 0;
    return m_pMediaSeeking && SUCCEEDED(m_pMediaSeeking->GetDuration(&duration)) ? duration : 0;
}

LONGLONG CRootGraph::GetStopPosition()
{
    LONGLONG stop = 0;
    return m_pMediaSeeking && SUCCEEDED(m_pMediaSeeking->GetStopPosition(&stop)) ? stop : 0;
}

HRESULT CRootGraph::GetCurrentImage(LONG* size, LONG* image)
{
    // Meant to be called twice: with a null image it gives the needed bytes in *size, then it
    // fills a buffer of that size.
    return m_pBasicVideo ? m_pBasicVideo->GetCurrentImage(size, image) : E_POINTER;
}

HRESULT CRootGraph::SyncUsingStreamOffset(BOOL use)
{
    return m_pGraphStreams ? m_pGraphStreams->SyncUsingStreamOffset(use) : E_POINTER;
}
