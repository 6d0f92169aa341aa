/*
 * Runs a graph of filters: it keeps the members and their names, connects their pins directly,
 * moves them between stopped, paused and running, and passes on their events. ChangeState is the
 * heart of it: it halts the streamer, orders the filters by their connections and calls each one;
 * for a run it then starts the streamer, whose Pump hands the stream time to the filters, sources
 * first. m_pumpLock keeps state changes and streaming passes apart, while m_lock guards the
 * members and the clock. Where both are needed, m_pumpLock is taken first. Device reports enter
 * through DeviceChanged and leave as events.
 */
#include "FilterGraph.h"

#include <algorithm>
#include <map>

#include "DeviceListeners.h"
#include "Enumerators.h"
#include "SystemClock.h"
#include "Text.h"
#include "evcode.h"
#include "platform/clock.h"
#include "platform/dshow/Filter.h"
#include "platform/dshow/Graphs.h"
#include "platform/dshow/MediaCodecs.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// The graph's reference time base: platform ticks in 100-ns units.
constexpr REFERENCE_TIME kUnitsPerMs = 10000;

com::Ref<IBaseFilter> OwnerOf(IPin* pin)
{
    // QueryPinInfo hands out the filter with a reference, which Adopt takes over without adding
    // one. A null pin or a failed query gives a null owner.
    PIN_INFO info{};
    if (!pin || FAILED(pin->QueryPinInfo(&info))) return {};
    return com::Ref<IBaseFilter>::Adopt(info.pFilter);
}

std::vector<com::Ref<IPin>> PinsOf(IBaseFilter* filter)
{
    std::vector<com::Ref<IPin>> pins;
    com::Ref<IEnumPins> enumerator;
    if (FAILED(filter->EnumPins(enumerator.Put())) || !enumerator) return pins;
    IPin* pin = nullptr;
    while (enumerator->Next(1, &pin, nullptr) == S_OK) pins.push_back(com::Ref<IPin>::Adopt(pin));
    return pins;
}

PIN_DIRECTION DirectionOf(IPin* pin)
{
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    return direction;
}

com::Ref<IPin> PeerOf(IPin* pin)
{
    com::Ref<IPin> peer;
    pin->ConnectedTo(peer.Put());
    return peer;
}

// COM promises one fixed pointer per object only for IUnknown; other interface pointers of the
// same object may differ. So both sides are asked for it before they are compared. A null equals
// only another null.
bool SameObject(IUnknown* a, IUnknown* b)
{
    com::Ref<IUnknown> first;
    com::Ref<IUnknown> second;
    if (!a || !b) return a == b;
    a->QueryInterface(IID_PPV_ARGS(first.Put()));
    b->QueryInterface(IID_PPV_ARGS(second.Put()));
    return first.Get() == second.Get();
}

std::string HexResult(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

com::ClassRegistrar s_filterGraph{{.clsid = CLSID_FilterGraph,
                                   .name = "Filter Graph",
                                   .origin = com::ClassOrigin::Stock,
                                   .create = com::CreateInstance<FilterGraph>}};

}  // namespace

CallLog* GraphLog(IUnknown* graph)
{
    auto* found = dynamic_cast<FilterGraph*>(graph);
    return found ? &found->Log() : nullptr;
}

FilterGraph::FilterGraph() : m_streamer([this] { Pump(); })
{
    // The callback holds a plain `this`, so the destructor has to remove the listener before
    // anything the callback uses goes.
    m_deviceListener = AddDeviceListener([this](const std::string& path, bool present) { DeviceChanged(path, present); });
    // A program that makes a graph will play or capture media: the codec
    // library starts opening now, on a thread of its own. Opened later, it
    // would hold the program loader's lock while the program's own start-up
    // waits for that lock.
    PrepareCodecs();
}

FilterGraph::~FilterGraph()
{
    // This comes first because it waits for a DeviceChanged that is still running, which reads
    // m_members and pushes events. Then the filters stop while still connected, and only after
    // that are their connections undone.
    RemoveDeviceListener(m_deviceListener);
    ChangeState(State_Stopped);
    LeaveAll();
}

// The filters leave with their connections undone, so that no pair of
// filters keeps the other alive.
void FilterGraph::LeaveAll()
{
    std::vector<Member> members;
    {
        std::lock_guard lock(m_lock);
        // Taken out under the lock and used after it, so that the calls into the filters run
        // without m_lock. From here on Holds finds none of them.
        members.swap(m_members);
    }
    for (const Member& member : members) {
        for (const com::Ref<IPin>& pin : PinsOf(member.filter.Get())) {
            // Both ends are told, since a pin's Disconnect undoes only its own side of the
            // connection.
            if (com::Ref<IPin> peer = PeerOf(pin.Get())) peer->Disconnect();
            pin->Disconnect();
        }
    }
    // A second pass, so that no filter loses its graph while others are still being disconnected.
    for (const Member& member : members) member.filter->JoinFilterGraph(nullptr, nullptr);
}

bool FilterGraph::Holds(IBaseFilter* filter) const
{
    std::lock_guard lock(m_lock);
    return std::any_of(m_members.begin(), m_members.end(),
                       [filter](const Member& member) { return SameObject(member.filter.Get(), filter); });
}

std::string FilterGraph::PinText(IPin* pin) const
{
    com::Ref<IBaseFilter> owner = OwnerOf(pin);
    PIN_INFO info{};
    std::string pinName = SUCCEEDED(pin->QueryPinInfo(&info)) ? Narrow(info.achName) : "?";
    if (info.pFilter) info.pFilter->Release();
    std::lock_guard lock(m_lock);
    for (const Member& member : m_members) {
        if (SameObject(member.filter.Get(), owner.Get())) return Narrow(member.name) + "." + pinName;
    }
    return "?." + pinName;
}

HRESULT FilterGraph::CheckPinInGraph(IPin* pin) const
{
    com::Ref<IBaseFilter> owner = OwnerOf(pin);
    return owner && Holds(owner.Get()) ? S_OK : VFW_E_NOT_IN_GRAPH;
}

// ------------------------------------------------------------------ members

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name)
{
    if (!filter) return E_POINTER;
    std::lock_guard lock(m_lock);
    // Holds locks m_lock again on this thread, so the mutex has to be recursive.
    if (Holds(filter)) return E_INVALIDARG;
    std::u16string wanted = name ? std::u16string(name) : std::u16string();
    if (wanted.empty()) {
        Filter* standIn = Filter::From(filter);
        wanted = Wide(standIn ? standIn->ClassName() : std::string("Filter"));
    }
    auto taken = [this](const std::u16string& candidate) {
        return std::any_of(m_members.begin(), m_members.end(),
                           [&](const Member& member) { return member.name == candidate; });
    };
    std::u16string unique = wanted;
    // The suffix is padded to four digits: if Camera is taken, the next are Camera 0001 and Camera
    // 0002, and a suffix of 12 gives 0012. Each try starts from the wanted name, so suffixes do
    // not pile up.
    for (int suffix = 1; taken(unique); ++suffix) {
        std::string number = std::to_string(suffix);
        number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
        unique = wanted + u" " + Wide(number);
    }
    // The filter joins before it is listed, so one that refuses never becomes a member.
    if (HRESULT joined = filter->JoinFilterGraph(this, unique.c_str()); FAILED(joined)) return joined;
    m_members.push_back({com::Ref<IBaseFilter>::Share(filter), unique});
    if (m_clock) filter->SetSyncSource(m_clock.Get());
    m_log.Add("AddFilter(" + Narrow(unique) + ")");
    // VFW_S_DUPLICATE_NAME is a success code: the filter is in the graph, under the altered name.
    return unique == wanted ? S_OK : VFW_S_DUPLICATE_NAME;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    if (!filter) return E_POINTER;
    std::lock_guard lock(m_lock);
    auto found = std::find_if(m_members.begin(), m_members.end(),
                              [filter](const Member& member) { return SameObject(member.filter.Get(), filter); });
    if (found == m_members.end()) return VFW_E_NOT_FOUND;
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    // A copy, whose reference keeps the filter alive past the erase for the call that follows, and
    // whose name is still needed for the log.
    Member member = *found;
    for (const com::Ref<IPin>& pin : PinsOf(member.filter.Get())) {
        if (com::Ref<IPin> peer = PeerOf(pin.Get())) peer->Disconnect();
        pin->Disconnect();
    }
    m_members.erase(std::find_if(m_members.begin(), m_members.end(),
                                 [&](const Member& entry) { return entry.filter.Get() == member.filter.Get(); }));
    member.filter->JoinFilterGraph(nullptr, nullptr);
    m_log.Add("RemoveFilter(" + Narrow(member.name) + ")");
    return S_OK;
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** filters)
{
    if (!filters) return E_POINTER;
    // The snapshot function holds the graph, so an enumerator may outlive the caller's reference
    // to it. A Reset takes in filters added or removed since.
    com::Ref<IFilterGraph> self = com::Ref<IFilterGraph>::Share(this);
    *filters = new SnapshotEnumerator<IEnumFilters, IBaseFilter*, com::Ref<IBaseFilter>>(
        [self, this] {
            std::lock_guard lock(m_lock);
            std::vector<com::Ref<IBaseFilter>> list;
            for (const Member& member : m_members) list.push_back(member.filter);
            return list;
        },
        HandReference<IBaseFilter>);
    return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter)
{
    if (!name || !filter) return E_POINTER;
    *filter = nullptr;
    std::lock_guard lock(m_lock);
    for (const Member& member : m_members) {
        if (member.name == name) {
            *filter = HandReference(member.filter);
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

// -------------------------------------------------------------- connections

HRESULT FilterGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type)
{
    if (!output || !input) return E_POINTER;
    if (HRESULT inGraph = CheckPinInGraph(output); FAILED(inGraph)) return inGraph;
    if (HRESULT inGraph = CheckPinInGraph(input); FAILED(inGraph)) return inGraph;
    std::lock_guard lock(m_lock);
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    HRESULT result = output->Connect(input, type);
    std::string entry = "Connect(" + PinText(output) + " -> " + PinText(input) + ")";
    m_log.Add(result == S_OK ? entry : entry + " = " + HexResult(result));
    return result;
}

// No converter is ever placed between the two pins.
HRESULT FilterGraph::Connect(IPin* output, IPin* input) { return ConnectDirect(output, input, nullptr); }

HRESULT FilterGraph::Reconnect(IPin*) { return E_NOTIMPL; }

HRESULT FilterGraph::ReconnectEx(IPin*, const AM_MEDIA_TYPE*) { return E_NOTIMPL; }

HRESULT FilterGraph::Disconnect(IPin* pin)
{
    if (!pin) return E_POINTER;
    if (HRESULT inGraph = CheckPinInGraph(pin); FAILED(inGraph)) return inGraph;
    HRESULT result = pin->Disconnect();
    if (result == S_OK) m_log.Add("Disconnect(" + PinText(pin) + ")");
    return result;
}

HRESULT FilterGraph::Render(IPin* output) { return RenderEx(output, AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr); }

// Only to filters already in the graph: the stand-in adds none.
HRESULT FilterGraph::RenderEx(IPin* output, DWORD, DWORD*)
{
    if (!output) return E_POINTER;
    if (HRESULT inGraph = CheckPinInGraph(output); FAILED(inGraph)) return inGraph;
    if (DirectionOf(output) != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
    com::Ref<IBaseFilter> source = OwnerOf(output);
    std::vector<Member> members;
    {
        std::lock_guard lock(m_lock);
        members = m_members;
    }
    for (const Member& member : members) {
        // A filter's output is not offered to its own inputs, which would make a loop.
        if (SameObject(member.filter.Get(), source.Get())) continue;
        for (const com::Ref<IPin>& input : PinsOf(member.filter.Get())) {
            if (DirectionOf(input.Get()) != PINDIR_INPUT || PeerOf(input.Get())) continue;
            // The first input that accepts wins, in the order the filters were added; one that
            // refuses only moves the search on.
            if (ConnectDirect(output, input.Get(), nullptr) == S_OK) return S_OK;
        }
    }
    return VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::RenderFile(LPCWSTR, LPCWSTR) { return E_NOTIMPL; }

HRESULT FilterGraph::AddSourceFilter(LPCWSTR, LPCWSTR, IBaseFilter** filter)
{
    if (filter) *filter = nullptr;
    return E_NOTIMPL;
}

HRESULT FilterGraph::SetLogFile(DWORD_PTR) { return S_OK; }

HRESULT FilterGraph::Abort() { return S_OK; }

HRESULT FilterGraph::ShouldOperationContinue() { return S_OK; }

HRESULT FilterGraph::AddSourceFilterForMoniker(IMoniker*, IBindCtx*, LPCWSTR, IBaseFilter** filter)
{
    if (filter) *filter = nullptr;
    return E_NOTIMPL;
}

// -------------------------------------------------------------------- state

std::vector<com::Ref<IBaseFilter>> FilterGraph::DownstreamFirst() const
{
    std::vector<com::Ref<IBaseFilter>> filters;
    {
        std::lock_guard lock(m_lock);
        for (const Member& member : m_members) filters.push_back(member.filter);
    }
    // Each filter's downstream neighbours, by position in `filters`.
    std::vector<std::vector<size_t>> downstream(filters.size());
    for (size_t i = 0; i < filters.size(); ++i) {
        for (const com::Ref<IPin>& pin : PinsOf(filters[i].Get())) {
            if (DirectionOf(pin.Get()) != PINDIR_OUTPUT) continue;
            com::Ref<IPin> peer = PeerOf(pin.Get());
            if (!peer) continue;
            com::Ref<IBaseFilter> next = OwnerOf(peer.Get());
            for (size_t j = 0; j < filters.size(); ++j) {
                if (filters[j].Get() == next.Get()) downstream[i].push_back(j);
            }
        }
    }
    std::vector<com::Ref<IBaseFilter>> ordered;
    std::vector<bool> placed(filters.size(), false);
    // Each pass places the filters whose downstream neighbours are all placed. With source 0,
    // transform 1 and renderer 2, `downstream` is {1}, {2}, {}: the first pass places 2, the
    // second 1, the third 0, so the order is 2, 1, 0.
    while (ordered.size() < filters.size()) {
        bool progress = false;
        for (size_t i = 0; i < filters.size(); ++i) {
            if (placed[i]) continue;
            bool ready = std::all_of(downstream[i].begin(), downstream[i].end(), [&](size_t j) { return placed[j]; });
            if (!ready) continue;
            placed[i] = true;
            ordered.push_back(filters[i]);
            progress = true;
        }
        if (progress) continue;
        // A loop cannot be connected, but should one be there, the rest go in order.
        for (size_t i = 0; i < filters.size(); ++i) {
            if (!placed[i]) ordered.push_back(filters[i]);
        }
        break;
    }
    return ordered;
}

void FilterGraph::StopAll(const std::vector<com::Ref<IBaseFilter>>& filters)
{
    for (const auto& filter : filters) filter->Stop();
}

REFERENCE_TIME FilterGraph::StreamTime() const
{
    // While the graph is not running, the time stands still at m_streamBase. Running with a base
    // of 0 and 250 ms after m_runTick, it is 250 * 10000 = 2,500,000 units, a quarter of a second.
    if (m_state != State_Running) return m_streamBase;
    return m_streamBase + static_cast<REFERENCE_TIME>(TickMs() - m_runTick) * kUnitsPerMs;
}

HRESULT FilterGraph::ChangeState(FILTER_STATE target)
{
    // Halted before m_pumpLock is taken, since Pump takes the same lock: a wait for a running pass
    // made under it could not end.
    m_streamer.Stop();
    std::lock_guard pump(m_pumpLock);
    if (target == m_state) {
        // The streamer was halted above, so a graph that is already running needs it started
        // again. A repeated state is not logged and sends no event.
        if (target == State_Running) m_streamer.Start();
        return S_OK;
    }
    {
        std::lock_guard lock(m_lock);
        // A default clock is made at the first change of state, unless SetSyncSource was called
        // before. A null clock given there is a choice too and stays.
        if (!m_clock && !m_clockChosen) {
            m_clock = NewSystemClock();
            for (const Member& member : m_members) member.filter->SetSyncSource(m_clock.Get());
        }
    }
    std::vector<com::Ref<IBaseFilter>> filters = DownstreamFirst();
    static const std::map<FILTER_STATE, const char*> kNames = {
        {State_Stopped, "Stop"}, {State_Paused, "Pause"}, {State_Running, "Run"}};
    m_log.Add(kNames.at(target));

    if (target == State_Stopped) {
        // Sources first, so that what a source sends at its end passes
        // through filters that are still running.
        for (auto filter = filters.rbegin(); filter != filters.rend(); ++filter) {
            if (Filter* standIn = Filter::From(filter->Get())) standIn->Finish();
        }
        HRESULT result = S_OK;
        // Each filter is stopped even if one before it fails. The caller gets the first failure,
        // yet the graph counts as stopped either way.
        for (const auto& filter : filters) {
            HRESULT stopped = filter->Stop();
            if (FAILED(stopped) && SUCCEEDED(result)) result = stopped;
        }
        m_state = State_Stopped;
        // The next run starts again at stream time 0. Clearing m_streaming also lets go of its
        // references to the filters.
        m_streamBase = 0;
        m_streaming.clear();
        return result;
    }

    // Run takes the clock time at which stream time was 0. At tick 5000 the clock reads
    // 50,000,000; resumed with a base of 2,500,000, the start is 47,500,000, so the filters go on
    // from where they paused.
    REFERENCE_TIME clockNow = static_cast<REFERENCE_TIME>(TickMs()) * kUnitsPerMs;
    // Downstream filters come first, so one that sends as soon as it starts finds those after it
    // ready.
    for (const auto& filter : filters) {
        HRESULT result = target == State_Paused ? filter->Pause() : filter->Run(clockNow - m_streamBase);
        if (FAILED(result)) {
            // One refusal stops the whole graph, filters not yet reached included, so that no part
            // of it is left running alone.
            StopAll(filters);
            m_state = State_Stopped;
            m_streamBase = 0;
            m_streaming.clear();
            m_log.Add(std::string(kNames.at(target)) + " refused = " + HexResult(result));
            return result;
        }
    }
    if (target == State_Paused) {
        // StreamTime depends on m_state, so it has to be read before the state changes; otherwise
        // it would return the old base, and the time run since then would be lost.
        m_streamBase = StreamTime();
        m_state = State_Paused;
        m_events.Push(EC_PAUSED, S_OK, 0);
        return S_OK;
    }
    m_runTick = TickMs();
    m_state = State_Running;
    // Reversed, so that sources stream first and what they send can move on down the graph within
    // the same pass.
    m_streaming.assign(filters.rbegin(), filters.rend());
    m_streamer.Start();
    return S_OK;
}

void FilterGraph::Pump()
{
    std::lock_guard pump(m_pumpLock);
    // A filter that moves the clock while it streams does not start a second pass.
    if (m_pumping || m_state != State_Running) return;
    m_pumping = true;
    // Read once for the whole pass, so that the filters all stream up to the same moment even if
    // the clock moves meanwhile.
    REFERENCE_TIME now = StreamTime();
    for (const auto& filter : m_streaming) {
        if (Filter* standIn = Filter::From(filter.Get())) standIn->Stream(now);
    }
    m_pumping = false;
}

HRESULT FilterGraph::Run() { return ChangeState(State_Running); }

HRESULT FilterGraph::Pause() { return ChangeState(State_Paused); }

HRESULT FilterGraph::Stop() { return ChangeState(State_Stopped); }

// ChangeState works out the start time itself, so the one given here is not used.
HRESULT FilterGraph::Run(REFERENCE_TIME) { return ChangeState(State_Running); }

HRESULT FilterGraph::StopWhenReady() { return ChangeState(State_Stopped); }

HRESULT FilterGraph::GetState(LONG, OAFilterState* state)
{
    if (!state) return E_POINTER;
    // The lock makes the call wait for a state change or streaming pass on another thread; the
    // timeout given is not used.
    std::lock_guard pump(m_pumpLock);
    *state = m_state;
    return S_OK;
}

HRESULT FilterGraph::GetState(DWORD, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    std::lock_guard pump(m_pumpLock);
    *state = m_state;
    return S_OK;
}

HRESULT FilterGraph::RenderFile(BSTR) { return E_NOTIMPL; }

HRESULT FilterGraph::AddSourceFilter(BSTR, IDispatch** filter)
{
    if (filter) *filter = nullptr;
    return E_NOTIMPL;
}

HRESULT FilterGraph::get_FilterCollection(IDispatch** collection)
{
    if (collection) *collection = nullptr;
    return E_NOTIMPL;
}

HRESULT FilterGraph::get_RegFilterCollection(IDispatch** collection)
{
    if (collection) *collection = nullptr;
    return E_NOTIMPL;
}

HRESULT FilterGraph::GetClassID(CLSID* clsid)
{
    if (!clsid) return E_POINTER;
    *clsid = CLSID_FilterGraph;
    return S_OK;
}

HRESULT FilterGraph::SetSyncSource(IReferenceClock* clock)
{
    std::lock_guard lock(m_lock);
    m_clock = com::Ref<IReferenceClock>::Share(clock);
    // Set for a null clock too: a program that asks for none keeps none, as ChangeState then makes
    // no default.
    m_clockChosen = true;
    for (const Member& member : m_members) member.filter->SetSyncSource(clock);
    m_log.Add(clock ? "SetSyncSource" : "SetSyncSource(none)");
    return S_OK;
}

HRESULT FilterGraph::GetSyncSource(IReferenceClock** clock)
{
    if (!clock) return E_POINTER;
    std::lock_guard lock(m_lock);
    *clock = HandReference(m_clock);
    return S_OK;
}

// The temporary holds the new clock until SetSyncSource has taken a reference of its own.
HRESULT FilterGraph::SetDefaultSyncSource() { return SetSyncSource(NewSystemClock().Get()); }

// ------------------------------------------------------------------- events

HRESULT FilterGraph::GetEventHandle(OAEVENT* event)
{
    if (!event) return E_POINTER;
    *event = reinterpret_cast<OAEVENT>(m_events.Handle());
    return S_OK;
}

HRESULT FilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds)
{
    return m_events.Take(milliseconds, code, param1, param2);
}

HRESULT FilterGraph::WaitForCompletion(LONG, LONG* code)
{
    if (code) *code = 0;
    return E_NOTIMPL;
}

HRESULT FilterGraph::CancelDefaultHandling(LONG) { return S_OK; }

HRESULT FilterGraph::RestoreDefaultHandling(LONG) { return S_OK; }

HRESULT FilterGraph::FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    EventQueue::FreeParams(code, param1, param2);
    return S_OK;
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData)
{
    m_events.SetNotifyWindow(reinterpret_cast<HWND>(window), static_cast<UINT>(message), instanceData);
    return S_OK;
}

HRESULT FilterGraph::SetNotifyFlags(LONG flags)
{
    if (flags & ~AM_MEDIAEVENT_NONOTIFY) return E_INVALIDARG;
    m_events.SetNotifyFlags(flags);
    return S_OK;
}

HRESULT FilterGraph::GetNotifyFlags(LONG* flags)
{
    if (!flags) return E_POINTER;
    *flags = m_events.NotifyFlags();
    return S_OK;
}

HRESULT FilterGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    m_events.Push(code, param1, param2);
    return S_OK;
}

void FilterGraph::DeviceChanged(const std::string& devicePath, bool present)
{
    // Gathered under m_lock and reported after its release; the references keep a filter alive
    // should it be removed in between.
    std::vector<com::Ref<IBaseFilter>> lost;
    {
        std::lock_guard lock(m_lock);
        for (const Member& member : m_members) {
            Filter* standIn = Filter::From(member.filter.Get());
            if (standIn && standIn->DevicePath() == devicePath) lost.push_back(member.filter);
        }
    }
    for (const auto& filter : lost) {
        // The reference from QueryInterface travels with the event and is released by FreeParams.
        // The second parameter is 0 for a device that went and 1 for one that came back.
        IUnknown* identity = nullptr;
        filter->QueryInterface(IID_PPV_ARGS(&identity));
        m_events.Push(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(identity), present ? 1 : 0);
    }
}

// ---------------------------------------------------------------- streams

HRESULT FilterGraph::FindUpstreamInterface(IPin* pin, REFIID iid, void** object, DWORD flags)
{
    if (!pin || !object) return E_POINTER;
    *object = nullptr;
    // With no flags given, pins and filters are all searched. The caller's flags, not this value,
    // go on to the recursive calls, which fill in the default again.
    DWORD search = flags ? flags : AM_INTF_SEARCH_INPUT_PIN | AM_INTF_SEARCH_OUTPUT_PIN | AM_INTF_SEARCH_FILTER;
    bool input = DirectionOf(pin) == PINDIR_INPUT;
    if ((search & (input ? AM_INTF_SEARCH_INPUT_PIN : AM_INTF_SEARCH_OUTPUT_PIN)) &&
        SUCCEEDED(pin->QueryInterface(iid, object))) {
        return S_OK;
    }
    // From an input pin the search crosses to the output pin it is connected to. From an output
    // pin it tries the owning filter and then climbs through that filter's inputs, one branch at a
    // time, until something answers. An unconnected input ends its branch.
    if (input) {
        com::Ref<IPin> peer = PeerOf(pin);
        return peer ? FindUpstreamInterface(peer.Get(), iid, object, flags) : E_NOINTERFACE;
    }
    com::Ref<IBaseFilter> owner = OwnerOf(pin);
    if (!owner) return E_NOINTERFACE;
    if ((search & AM_INTF_SEARCH_FILTER) && SUCCEEDED(owner->QueryInterface(iid, object))) return S_OK;
    for (const com::Ref<IPin>& upstream : PinsOf(owner.Get())) {
        if (DirectionOf(upstream.Get()) != PINDIR_INPUT) continue;
        if (FindUpstreamInterface(upstream.Get(), iid, object, flags) == S_OK) return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT FilterGraph::SyncUsingStreamOffset(BOOL useStreamOffset)
{
    m_syncUsingStreamOffset = useStreamOffset;
    return S_OK;
}

HRESULT FilterGraph::SetMaxGraphLatency(REFERENCE_TIME maxLatency)
{
    m_maxLatency = maxLatency;
    return S_OK;
}

}  // namespace platform::dshow
