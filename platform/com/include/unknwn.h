// IUnknown and IClassFactory, and the link from each interface to its IID
// that QueryInterface and IID_PPV_ARGS follow.
#pragma once

#include <type_traits>

#include "guiddef.h"
#include "wtypesbase.h"

namespace platform::com {

// Specialised once per interface by COM_INTERFACE_IDENTITY: the interface's
// IID and the interface it extends (void for IUnknown). An interface without
// one cannot be named in a stand-in object's interface list.
template <typename Interface>
struct InterfaceIdentity;

template <typename Interface>
constexpr const IID& IidOf()
{
    return InterfaceIdentity<Interface>::iid;
}

}  // namespace platform::com

// Use at global scope, after the interface is declared.
#define COM_INTERFACE_IDENTITY(Interface, BaseInterface, interfaceIid) \
    namespace platform::com {                                           \
    template <>                                                         \
    struct InterfaceIdentity<Interface> {                               \
        static constexpr const IID& iid = interfaceIid;                 \
        using Base = BaseInterface;                                     \
    };                                                                  \
    }

#define IID_PPV_ARGS(object)                                                                 \
    ::platform::com::IidOf<std::remove_cv_t<std::remove_reference_t<decltype(**(object))>>>(), \
        ::platform::com::PpvArg(object)

DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
DEFINE_GUID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // An object goes away through its last Release, never by delete through
    // an interface pointer.
    ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;
COM_INTERFACE_IDENTITY(IUnknown, void, IID_IUnknown)

namespace platform::com {

template <typename Interface>
void** PpvArg(Interface** object)
{
    static_assert(std::is_base_of_v<IUnknown, Interface>, "IID_PPV_ARGS takes the address of an interface pointer");
    return reinterpret_cast<void**>(object);
}

}  // namespace platform::com

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
typedef IClassFactory* LPCLASSFACTORY;
COM_INTERFACE_IDENTITY(IClassFactory, IUnknown, IID_IClassFactory)
