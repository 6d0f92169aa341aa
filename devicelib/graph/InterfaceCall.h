// The result convention of the wrappers' forwarding operations: 0 when the
// wrapper holds no pointer to the interface, else whether the one call made
// returned a result that is not negative.
#pragma once

#include <windows.h>

template <typename Holder, typename Interface, typename... Parameters, typename... Arguments>
BOOL CallSucceeded(Holder* face, HRESULT (Interface::*method)(Parameters...), Arguments&&... arguments)
{
    if (!face) return 0;
    return SUCCEEDED((static_cast<Interface*>(face)->*method)(static_cast<Parameters>(arguments)...)) ? 1 : 0;
}

// The same where only S_OK counts, as for the private interfaces of outside
// vendors' filters.
template <typename Holder, typename Interface, typename... Parameters, typename... Arguments>
BOOL CallReturnsOk(Holder* face, HRESULT (Interface::*method)(Parameters...), Arguments&&... arguments)
{
    if (!face) return 0;
    return (static_cast<Interface*>(face)->*method)(static_cast<Parameters>(arguments)...) == S_OK ? 1 : 0;
}

// Releases a held interface and clears the pointer.
template <typename Interface>
void ReleaseInterface(Interface*& face)
{
    if (face) face->Release();
    face = nullptr;
}
