// The bases of every stand-in filter.
//
// A filter is a Filter subclass that names its class and pins and overrides
// the few hooks it needs:
//
//     class NullRenderer final : public Filter {
//     public:
//         NullRenderer() : Filter(CLSID_NullRenderer, "Null Renderer") { AddInput("In"); }
//     };
//
// Pins have a name (also their id), a direction and the media types they
// offer or accept; an input pin without types accepts every type. Connecting
// follows the interfaces: the output pin proposes its own types, then the
// input pin's, and the first type both filters accept is the connection's.
// Filters that grow pins as others connect (tees, multiplexers, the
// demultiplexer) add them in OnConnected or on request; a removed pin lives on
// (unusable) until the filter goes, as callers may still hold it.
//
// Streaming: while its graph runs, the graph calls Stream(now) on every
// filter as platform time passes; a source overrides Advance to deliver the
// samples of the span up to `now` from its output pins (a Ticker cuts the
// span into frames). Input pins hand arriving samples to OnReceive;
// the default passes them on to every connected output pin.
//
// Extra interfaces: derive from Implements<Filter, IFoo, ...> (or
// Implements<Pin, ...>) and implement their methods; QueryInterface then
// answers them. A private interface reached by method number is served by
// Script<IFoo>(iid), which tests can script and read.
//
// Every filter and pin has FaultSwitches (a named call fails; an interface is
// missing) and logs what it is asked to do.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control.h"
#include "ksproxy.h"
#include "platform/com.h"
#include "platform/dshow/CallLog.h"
#include "platform/dshow/MediaType.h"
#include "platform/dshow/ScriptedInterface.h"
#include "strmif.h"

namespace platform::dshow {

class Filter;

// Adds interfaces to a stand-in filter or pin: QueryInterface answers
// `Extra...` (and the interfaces they extend) besides the base's own.
template <typename Base, typename... Extra>
class Implements : public Base, public Extra... {
public:
    using Base::Base;

    HRESULT QueryInterface(REFIID iid, void** object) override { return Base::QueryInterface(iid, object); }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }

protected:
    IUnknown* FurtherInterface(REFIID iid) override
    {
        IUnknown* found = nullptr;
        ((found = found ? found : Match<Extra>(static_cast<Extra*>(this), iid)), ...);
        return found ? found : Base::FurtherInterface(iid);
    }

private:
    template <typename Interface>
    static IUnknown* Match(Interface* candidate, REFIID iid)
    {
        if (IsEqualIID(iid, com::IidOf<Interface>())) return candidate;
        using Next = typename com::InterfaceIdentity<Interface>::Base;
        if constexpr (std::is_void_v<Next> || std::is_same_v<Next, IUnknown>) {
            return nullptr;
        } else {
            return Match<Next>(candidate, iid);
        }
    }
};

// An upstream filter that a capture driver brings along (tuner, crossbar, TV
// sound): when the capture graph builder searches upstream from an input pin
// that has one and nothing connected, it makes the filter, adds it to the
// graph under `name` and connects its first free output pin to this pin.
struct Companion {
    std::u16string name = {};
    com::CreateFunction create = {};
};

class Pin : public IPin, public IMemInputPin, public IKsPropertySet {
public:
    Pin(Filter& owner, PIN_DIRECTION direction, std::string name, std::vector<MediaType> types);
    virtual ~Pin();
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

    // The filter carries the references of its pins.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IPin
    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryId(LPWSTR* id) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* type) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    // E_NOTIMPL: every input pin feeds every output pin.
    HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // IMemInputPin: samples come as they are; there is no allocator.
    HRESULT GetAllocator(IMemAllocator** allocator) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
    HRESULT ReceiveCanBlock() override;

    // IKsPropertySet, answered when the pin has a category: the pin property
    // set's category. A driver's pin adds its own sets by overriding these,
    // and answers without a category by returning itself from FurtherInterface.
    HRESULT Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                DWORD dataLength) override;
    HRESULT Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                DWORD dataLength, DWORD* bytesReturned) override;
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) override;

    Filter& Owner() const { return m_owner; }
    const std::string& Name() const { return m_name; }
    PIN_DIRECTION Direction() const { return m_direction; }
    bool IsConnected() const;
    // The connected pin (no reference added), or null.
    IPin* Peer() const;
    MediaType ConnectionType() const;
    std::vector<MediaType> Types() const;
    void SetTypes(std::vector<MediaType> types);
    void SetCategory(const GUID& category);
    const GUID* Category() const { return m_hasCategory ? &m_category : nullptr; }
    void SetCompanion(Companion companion);
    const Companion* GetCompanion() const { return m_companion.create ? &m_companion : nullptr; }
    // Answers `iid` with an interface that the filter keeps alive.
    void Serve(REFIID iid, IUnknown* tearOff);
    FaultSwitches& Faults() { return m_faults; }
    // False once the filter removed the pin.
    bool Present() const { return m_present; }

    // Output pins: passes a sample, or the end of the stream, to the
    // connected input pin. VFW_E_NOT_CONNECTED when there is none.
    HRESULT Deliver(IMediaSample* sample);
    HRESULT DeliverEndOfStream();
    // Output pins: changes the type of a running connection when the
    // connected pin accepts it (S_FALSE when it does not); the next sample
    // delivered must carry the type so that the input pin takes it too.
    HRESULT ChangeType(const MediaType& type);

protected:
    virtual IUnknown* FurtherInterface(REFIID iid) { return nullptr; }

private:
    friend class Filter;
    HRESULT Refusal(const char* call);
    void Log(const std::string& entry);
    HRESULT TryConnection(IPin* receivePin, const MediaType& type);
    HRESULT TakeSampleType(IMediaSample* sample);
    void Attach(IPin* peer, const MediaType& type);

    Filter& m_owner;
    const PIN_DIRECTION m_direction;
    const std::string m_name;
    std::vector<MediaType> m_types;
    bool m_hasCategory = false;
    GUID m_category = GUID_NULL;
    Companion m_companion;
    std::vector<std::pair<IID, IUnknown*>> m_served;
    FaultSwitches m_faults;
    std::atomic<bool> m_present{true};

    com::Ref<IPin> m_peer;
    com::Ref<IMemInputPin> m_peerInput;
    MediaType m_connectionType;
};

class Filter : public com::Object<IBaseFilter, ISpecifyPropertyPages> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return Object::AddRef(); }
    ULONG Release() override { return Object::Release(); }

    // IPersist, IMediaFilter
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;
    // IBaseFilter
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    HRESULT QueryVendorInfo(LPWSTR* vendorInfo) override;
    // ISpecifyPropertyPages, answered once the filter has pages.
    HRESULT GetPages(CAUUID* pages) override;

    REFCLSID Clsid() const { return m_clsid; }
    // The name the module gives the filter ("Infinite Pin Tee Filter").
    const std::string& ClassName() const { return m_className; }
    // The name the graph knows it by; empty outside a graph.
    std::u16string GraphName() const;
    IFilterGraph* Graph() const;
    FILTER_STATE State() const { return m_state; }

    CallLog& Log() { return m_log; }
    FaultSwitches& Faults() { return m_faults; }
    // Adds to the filter's log and, in a graph, to the graph's log as
    // "<graph name>: <entry>".
    void Record(const std::string& entry);

    std::vector<Pin*> Pins() const;
    Pin* PinNamed(std::string_view name) const;

    // The device this filter stands for, when the device enumerator made it.
    std::string DevicePath() const;
    void SetDevicePath(std::string path);

    void SetPropertyPages(std::vector<CLSID> pages);

    // Serves a private interface by method number; the filter owns it.
    template <typename CallerType>
    ScriptedInterface& Script(REFIID iid, std::string name)
    {
        return AddScript(iid, std::move(name), ScriptedInterface::Of<CallerType>());
    }
    ScriptedInterface& Script(REFIID iid, std::string name)
    {
        return AddScript(iid, std::move(name), ScriptedInterface::Untyped());
    }
    ScriptedInterface* Scripted(REFIID iid) const;

    // What the graph calls while it runs: the filter produces what falls due
    // up to stream time `now`.
    void Stream(REFERENCE_TIME now);
    // What the graph calls on each filter, sources first, before it stops
    // them: while everything downstream still takes samples, a source sends
    // what it still holds and the end of its streams.
    void Finish();

    // The stand-in filter behind an interface pointer, or null.
    static Filter* From(IUnknown* object);

protected:
    Filter(REFCLSID clsid, std::string className);
    ~Filter() override;

    Pin& AddInput(std::string name, std::vector<MediaType> types = {});
    Pin& AddOutput(std::string name, std::vector<MediaType> types = {});
    template <typename PinType, typename... Args>
    PinType& AddPin(Args&&... args)
    {
        auto pin = std::make_unique<PinType>(*this, std::forward<Args>(args)...);
        PinType& added = *pin;
        AdoptPin(std::move(pin));
        return added;
    }
    // Disconnects the pin (both ends) and takes it out of the filter's list.
    void RemovePin(Pin& pin);
    // Answers `iid` with an interface that the filter keeps alive.
    void Serve(REFIID iid, IUnknown* tearOff);
    // Reports an event to the graph (IMediaEventSink::Notify); nothing outside a graph.
    void NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
    // Passes a sample to every connected output pin.
    HRESULT DeliverToOutputs(IMediaSample* sample);

    // Hooks. Media types: S_OK to accept `type` on `pin`; the default accepts
    // what the pin's types accept (anything when it lists none).
    virtual HRESULT CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type);
    virtual void OnConnected(Pin& pin) {}
    virtual void OnDisconnected(Pin& pin) {}
    virtual HRESULT OnReceive(Pin& input, IMediaSample* sample) { return DeliverToOutputs(sample); }
    virtual void OnEndOfStream(Pin& input);
    // State changes: a failure refuses the change (Stop always happens).
    virtual HRESULT OnPause() { return S_OK; }
    virtual HRESULT OnRun(REFERENCE_TIME start) { return S_OK; }
    virtual void OnStop() {}
    // Sources: deliver what falls due up to `now` (stream time), and at the
    // end what is held back and the end of each stream.
    virtual void Advance(REFERENCE_TIME now) {}
    virtual void OnFinish() {}

    IUnknown* FurtherInterface(REFIID iid) override;

    // Guards the pin list and the connections of the filter's pins.
    mutable std::recursive_mutex m_lock;

private:
    friend class Pin;
    void AdoptPin(std::unique_ptr<Pin> pin);
    ScriptedInterface& AddScript(REFIID iid, std::string name, const std::type_info& callerType);
    HRESULT Refusal(const char* call);

    const CLSID m_clsid;
    const std::string m_className;
    std::vector<std::unique_ptr<Pin>> m_pins;
    std::vector<std::unique_ptr<Pin>> m_removedPins;
    std::vector<std::pair<IID, IUnknown*>> m_served;
    std::vector<std::unique_ptr<ScriptedInterface>> m_scripts;
    std::vector<CLSID> m_pages;
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    IFilterGraph* m_graph = nullptr;
    CallLog* m_graphLog = nullptr;
    std::u16string m_graphName;
    std::string m_devicePath;
    com::Ref<IReferenceClock> m_clock;
    CallLog m_log;
    FaultSwitches m_faults;
};

struct PinDescription {
    PIN_DIRECTION direction;
    std::string name;
    std::vector<MediaType> types = {};
};

// A filter with the given pins and no work of its own: what arrives goes on
// to every connected output. With `growing`, a new output pin "<name of the
// first output> <n>" appears each time the last free output gets connected,
// as a tee's do. Tests at every layer use it for filters whose inner work
// does not matter.
class PlainFilter : public Filter {
public:
    PlainFilter(REFCLSID clsid, std::string className, std::vector<PinDescription> pins, bool growing = false);

    // A creation function for a ClassRegistrar or a device's binder.
    static com::CreateFunction Factory(CLSID clsid, std::string className, std::vector<PinDescription> pins,
                                       bool growing = false);

protected:
    void OnConnected(Pin& pin) override;

private:
    const bool m_growing;
    std::string m_outputStem;
    int m_grown = 1;
};

// A sample with its own buffer of `capacity` bytes (actual length 0).
com::Ref<IMediaSample> NewSample(size_t capacity);
// A sample holding a copy of `payload`, stamped [start, stop).
com::Ref<IMediaSample> NewSample(std::span<const BYTE> payload, REFERENCE_TIME start, REFERENCE_TIME stop);
// The bytes a sample carries (its actual length).
std::span<const BYTE> PayloadOf(IMediaSample* sample);

// Cuts stream time into equal periods for a source. Due(now) gives the start
// of every period that has ended by `now` and was not given before.
class Ticker {
public:
    explicit Ticker(REFERENCE_TIME period) : m_period(period) {}
    std::vector<REFERENCE_TIME> Due(REFERENCE_TIME now);
    void Reset() { m_next = 0; }
    REFERENCE_TIME Period() const { return m_period; }

private:
    REFERENCE_TIME m_period;
    REFERENCE_TIME m_next = 0;
};

}  // namespace platform::dshow
