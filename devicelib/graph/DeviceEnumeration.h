// Walking the system devices of one category, as the filter wrappers and the
// graph look them up by friendly name.
#pragma once

#include <functional>

#include <dshow.h>

// Called for each device whose property bag gives a FriendlyName (devices
// without one are skipped), with the name in the system code page, cut to
// 127 characters. Returns false to end the walk.
using DeviceVisitor = std::function<bool(IMoniker* moniker, const char* friendlyName)>;

// Creates the system device enumerator and the category's enumerator (each
// must give exactly S_OK; `opened` tells whether both did) and visits the
// devices in order. Returns what ended the walk: the failing creation's
// result (S_FALSE for an empty category), S_FALSE when the devices ran out,
// S_OK when the visitor ended it.
HRESULT ForEachDevice(REFGUID category, const DeviceVisitor& visit, bool* opened = nullptr);
