/*
 * Connects a pin to a peer, remembers the agreed type and moves samples between the two. Connect
 * on an output pin picks a type, and TryConnection checks it with the owning filter and then with
 * the peer's ReceiveConnection; each side records the result through Attach. After that, Deliver
 * passes samples to the peer's Receive, which ends in its owner's OnReceive. Connection state is
 * guarded by the owner's lock, and both Connect and Disconnect need a stopped filter.
 */
#include <cstring>
#include <optional>

#include "Enumerators.h"
#include "Text.h"
#include "mtype.h"
#include "platform/dshow/Filter.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

std::string PinNameOf(IPin* pin)
{
    PIN_INFO info{};
    if (!pin || FAILED(pin->QueryPinInfo(&info))) return "?";
    // QueryPinInfo hands out a reference to the filter, which would leak if it were not released
    // here.
    if (info.pFilter) info.pFilter->Release();
    return Narrow(info.achName);
}

// The types a pin offers, as the other end sees them.
std::vector<MediaType> OfferedTypes(IPin* pin)
{
    std::vector<MediaType> types;
    com::Ref<IEnumMediaTypes> enumerator;
    if (FAILED(pin->EnumMediaTypes(enumerator.Put())) || !enumerator) return types;
    AM_MEDIA_TYPE* type = nullptr;
    while (enumerator->Next(1, &type, nullptr) == S_OK) {
        types.emplace_back(*type);
        // The enumerator gives each type away as a separate allocation, so it is freed once its
        // contents are copied.
        DeleteMediaType(type);
    }
    return types;
}

}  // namespace

Pin::Pin(Filter& owner, PIN_DIRECTION direction, std::string name, std::vector<MediaType> types)
    : m_owner(owner), m_direction(direction), m_name(std::move(name)), m_types(std::move(types))
{
}

Pin::~Pin() = default;

HRESULT Pin::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // Checked before every lookup, so a hidden interface is refused even though the pin implements
    // it.
    if (m_faults.Hidden(iid)) return E_NOINTERFACE;
    IUnknown* found = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPin)) {
        // IUnknown and IPin give the same pointer, which keeps the COM identity of the pin stable
        // whichever of the two is asked for.
        found = static_cast<IPin*>(this);
    } else if (IsEqualIID(iid, IID_IMemInputPin) && m_direction == PINDIR_INPUT) {
        found = static_cast<IMemInputPin*>(this);
    } else if (IsEqualIID(iid, IID_IKsPropertySet) && m_hasCategory) {
        found = static_cast<IKsPropertySet*>(this);
    } else {
        std::lock_guard lock(m_owner.m_lock);
        // The loop does not stop at a match, so when an interface was served twice the later entry
        // wins.
        for (const auto& [served, tearOff] : m_served) {
            if (IsEqualIID(served, iid)) found = tearOff;
        }
    }
    if (!found) found = FurtherInterface(iid);
    if (!found) return E_NOINTERFACE;
    found->AddRef();
    *object = found;
    return S_OK;
}

// The pin has no count of its own. References to it are counted on the owner, so holding a pin
// holds the filter.
ULONG Pin::AddRef() { return m_owner.AddRef(); }

ULONG Pin::Release() { return m_owner.Release(); }

// An absent pin is refused before the configured faults are looked at. Callers test the result
// with FAILED, so a success code lets the call go on.
HRESULT Pin::Refusal(const char* call)
{
    if (!m_present) return E_UNEXPECTED;
    return m_faults.Check(call).value_or(S_OK);
}

void Pin::Log(const std::string& entry) { m_owner.Record(m_name + "." + entry); }

HRESULT Pin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type)
{
    if (!receivePin) return E_POINTER;
    std::lock_guard lock(m_owner.m_lock);
    if (HRESULT refused = Refusal("Connect"); FAILED(refused)) return refused;
    if (m_direction != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
    if (m_peer) return VFW_E_ALREADY_CONNECTED;
    if (m_owner.State() != State_Stopped) return VFW_E_NOT_STOPPED;
    // Starts as the refused direction, so a pin that reports success without setting it is turned
    // away.
    PIN_DIRECTION otherDirection = PINDIR_OUTPUT;
    if (FAILED(receivePin->QueryDirection(&otherDirection)) || otherDirection != PINDIR_INPUT) {
        return VFW_E_INVALID_DIRECTION;
    }

    std::optional<MediaType> wish;
    if (type) wish.emplace(*type);
    // A complete type is tried alone and its result returned as it is, with no fallback to the
    // candidates below.
    if (wish && !wish->IsPartial()) return TryConnection(receivePin, *wish);

    // Our types first, then what the other pin offers; partial ones are wishes only.
    std::vector<MediaType> candidates = m_types;
    for (MediaType& offered : OfferedTypes(receivePin)) candidates.push_back(std::move(offered));
    for (const MediaType& candidate : candidates) {
        if (candidate.IsPartial()) continue;
        // A partial wish acts as a filter here: with only the major type set, candidates of other
        // major types are skipped.
        if (wish && !wish->Accepts(candidate.View())) continue;
        // The error of a single attempt is dropped. If all fail, the caller sees only
        // VFW_E_NO_ACCEPTABLE_TYPES.
        if (TryConnection(receivePin, candidate) == S_OK) return S_OK;
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

// The own filter is asked before the peer, and nothing is stored until the peer has agreed, so a
// refusal leaves this pin unconnected with nothing to undo.
HRESULT Pin::TryConnection(IPin* receivePin, const MediaType& type)
{
    AM_MEDIA_TYPE view = type.View();
    if (m_owner.CheckMediaType(*this, view) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
    HRESULT result = receivePin->ReceiveConnection(this, &view);
    // A success code other than S_OK, such as S_FALSE, is also a refusal. It becomes an error so
    // that the caller cannot take it for a connection.
    if (result != S_OK) return FAILED(result) ? result : VFW_E_TYPE_NOT_ACCEPTED;
    Attach(receivePin, type);
    Log("Connect(" + PinNameOf(receivePin) + ")");
    m_owner.OnConnected(*this);
    return S_OK;
}

void Pin::Attach(IPin* peer, const MediaType& type)
{
    m_peer = com::Ref<IPin>::Share(peer);
    m_peerInput.Reset();
    // Looked up once here for Deliver. A peer without IMemInputPin still connects, but Deliver
    // then answers VFW_E_NOT_CONNECTED.
    if (m_direction == PINDIR_OUTPUT) peer->QueryInterface(IID_PPV_ARGS(m_peerInput.Put()));
    m_connectionType = type;
}

// The input side of the handshake, called from the connecting pin's TryConnection. The type is
// only lent by the caller, so a copy is what gets stored.
HRESULT Pin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type)
{
    if (!connector || !type) return E_POINTER;
    std::lock_guard lock(m_owner.m_lock);
    if (HRESULT refused = Refusal("ReceiveConnection"); FAILED(refused)) return refused;
    if (m_direction != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
    if (m_peer) return VFW_E_ALREADY_CONNECTED;
    if (m_owner.State() != State_Stopped) return VFW_E_NOT_STOPPED;
    MediaType offered(*type);
    if (offered.IsPartial() || m_owner.CheckMediaType(*this, *type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
    Attach(connector, offered);
    Log("ReceiveConnection(" + PinNameOf(connector) + ")");
    m_owner.OnConnected(*this);
    return S_OK;
}

// Clears this side only. The peer is not told, so each of the two pins needs its own Disconnect
// call. S_FALSE means there was nothing to disconnect.
HRESULT Pin::Disconnect()
{
    std::lock_guard lock(m_owner.m_lock);
    if (HRESULT refused = Refusal("Disconnect"); FAILED(refused)) return refused;
    if (!m_peer) return S_FALSE;
    if (m_owner.State() != State_Stopped) return VFW_E_NOT_STOPPED;
    m_peer.Reset();
    m_peerInput.Reset();
    m_connectionType = MediaType();
    Log("Disconnect");
    m_owner.OnDisconnected(*this);
    return S_OK;
}

HRESULT Pin::ConnectedTo(IPin** pin)
{
    if (!pin) return E_POINTER;
    std::lock_guard lock(m_owner.m_lock);
    *pin = nullptr;
    if (HRESULT refused = Refusal("ConnectedTo"); FAILED(refused)) return refused;
    if (!m_peer) return VFW_E_NOT_CONNECTED;
    *pin = HandReference(m_peer);
    return S_OK;
}

HRESULT Pin::ConnectionMediaType(AM_MEDIA_TYPE* type)
{
    if (!type) return E_POINTER;
    std::lock_guard lock(m_owner.m_lock);
    if (!m_peer) {
        // Zeroed so that a caller who frees the type despite the error finds no stray pointers in
        // it.
        std::memset(type, 0, sizeof *type);
        return VFW_E_NOT_CONNECTED;
    }
    return m_connectionType.CopyTo(type);
}

HRESULT Pin::QueryPinInfo(PIN_INFO* info)
{
    if (!info) return E_POINTER;
    if (HRESULT refused = Refusal("QueryPinInfo"); FAILED(refused)) return refused;
    info->pFilter = &m_owner;
    // The reference belongs to the caller, who must release info->pFilter as PinNameOf does.
    m_owner.AddRef();
    info->dir = m_direction;
    CopyBounded(Wide(m_name), info->achName, MAX_PIN_NAME);
    return S_OK;
}

HRESULT Pin::QueryDirection(PIN_DIRECTION* direction)
{
    if (!direction) return E_POINTER;
    if (HRESULT refused = Refusal("QueryDirection"); FAILED(refused)) return refused;
    *direction = m_direction;
    return S_OK;
}

// The id is the pin's name, the same text that QueryPinInfo reports.
HRESULT Pin::QueryId(LPWSTR* id)
{
    if (!id) return E_POINTER;
    *id = nullptr;
    if (HRESULT refused = Refusal("QueryId"); FAILED(refused)) return refused;
    *id = TaskMemoryCopy(Wide(m_name));
    return *id ? S_OK : E_OUTOFMEMORY;
}

// Every refusal by the filter, whatever its code, becomes S_FALSE. Neither the connection nor the
// configured faults play a part.
HRESULT Pin::QueryAccept(const AM_MEDIA_TYPE* type)
{
    if (!type) return E_POINTER;
    return m_owner.CheckMediaType(*this, *type) == S_OK ? S_OK : S_FALSE;
}

HRESULT Pin::EnumMediaTypes(IEnumMediaTypes** types)
{
    if (!types) return E_POINTER;
    *types = nullptr;
    if (HRESULT refused = Refusal("EnumMediaTypes"); FAILED(refused)) return refused;
    // Captured by the lambda below so that the pin, and through its count the filter, outlives the
    // enumerator. The raw this pointer alone would not ensure that.
    com::Ref<IPin> self = com::Ref<IPin>::Share(this);
    *types = new SnapshotEnumerator<IEnumMediaTypes, AM_MEDIA_TYPE*, MediaType>(
        [self, this] { return Types(); }, [](const MediaType& type) { return type.CreateCopy(); });
    return S_OK;
}

HRESULT Pin::QueryInternalConnections(IPin** pins, ULONG* count) { return E_NOTIMPL; }

HRESULT Pin::EndOfStream()
{
    if (m_direction != PINDIR_INPUT) return E_UNEXPECTED;
    if (m_owner.State() == State_Stopped) return VFW_E_WRONG_STATE;
    m_owner.OnEndOfStream(*this);
    return S_OK;
}

// The pin holds no samples back, since Receive passes them straight to the owner, so flushing only
// checks the direction.
HRESULT Pin::BeginFlush() { return m_direction == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }

HRESULT Pin::EndFlush() { return m_direction == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }

HRESULT Pin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) { return S_OK; }

HRESULT Pin::GetAllocator(IMemAllocator** allocator)
{
    if (!allocator) return E_POINTER;
    *allocator = nullptr;
    return VFW_E_NO_ALLOCATOR;
}

HRESULT Pin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) { return S_OK; }

HRESULT Pin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) { return E_NOTIMPL; }

HRESULT Pin::Receive(IMediaSample* sample)
{
    if (!sample) return E_POINTER;
    if (m_direction != PINDIR_INPUT) return E_UNEXPECTED;
    if (HRESULT refused = Refusal("Receive"); FAILED(refused)) return refused;
    if (m_owner.State() == State_Stopped) return VFW_E_WRONG_STATE;
    // Done before the owner gets the sample, so that OnReceive already sees the new connection
    // type.
    if (HRESULT taken = TakeSampleType(sample); FAILED(taken)) return taken;
    return m_owner.OnReceive(*this, sample);
}

// A sample that carries a type changes the connection's type from it on,
// when the filter takes that type.
HRESULT Pin::TakeSampleType(IMediaSample* sample)
{
    AM_MEDIA_TYPE* carried = nullptr;
    // S_OK comes only with a type attached. Samples without one are the normal case and leave the
    // connection type alone.
    if (sample->GetMediaType(&carried) != S_OK || !carried) return S_OK;
    MediaType type(*carried);
    DeleteMediaType(carried);
    // A refused type keeps the old connection type, and Receive returns the error without passing
    // the sample on.
    if (m_owner.CheckMediaType(*this, type.View()) != S_OK) return VFW_E_INVALIDMEDIATYPE;
    std::lock_guard lock(m_owner.m_lock);
    m_connectionType = std::move(type);
    return S_OK;
}

// Stops at the first result other than S_OK and returns it, so an S_FALSE from the filter ends the
// batch just as an error does.
HRESULT Pin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed)
{
    if (!samples || !processed) return E_POINTER;
    HRESULT result = S_OK;
    for (*processed = 0; *processed < count && result == S_OK; ++*processed) result = Receive(samples[*processed]);
    return result;
}

HRESULT Pin::ReceiveCanBlock() { return S_FALSE; }

// The category can only be read, so both outcomes are errors; they just tell a known property set
// from an unknown one.
HRESULT Pin::Set(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID, DWORD)
{
    return IsEqualGUID(set, AMPROPSETID_Pin) ? E_PROP_ID_UNSUPPORTED : E_PROP_SET_UNSUPPORTED;
}

HRESULT Pin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID propertyData, DWORD dataLength, DWORD* bytesReturned)
{
    if (!IsEqualGUID(set, AMPROPSETID_Pin) || !m_hasCategory) return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (!propertyData) return E_POINTER;
    // A short buffer is refused outright, with no partial copy of the GUID.
    if (dataLength < sizeof(GUID)) return E_UNEXPECTED;
    std::memcpy(propertyData, &m_category, sizeof(GUID));
    if (bytesReturned) *bytesReturned = sizeof(GUID);
    return S_OK;
}

HRESULT Pin::QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport)
{
    if (!IsEqualGUID(set, AMPROPSETID_Pin) || !m_hasCategory) return E_PROP_SET_UNSUPPORTED;
    if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (typeSupport) *typeSupport = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}

bool Pin::IsConnected() const
{
    std::lock_guard lock(m_owner.m_lock);
    return static_cast<bool>(m_peer);
}

// Returns a bare pointer without adding a reference. It can dangle after Disconnect, so code that
// needs the peer for longer must take its own reference.
IPin* Pin::Peer() const
{
    std::lock_guard lock(m_owner.m_lock);
    return m_peer.Get();
}

// The copy is made while the lock is held, so a type change during streaming cannot tear it.
MediaType Pin::ConnectionType() const
{
    std::lock_guard lock(m_owner.m_lock);
    return m_connectionType;
}

std::vector<MediaType> Pin::Types() const
{
    std::lock_guard lock(m_owner.m_lock);
    return m_types;
}

// Affects later Connect calls and the types offered to others. An existing connection keeps its
// type.
void Pin::SetTypes(std::vector<MediaType> types)
{
    std::lock_guard lock(m_owner.m_lock);
    m_types = std::move(types);
}

void Pin::SetCategory(const GUID& category)
{
    std::lock_guard lock(m_owner.m_lock);
    m_category = category;
    m_hasCategory = true;
}

void Pin::SetCompanion(Companion companion)
{
    std::lock_guard lock(m_owner.m_lock);
    m_companion = std::move(companion);
}

// QueryInterface tries the built-in interfaces first, so an entry for IID_IPin would never be
// reached.
void Pin::Serve(REFIID iid, IUnknown* tearOff)
{
    std::lock_guard lock(m_owner.m_lock);
    m_served.emplace_back(iid, tearOff);
}

HRESULT Pin::Deliver(IMediaSample* sample)
{
    // The local reference keeps the peer's input alive if Disconnect runs meanwhile. The lock is
    // released before the call, because the peer may block or call back into this filter.
    com::Ref<IMemInputPin> input;
    {
        std::lock_guard lock(m_owner.m_lock);
        input = m_peerInput;
    }
    if (!input) return VFW_E_NOT_CONNECTED;
    return input->Receive(sample);
}

// Asks the peer first and stores the type only on its consent; S_FALSE means it declined and the
// old type stays. QueryAccept changes nothing on a peer of this class, which switches only when a
// sample carrying the type arrives.
HRESULT Pin::ChangeType(const MediaType& type)
{
    com::Ref<IPin> peer;
    {
        std::lock_guard lock(m_owner.m_lock);
        peer = m_peer;
    }
    if (!peer || m_direction != PINDIR_OUTPUT) return VFW_E_NOT_CONNECTED;
    AM_MEDIA_TYPE view = type.View();
    if (peer->QueryAccept(&view) != S_OK) return S_FALSE;
    std::lock_guard lock(m_owner.m_lock);
    m_connectionType = type;
    return S_OK;
}

HRESULT Pin::DeliverEndOfStream()
{
    // Same pattern as Deliver: take a reference under the lock, then call the peer without it.
    com::Ref<IPin> peer;
    {
        std::lock_guard lock(m_owner.m_lock);
        peer = m_peer;
    }
    if (!peer || m_direction != PINDIR_OUTPUT) return VFW_E_NOT_CONNECTED;
    return peer->EndOfStream();
}

}  // namespace platform::dshow
