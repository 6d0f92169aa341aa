// The capture and crossbar filters that the drivers of the PCI capture cards
// install, one pair per plugged board of the ks- kinds in the machine's
// hardware.ini. The capture filter is listed among the video input devices
// under the board's friendly name, its crossbar among the crossbars under
// "<friendly name> Crossbar".
//
// Which private transport a card answers is its board kind:
//   ks-command   the driver command set {C44A1A10-...}, reached with
//                KsSynchronousDeviceControl on the handle IKsObject gives;
//   ks-property  the card bus property set {FC8FACFF-...} through
//                IKsPropertySet (I2C, GPIO word through the select and data
//                registers 0x1B0 and 0x1B4, 32-bit registers, notification).
// Two further kinds stand for other drivers: ks-both carries both
// transports, ks-neither none of them. IKsPropertySet::QuerySupported answers
// S_OK for each set the kind carries and S_FALSE for the others. Both kinds offer IAMVideoProcAmp and
// IAMAnalogVideoDecoder (whose horizontal lock is the picture lock of the
// station the board's tuner hears) on the filter, and IAMStreamConfig on the
// "Capture" and "Preview" pins. Register 56 of a ks-property card reads, in
// its byte 2, 0 while the picture is locked and 1 otherwise.
#pragma once

#include <windef.h>

#include <memory>

#include "platform/dshow.h"
#include "platform/hardware/Board.h"

namespace platform::outside {

// The transports' sets and ids, as the drivers know them.
// {C44A1A10-0A37-11D2-8328-006097BA83AB}
DEFINE_GUID(KSPROPSETID_CardCommand, 0xC44A1A10, 0x0A37, 0x11D2, 0x83, 0x28, 0x00, 0x60, 0x97, 0xBA, 0x83, 0xAB);
// {FC8FACFF-0293-4CE3-8594-4F638CCD6BB0}
DEFINE_GUID(KSPROPSETID_CardBus, 0xFC8FACFF, 0x0293, 0x4CE3, 0x85, 0x94, 0x4F, 0x63, 0x8C, 0xCD, 0x6B, 0xB0);
inline constexpr DWORD kCardCommandProperty = 4;
inline constexpr DWORD kCardBusChipIds = 0;
inline constexpr DWORD kLockRegister = 56;

// Our own class ids; the filters are only made by binding a board's moniker.
DEFINE_GUID(CLSID_KsCaptureFilter, 0x3A7F9C12, 0x5B2E, 0x4D61, 0x8E, 0x0A, 0x71, 0xC4, 0x2D, 0x9B, 0x56, 0x13);
DEFINE_GUID(CLSID_KsCrossbarFilter, 0x3A7F9C13, 0x5B2E, 0x4D61, 0x8E, 0x0A, 0x71, 0xC4, 0x2D, 0x9B, 0x56, 0x13);

// True for the board kinds these filters stand for.
bool IsKsCard(hardware::BoardKind kind);

class KsCaptureFilter;

// The filter behind an interface of a board's capture filter, or null; tests
// read what the driver stored through it.
KsCaptureFilter* AsKsCaptureFilter(IUnknown* filter);
// The event handle the driver was given with the notification property.
HANDLE NotifyEventOf(KsCaptureFilter& filter);

}  // namespace platform::outside
