// The private control interface of the DVB-C card's capture filter. One
// declaration for the filter's stand-in and for the card code that calls it.
#pragma once

#include <objbase.h>

// {9B21A661-29BB-4ED3-B125-54B409677B59}
DEFINE_GUID(IID_IDvbcFilterControl, 0x9B21A661, 0x29BB, 0x4ED3, 0xB1, 0x25, 0x54, 0xB4, 0x09, 0x67, 0x7B, 0x59);

// The declaration order is the binary contract: the three IUnknown methods come first, so MethodN
// sits in vtable slot N + 2, counting from 0. Inserting, removing or reordering a method would
// send callers to the wrong one. Arguments are plain ints passed by value, and the HRESULT is the
// only thing handed back.
struct IDvbcFilterControl : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Method1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method2() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method3(int first, int second) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method6(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method7(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method8(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method9(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method10(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method12(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method13() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method14() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method15() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method16() = 0;
    virtual HRESULT STDMETHODCALLTYPE Method17() = 0;
    // Slot 20, the last one; a wrong argument count here or above would unbalance the stack on
    // 32-bit stdcall.
    virtual HRESULT STDMETHODCALLTYPE Method18(int first, int second) = 0;
};
COM_INTERFACE_IDENTITY(IDvbcFilterControl, IUnknown, IID_IDvbcFilterControl)
