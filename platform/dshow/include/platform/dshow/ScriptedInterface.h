// A stand-in for a private interface that callers reach by method number:
// every method slot from 3 on records its number and its argument words and
// returns what the test (or the stand-in filter) scripted for it, S_OK when
// nothing was scripted. Slots 0 to 2 are QueryInterface, AddRef and Release
// of the object that serves it.
//
// Arguments arrive as raw words in calling order: integers and pointers
// (words[0] is the first argument after the interface pointer), and records
// passed by value, which take the stack words after the fifth argument word
// (a 24-byte record passed first arrives in words[5] to words[7]).
// Floating-point arguments are not seen.
//
// The sanitizer builds check the dynamic type behind every interface call, so
// a stub answers as the C++ interface type its callers use: name that type
// when the caller's declaration is at hand (ScriptedInterface::Of<IFoo>);
// the untyped form passes only in builds without that check. A caller's
// interface type must not live in an anonymous namespace: the compiler then
// knows every class that implements it, finds none, and calls no slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "unknwn.h"

namespace platform::dshow {

struct SlotCall {
    static constexpr size_t kWords = 11;
    size_t slot;
    std::array<uintptr_t, kWords> words;

    // The argument word `index` as a T (an int, a pointer to fill ...).
    template <typename T>
    T Argument(size_t index) const
    {
        if constexpr (std::is_pointer_v<T>) {
            return reinterpret_cast<T>(words[index]);
        } else {
            return static_cast<T>(words[index]);
        }
    }
};

using SlotAction = std::function<HRESULT(const SlotCall&)>;
using LogSink = std::function<void(const std::string& entry)>;

class ScriptedInterface {
public:
    static constexpr size_t kSlots = 64;

    // `identity` answers QueryInterface for every other interface and carries
    // the reference count; `log` (may be empty) receives "name[slot](args)".
    ScriptedInterface(IUnknown* identity, REFIID iid, std::string name, const std::type_info& callerType,
                      LogSink log);
    ScriptedInterface(const ScriptedInterface&) = delete;
    ScriptedInterface& operator=(const ScriptedInterface&) = delete;

    template <typename Interface>
    static const std::type_info& Of()
    {
        return typeid(Interface);
    }
    static const std::type_info& Untyped();

    REFIID Iid() const { return m_iid; }
    // What QueryInterface hands out (not AddRef'd).
    IUnknown* Interface() { return reinterpret_cast<IUnknown*>(&m_face); }

    void Return(size_t slot, HRESULT result);
    void Script(size_t slot, SlotAction action);
    // How many argument words the log shows for the slot, as 32-bit signed
    // values (default 0).
    void LogArguments(size_t slot, size_t count);

    std::vector<SlotCall> Calls() const;
    std::vector<SlotCall> CallsOf(size_t slot) const;
    void ClearCalls();

    // Used by the slot thunks.
    HRESULT Dispatch(const SlotCall& call);
    IUnknown* Identity() const { return m_identity; }

private:
    struct Face {
        const void* const* vptr;
        ScriptedInterface* owner;
    };

    IUnknown* m_identity;
    IID m_iid;
    std::string m_name;
    LogSink m_log;
    std::array<const void*, kSlots + 2> m_table;
    Face m_face;

    mutable std::mutex m_mutex;
    std::map<size_t, SlotAction> m_actions;
    std::map<size_t, size_t> m_loggedWords;
    std::vector<SlotCall> m_calls;
};

}  // namespace platform::dshow
