// The stand-in's own side of the COM runtime.
//
// Objects: every stand-in object derives from Object<I1, I2, ...> (created
// with new, holding one reference), which answers QueryInterface for the
// listed interfaces and the interfaces they extend, counts references
// atomically and deletes itself at zero. While it exists it is counted:
// a test holds a LeakCheck and asserts at its end that Leaks() is empty
// (objects, task-memory blocks and BSTRs are all counted).
//
// Classes: a module keeps one static ClassRegistrar per class it serves.
// Stock classes are always creatable; a vendor's class only while
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 names its module file, which
// RegisterModuleServer writes (as the module's DllRegisterServer would) and
// UnregisterModuleServer removes.
//
// Devices: the device enumerator hands out CreatePropertyMoniker monikers,
// each carrying the device's properties (FriendlyName, CLSID, DevicePath ...)
// and a binder that makes the device's object, through
// CreateMonikerEnumerator.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "objbase.h"

namespace platform::com {

// ------------------------------------------------------------------ objects

// Counted while it exists; the base of Object below.
class LiveObject {
protected:
    LiveObject();
    virtual ~LiveObject();
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;
};

size_t LiveObjectCount();
// The dynamic types of the live objects, demangled, for failure messages.
std::vector<std::string> LiveObjectTypes();
// Blocks of CoTaskMemAlloc not yet freed, and BSTRs not yet freed.
size_t LiveTaskMemoryBlocks();
size_t LiveStrings();
// CoInitialize(Ex) calls of the calling thread not yet balanced by CoUninitialize.
int ComInitDepth();

// Notes the live counts when made. Leaks() is empty while the counts are
// back where they were, else it says what is left ("1 object (Filter), 2 BSTRs"),
// for a test to assert at its end.
class LeakCheck {
public:
    LeakCheck();
    std::string Leaks() const;

private:
    size_t m_objects;
    size_t m_taskMemoryBlocks;
    size_t m_strings;
};

template <typename... Interfaces>
class Object : public Interfaces..., private LiveObject {
    static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");

public:
    // Name no interface together with one it extends: the extended one is
    // answered through the first listed interface that reaches it.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        IUnknown* found = nullptr;
        ((found = found ? found : Match<Interfaces>(static_cast<Interfaces*>(this), iid)), ...);
        if (!found) found = FurtherInterface(iid);
        *object = found;
        if (!found) return E_NOINTERFACE;
        found->AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }

    ULONG Release() override
    {
        ULONG left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    // The object's identity: the IUnknown QueryInterface gives.
    IUnknown* Unknown() { return Match<First>(static_cast<First*>(this), IID_IUnknown); }

protected:
    Object() = default;
    ~Object() override = default;

    // Interfaces answered beyond the listed ones (a private interface served
    // by a helper object): the pointer for `iid`, not yet AddRef'd, or null.
    virtual IUnknown* FurtherInterface(REFIID iid) { return nullptr; }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    // Every interface extends its base at offset zero, so the pointer of the
    // interface found is the IUnknown pointer of that chain.
    template <typename Interface>
    static IUnknown* Match(Interface* candidate, REFIID iid)
    {
        if (IsEqualIID(iid, IidOf<Interface>())) return candidate;
        using Base = typename InterfaceIdentity<Interface>::Base;
        if constexpr (std::is_void_v<Base>) {
            return nullptr;
        } else {
            return Match<Base>(candidate, iid);
        }
    }

    std::atomic<ULONG> m_references{1};
};

// A class's creation function for the class table: a new T asked for `iid`.
template <typename T>
HRESULT CreateInstance(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    T* created = new T();
    HRESULT result = created->QueryInterface(iid, object);
    created->Release();
    return result;
}

// One reference to an interface, released when the holder goes.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes over the reference `owned` carries (a new object, an out parameter).
    static Ref Adopt(T* owned)
    {
        Ref ref;
        ref.m_pointer = owned;
        return ref;
    }
    // Takes a reference of its own to a borrowed pointer.
    static Ref Share(T* borrowed)
    {
        if (borrowed) borrowed->AddRef();
        return Adopt(borrowed);
    }
    Ref(const Ref& other) : m_pointer(other.m_pointer)
    {
        if (m_pointer) m_pointer->AddRef();
    }
    Ref(Ref&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~Ref() { Reset(); }

    void Reset()
    {
        if (T* pointer = std::exchange(m_pointer, nullptr)) pointer->Release();
    }
    // Drops what it holds and receives an out parameter.
    T** Put()
    {
        Reset();
        return &m_pointer;
    }
    T* Detach() { return std::exchange(m_pointer, nullptr); }
    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

// The vtable slot of a virtual method as callers that reach private
// interfaces by method number count it: 0 QueryInterface, 1 AddRef,
// 2 Release, 3 the first method of the next interface... (The Itanium C++
// ABI stores a pointer to a virtual member as 1 + the slot's byte offset.)
// SIZE_MAX for a method that is not virtual.
template <typename Interface, typename Method>
size_t SlotOf(Method Interface::*method)
{
    static_assert(sizeof(method) == 2 * sizeof(ptrdiff_t), "Itanium C++ ABI member pointers");
    ptrdiff_t word;
    std::memcpy(&word, &method, sizeof word);
    if ((word & 1) == 0) return SIZE_MAX;
    return static_cast<size_t>(word - 1) / sizeof(void*);
}

// ------------------------------------------------------------------ classes

enum class ClassOrigin { Stock, Vendor };

using CreateFunction = std::function<HRESULT(REFIID iid, void** object)>;

struct ClassInfo {
    CLSID clsid;
    std::string name = {};
    ClassOrigin origin = ClassOrigin::Stock;
    // The file name of the module that serves the class ("mcevmpeg.ax"); a
    // vendor's class is creatable only while its InprocServer32 value names
    // this file (in any folder, in any case).
    std::string moduleFile = {};
    CreateFunction create = {};
};

// Holds a class in the table for as long as it lives. Of two registrars of
// one CLSID the later one serves until it goes.
class ClassRegistrar {
public:
    explicit ClassRegistrar(ClassInfo info);
    ~ClassRegistrar();
    ClassRegistrar(const ClassRegistrar&) = delete;
    ClassRegistrar& operator=(const ClassRegistrar&) = delete;

private:
    uint64_t m_id;
};

// HKEY_CLASSES_ROOT\CLSID\{clsid} with the class name as its default value
// and InprocServer32 naming `serverPath` (ThreadingModel "Both").
HRESULT RegisterClassKey(REFCLSID clsid, const char* name, const char* serverPath);
// Removes that key with everything below it; S_OK when it was not there.
HRESULT UnregisterClassKey(REFCLSID clsid);
// What the module at `modulePath` does in DllRegisterServer and
// DllUnregisterServer: the keys of every class whose module file is that
// path's file name. HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) for a module no
// class names.
HRESULT RegisterModuleServer(const char* modulePath);
HRESULT UnregisterModuleServer(const char* modulePath);

// ------------------------------------------------------- values and monikers

// A VARIANT that owns its value.
class Variant {
public:
    Variant() : m_value{} {}
    static Variant Text(std::u16string_view text);
    static Variant Utf8(std::string_view text);
    static Variant Int(LONG value);
    static Variant Copy(const VARIANT& value);
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant other) noexcept;
    ~Variant();

    const VARIANT& Get() const { return m_value; }
    // Cleared, with `type` as the type asked for, ready for IPropertyBag::Read.
    VARIANT* Receive(VARTYPE type = VT_EMPTY);
    // The text of a VT_BSTR value, embedded nulls included; empty otherwise.
    std::u16string_view Text() const;

private:
    VARIANT m_value;
};

struct Property {
    std::u16string name;
    Variant value;
};

// Makes the object behind a moniker: a new one on every bind, as a device's filter.
using ObjectBinder = std::function<HRESULT(REFIID iid, void** object)>;

// BindToStorage(IID_IPropertyBag) gives a bag over `properties`, whose names
// are found without regard to case (as the registry's); a Write through any
// bag is seen by the later ones. BindToObject calls `binder` (MK_E_NOOBJECT
// without one); GetDisplayName gives `displayName`.
Ref<IMoniker> CreatePropertyMoniker(std::vector<Property> properties, ObjectBinder binder,
                                    std::u16string displayName = {});
// Gives the monikers in order; its clones share the list.
Ref<IEnumMoniker> CreateMonikerEnumerator(std::vector<Ref<IMoniker>> monikers);

// ---------------------------------------------------------- property frames

struct PropertyFrameCall {
    HWND owner;
    UINT x;
    UINT y;
    std::u16string caption;
    // As passed, to compare with; not kept alive.
    std::vector<const IUnknown*> objects;
    std::vector<CLSID> pages;
    LCID locale;
};

// Every OleCreatePropertyFrame of the process, oldest first.
std::vector<PropertyFrameCall> PropertyFrameCalls();
void ClearPropertyFrameCalls();

// ISpecifyPropertyPages::GetPages for a stand-in object: a copy of `list`
// in task memory. E_POINTER for a null `pages`.
HRESULT GetPagesFrom(const std::vector<CLSID>& list, CAUUID* pages);

}  // namespace platform::com
