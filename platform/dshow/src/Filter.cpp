#include <algorithm>

#include "Enumerators.h"
#include "Text.h"
#include "platform/dshow/Filter.h"
#include "platform/dshow/Graphs.h"

namespace platform::dshow {

Filter::Filter(REFCLSID clsid, std::string className) : m_clsid(clsid), m_className(std::move(className)) {}

Filter::~Filter() = default;

HRESULT Filter::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    bool noPages = false;
    {
        // m_lock is let go before the lookup goes on, since FurtherInterface takes it too.
        std::lock_guard lock(m_lock);
        noPages = m_pages.empty();
    }
    // A filter without pages does not offer ISpecifyPropertyPages at all, so a caller learns from
    // the query itself that there are none.
    if (m_faults.Hidden(iid) || (IsEqualIID(iid, IID_ISpecifyPropertyPages) && noPages)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return Object::QueryInterface(iid, object);
}

IUnknown* Filter::FurtherInterface(REFIID iid)
{
    std::lock_guard lock(m_lock);
    // Tear-offs come before scripts, so one served under the same IID wins. The pointer returned
    // carries no added reference.
    for (const auto& [served, tearOff] : m_served) {
        if (IsEqualIID(served, iid)) return tearOff;
    }
    for (const auto& script : m_scripts) {
        if (IsEqualIID(script->Iid(), iid)) return script->Interface();
    }
    return nullptr;
}

HRESULT Filter::Refusal(const char* call) { return m_faults.Check(call).value_or(S_OK); }

HRESULT Filter::GetClassID(CLSID* clsid)
{
    if (!clsid) return E_POINTER;
    if (HRESULT refused = Refusal("GetClassID"); FAILED(refused)) return refused;
    *clsid = m_clsid;
    return S_OK;
}

// Stopping always takes effect; a switched-on failure is still reported.
HRESULT Filter::Stop()
{
    HRESULT refused = Refusal("Stop");
    // OnStop runs even when the filter is already stopped or never ran: a graph that fails to
    // start stops each of its filters.
    OnStop();
    m_state = State_Stopped;
    Record("Stop");
    return refused;
}

HRESULT Filter::Pause()
{
    if (HRESULT refused = Refusal("Pause"); FAILED(refused)) return refused;
    if (HRESULT result = OnPause(); FAILED(result)) return result;
    m_state = State_Paused;
    Record("Pause");
    return S_OK;
}

HRESULT Filter::Run(REFERENCE_TIME start)
{
    if (HRESULT refused = Refusal("Run"); FAILED(refused)) return refused;
    // A stopped filter passes through OnPause first, so OnRun can rely on what OnPause prepared.
    // Should OnRun then fail, m_state is still stopped, and it is the graph's StopAll that reaches
    // OnStop.
    if (m_state == State_Stopped) {
        if (HRESULT result = OnPause(); FAILED(result)) return result;
    }
    if (HRESULT result = OnRun(start); FAILED(result)) return result;
    m_state = State_Running;
    Record("Run");
    return S_OK;
}

HRESULT Filter::GetState(DWORD, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT Filter::SetSyncSource(IReferenceClock* clock)
{
    std::lock_guard lock(m_lock);
    m_clock = com::Ref<IReferenceClock>::Share(clock);
    return S_OK;
}

HRESULT Filter::GetSyncSource(IReferenceClock** clock)
{
    if (!clock) return E_POINTER;
    std::lock_guard lock(m_lock);
    *clock = HandReference(m_clock);
    return S_OK;
}

HRESULT Filter::EnumPins(IEnumPins** pins)
{
    if (!pins) return E_POINTER;
    *pins = nullptr;
    if (HRESULT refused = Refusal("EnumPins"); FAILED(refused)) return refused;
    // The snapshot function holds a reference to the filter, so an enumerator can outlive the
    // caller's own. It asks Pins() again on Reset and so shows pins added or removed since.
    com::Ref<IBaseFilter> self = com::Ref<IBaseFilter>::Share(this);
    *pins = new SnapshotEnumerator<IEnumPins, IPin*, com::Ref<IPin>>(
        [self, this] {
            std::vector<com::Ref<IPin>> list;
            for (Pin* pin : Pins()) list.push_back(com::Ref<IPin>::Share(pin));
            return list;
        },
        HandReference<IPin>);
    return S_OK;
}

HRESULT Filter::FindPin(LPCWSTR id, IPin** pin)
{
    if (!id || !pin) return E_POINTER;
    *pin = nullptr;
    if (HRESULT refused = Refusal("FindPin"); FAILED(refused)) return refused;
    Pin* found = PinNamed(Narrow(id));
    if (!found) return VFW_E_NOT_FOUND;
    found->AddRef();
    *pin = found;
    return S_OK;
}

HRESULT Filter::QueryFilterInfo(FILTER_INFO* info)
{
    if (!info) return E_POINTER;
    if (HRESULT refused = Refusal("QueryFilterInfo"); FAILED(refused)) return refused;
    std::lock_guard lock(m_lock);
    CopyBounded(m_graphName, info->achName, MAX_FILTER_NAME);
    // The caller gets a reference of its own to the graph and has to release it.
    info->pGraph = m_graph;
    if (m_graph) m_graph->AddRef();
    return S_OK;
}

HRESULT Filter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name)
{
    if (HRESULT refused = Refusal("JoinFilterGraph"); FAILED(refused)) return refused;
    std::lock_guard lock(m_lock);
    // Kept without a reference: the graph holds its filters, and a reference back would keep both
    // alive for good. The graph clears the pointer with a null join.
    m_graph = graph;
    m_graphName = graph && name ? std::u16string(name) : std::u16string();
    m_graphLog = graph ? GraphLog(graph) : nullptr;
    // Added to m_log directly, not through Record, which takes m_lock itself and would write the
    // entry to the graph's log too.
    m_log.Add(graph ? "JoinFilterGraph(" + Narrow(m_graphName) + ")" : "JoinFilterGraph()");
    return S_OK;
}

HRESULT Filter::QueryVendorInfo(LPWSTR* vendorInfo)
{
    if (vendorInfo) *vendorInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT Filter::GetPages(CAUUID* pages)
{
    std::lock_guard lock(m_lock);
    return com::GetPagesFrom(m_pages, pages);
}

std::u16string Filter::GraphName() const
{
    std::lock_guard lock(m_lock);
    return m_graphName;
}

IFilterGraph* Filter::Graph() const
{
    std::lock_guard lock(m_lock);
    return m_graph;
}

void Filter::Record(const std::string& entry)
{
    m_log.Add(entry);
    std::lock_guard lock(m_lock);
    // A filter named Camera that stops appears in the graph's log as "Camera: Stop".
    if (m_graphLog) m_graphLog->Add(Narrow(m_graphName) + ": " + entry);
}

std::vector<Pin*> Filter::Pins() const
{
    std::lock_guard lock(m_lock);
    // The pointers are plain ones. RemovePin sets a removed pin aside instead of destroying it, so
    // a list taken here outlasts the removal.
    std::vector<Pin*> pins;
    for (const auto& pin : m_pins) pins.push_back(pin.get());
    return pins;
}

Pin* Filter::PinNamed(std::string_view name) const
{
    std::lock_guard lock(m_lock);
    for (const auto& pin : m_pins) {
        if (pin->Name() == name) return pin.get();
    }
    return nullptr;
}

std::string Filter::DevicePath() const
{
    std::lock_guard lock(m_lock);
    return m_devicePath;
}

void Filter::SetDevicePath(std::string path)
{
    std::lock_guard lock(m_lock);
    m_devicePath = std::move(path);
}

void Filter::SetPropertyPages(std::vector<CLSID> pages)
{
    std::lock_guard lock(m_lock);
    m_pages = std::move(pages);
}

ScriptedInterface& Filter::AddScript(REFIID iid, std::string name, const std::type_info& callerType)
{
    // Built before m_lock is taken. The list owns each script by pointer, so the reference
    // returned stays good when the list grows.
    auto script = std::make_unique<ScriptedInterface>(Unknown(), iid, std::move(name), callerType,
                                                      [this](const std::string& entry) { Record(entry); });
    std::lock_guard lock(m_lock);
    m_scripts.push_back(std::move(script));
    return *m_scripts.back();
}

ScriptedInterface* Filter::Scripted(REFIID iid) const
{
    std::lock_guard lock(m_lock);
    for (const auto& script : m_scripts) {
        if (IsEqualIID(script->Iid(), iid)) return script.get();
    }
    return nullptr;
}

void Filter::Stream(REFERENCE_TIME now)
{
    if (m_state == State_Running) Advance(now);
}

void Filter::Finish()
{
    if (m_state != State_Stopped) OnFinish();
}

Filter* Filter::From(IUnknown* object)
{
    if (!object) return nullptr;
    com::Ref<IBaseFilter> filter;
    // The result is borrowed: the reference taken here ends on return, so the caller's own on the
    // object has to keep the filter alive. A filter of another class gives null.
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(filter.Put())))) return nullptr;
    return dynamic_cast<Filter*>(filter.Get());
}

Pin& Filter::AddInput(std::string name, std::vector<MediaType> types)
{
    return AddPin<Pin>(PINDIR_INPUT, std::move(name), std::move(types));
}

Pin& Filter::AddOutput(std::string name, std::vector<MediaType> types)
{
    return AddPin<Pin>(PINDIR_OUTPUT, std::move(name), std::move(types));
}

void Filter::AdoptPin(std::unique_ptr<Pin> pin)
{
    std::lock_guard lock(m_lock);
    m_pins.push_back(std::move(pin));
}

void Filter::RemovePin(Pin& pin)
{
    std::lock_guard lock(m_lock);
    auto found = std::find_if(m_pins.begin(), m_pins.end(), [&](const auto& candidate) { return candidate.get() == &pin; });
    if (found == m_pins.end()) return;
    // The other end lets go first, so that no filter keeps a pin that is gone.
    if (com::Ref<IPin> peer = com::Ref<IPin>::Share(pin.Peer())) {
        peer->Disconnect();
        pin.m_peer.Reset();
        pin.m_peerInput.Reset();
        pin.m_connectionType = MediaType();
    }
    pin.m_present = false;
    // The pin moves to m_removedPins instead of being destroyed, so that pointers handed out
    // earlier do not dangle. The slot left empty is then erased.
    m_removedPins.push_back(std::move(*found));
    m_pins.erase(found);
}

void Filter::Serve(REFIID iid, IUnknown* tearOff)
{
    std::lock_guard lock(m_lock);
    m_served.emplace_back(iid, tearOff);
}

void Filter::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    IFilterGraph* graph = Graph();
    if (!graph) return;
    com::Ref<IMediaEventSink> sink;
    if (SUCCEEDED(graph->QueryInterface(IID_PPV_ARGS(sink.Put())))) sink->Notify(code, param1, param2);
}

HRESULT Filter::DeliverToOutputs(IMediaSample* sample)
{
    for (Pin* pin : Pins()) {
        // The result of Deliver is dropped, so an output that refuses the sample does not hold up
        // the others.
        if (pin->Direction() == PINDIR_OUTPUT && pin->IsConnected()) pin->Deliver(sample);
    }
    return S_OK;
}

HRESULT Filter::CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type)
{
    std::vector<MediaType> types = pin.Types();
    // A pin that lists no types takes any complete type and refuses a partial one. Otherwise one
    // matching entry in its list is enough.
    if (types.empty()) return MediaType(type).IsPartial() ? VFW_E_TYPE_NOT_ACCEPTED : S_OK;
    bool accepted = std::any_of(types.begin(), types.end(), [&](const MediaType& own) { return own.Accepts(type); });
    return accepted ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

void Filter::OnEndOfStream(Pin&)
{
    for (Pin* pin : Pins()) {
        if (pin->Direction() == PINDIR_OUTPUT) pin->DeliverEndOfStream();
    }
}

}  // namespace platform::dshow
