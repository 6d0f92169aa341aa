/*
 * Makes an object that answers as a COM interface chosen at run time: a hand-built slot table
 * leads a caller's virtual calls into functions here. The first three slots forward to the
 * identity object, which holds the reference count; the others pack their raw argument words into
 * a SlotCall for Dispatch, which records the call and runs the slot's script. Scripts, logged word
 * counts and recorded calls share m_mutex, so they can be changed while other threads call in.
 */
#include "platform/dshow/ScriptedInterface.h"

#include <algorithm>
#include <utility>

#include "guiddef.h"

namespace platform::dshow {
namespace {

// The interface pointer a caller holds points at this: the slot table,
// then the stub that serves it.
struct Face {
    // Must stay the first member, because a virtual call reads the slot table's address from the
    // start of the object.
    const void* const* vptr;
    ScriptedInterface* owner;
};

// Stands in for the caller's interface type where it is not known.
struct UntypedInterface : IUnknown {};

HRESULT QueryInterfaceSlot(Face* face, REFIID iid, void** object)
{
    ScriptedInterface* stub = face->owner;
    if (!object) return E_POINTER;
    // Only the scripted iid is answered here, with the reference taken on the identity, where
    // ReleaseSlot will give it back.
    if (IsEqualIID(iid, stub->Iid())) {
        stub->Identity()->AddRef();
        *object = stub->Interface();
        return S_OK;
    }
    return stub->Identity()->QueryInterface(iid, object);
}

ULONG AddRefSlot(Face* face) { return face->owner->Identity()->AddRef(); }

ULONG ReleaseSlot(Face* face) { return face->owner->Identity()->Release(); }

// The first five words come in registers, the rest from the stack where
// further arguments and records passed by value arrive.
template <size_t Slot>
HRESULT MethodSlot(Face* face, uintptr_t w0, uintptr_t w1, uintptr_t w2, uintptr_t w3, uintptr_t w4, uintptr_t w5,
                   uintptr_t w6, uintptr_t w7, uintptr_t w8, uintptr_t w9, uintptr_t w10)
{
    // A callee is not told which slot it was called through, so each table position needs its own
    // instantiation. Words beyond the method's real parameters are leftovers and carry no meaning.
    return face->owner->Dispatch({Slot, {w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10}});
}

template <size_t... Slots>
std::array<const void*, sizeof...(Slots)> MethodSlots(std::index_sequence<Slots...>)
{
    return {reinterpret_cast<const void*>(&MethodSlot<Slots>)...};
}

const std::array<const void*, ScriptedInterface::kSlots>& SlotFunctions()
{
    static const auto slots = [] {
        auto table = MethodSlots(std::make_index_sequence<ScriptedInterface::kSlots>());
        // Replaces the generic entries for slots 0 to 2, so IUnknown calls are neither recorded
        // nor scripted.
        table[0] = reinterpret_cast<const void*>(&QueryInterfaceSlot);
        table[1] = reinterpret_cast<const void*>(&AddRefSlot);
        table[2] = reinterpret_cast<const void*>(&ReleaseSlot);
        return table;
    }();
    return slots;
}

std::string Entry(const std::string& name, const SlotCall& call, size_t words)
{
    std::string entry = name + "[" + std::to_string(call.slot) + "](";
    for (size_t i = 0; i < words && i < SlotCall::kWords; ++i) {
        if (i) entry += ", ";
        // Shows the low 32 bits as signed: 0xFFFFFFFF prints as -1, and a pointer loses its upper
        // half.
        entry += std::to_string(static_cast<int32_t>(call.words[i]));
    }
    return entry + ")";
}

}  // namespace

ScriptedInterface::ScriptedInterface(IUnknown* identity, REFIID iid, std::string name,
                                     const std::type_info& callerType, LogSink log)
    : m_identity(identity), m_iid(iid), m_name(std::move(name)), m_log(std::move(log))
{
    static_assert(sizeof(Face) == sizeof(m_face));
    // The table starts as the compiler's do: the offset to the object's top,
    // the dynamic type, then the slots the interface pointer points at.
    m_table[0] = nullptr;
    m_table[1] = &callerType;
    const auto& slots = SlotFunctions();
    std::copy(slots.begin(), slots.end(), m_table.begin() + 2);
    // Points into this object's own table, two words in, past the offset and type; a copied object
    // would still refer to the first one.
    m_face = {m_table.data() + 2, this};
}

const std::type_info& ScriptedInterface::Untyped() { return typeid(UntypedInterface); }

void ScriptedInterface::Return(size_t slot, HRESULT result)
{
    Script(slot, [result](const SlotCall&) { return result; });
}

void ScriptedInterface::Script(size_t slot, SlotAction action)
{
    std::lock_guard lock(m_mutex);
    m_actions[slot] = std::move(action);
}

void ScriptedInterface::LogArguments(size_t slot, size_t count)
{
    std::lock_guard lock(m_mutex);
    m_loggedWords[slot] = count;
}

std::vector<SlotCall> ScriptedInterface::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<SlotCall> ScriptedInterface::CallsOf(size_t slot) const
{
    std::lock_guard lock(m_mutex);
    std::vector<SlotCall> calls;
    for (const SlotCall& call : m_calls) {
        if (call.slot == slot) calls.push_back(call);
    }
    return calls;
}

void ScriptedInterface::ClearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

HRESULT ScriptedInterface::Dispatch(const SlotCall& call)
{
    SlotAction action;
    std::string entry;
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        // The action is copied here and run after the lock is released, so it may call Script or
        // Calls, or enter the interface again, without deadlock. A slot with no action returns
        // S_OK.
        if (auto found = m_actions.find(call.slot); found != m_actions.end()) action = found->second;
        auto words = m_loggedWords.find(call.slot);
        entry = Entry(m_name, call, words == m_loggedWords.end() ? 0 : words->second);
    }
    if (m_log) m_log(entry);
    return action ? action(call) : S_OK;
}

}  // namespace platform::dshow
