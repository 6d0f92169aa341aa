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
// transports, ks-neither none of them. The PCI TV card kinds carry the card
// bus set as ks-property does, except pci-2388x, whose set is on its TV tuner
// filter; raptor carries the Raptor set; blackbird the BlackBird set on its
// TV tuner filter; usb-camera none (its capture pin offers YUY2, RGB24 and
// I420). A board with a TV tuner or TV audio filter lists it in its category
// ("<name> Tuner", "<name> TV Audio" unless hardware.ini names it), and its
// capture filter has input pins that bring the crossbar, the TV tuner and
// the TV audio filter into the graph when the capture graph builder searches
// upstream. The TV tuner answers IAMTVTuner (mode, channel, signal of the
// board's tuner); the TV audio filter IAMTVAudio over kCardTvAudioModes. IKsPropertySet::QuerySupported answers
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
// {B9433C39-8511-4660-A2ED-E0911456DF74}: the BlackBird driver's set, the
// card bus layouts on its TV tuner filter.
DEFINE_GUID(KSPROPSETID_BlackBird, 0xB9433C39, 0x8511, 0x4660, 0xA2, 0xED, 0xE0, 0x91, 0x14, 0x56, 0xDF, 0x74);
// {16017E0E-CE9F-44B0-A203-05D05724A12B}: the Raptor driver's set on its
// capture filter: 0 I2C write and 1 I2C read ({mode, address, count, 16
// bytes}), 5 register read and 6 register write ({register, value}).
DEFINE_GUID(KSPROPSETID_Raptor, 0x16017E0E, 0xCE9F, 0x44B0, 0xA2, 0x03, 0x05, 0xD0, 0x57, 0x24, 0xA1, 0x2B);
inline constexpr DWORD kCardCommandProperty = 4;
inline constexpr DWORD kCardBusChipIds = 0;
inline constexpr DWORD kLockRegister = 56;

// Our own class ids; the filters are only made by binding a board's moniker.
DEFINE_GUID(CLSID_KsCaptureFilter, 0x3A7F9C12, 0x5B2E, 0x4D61, 0x8E, 0x0A, 0x71, 0xC4, 0x2D, 0x9B, 0x56, 0x13);
DEFINE_GUID(CLSID_KsCrossbarFilter, 0x3A7F9C13, 0x5B2E, 0x4D61, 0x8E, 0x0A, 0x71, 0xC4, 0x2D, 0x9B, 0x56, 0x13);
DEFINE_GUID(CLSID_KsTvTunerFilter, 0x3A7F9C14, 0x5B2E, 0x4D61, 0x8E, 0x0A, 0x71, 0xC4, 0x2D, 0x9B, 0x56, 0x13);
DEFINE_GUID(CLSID_KsTvAudioFilter, 0x3A7F9C15, 0x5B2E, 0x4D61, 0x8E, 0x0A, 0x71, 0xC4, 0x2D, 0x9B, 0x56, 0x13);

// The TV audio modes the cards' sound decoders handle.
inline constexpr LONG kCardTvAudioModes = AMTVAUDIO_MODE_MONO | AMTVAUDIO_MODE_STEREO | AMTVAUDIO_MODE_LANG_A |
                                          AMTVAUDIO_MODE_LANG_B;

// The Raptor card's hardware encoder, listed among the encoders beside each
// plugged raptor board: its own property set {CFA8C7E7-...} keeps what each
// property was last set to.
DEFINE_GUID(KSPROPSETID_RaptorEncoder, 0xCFA8C7E7, 0x5FF7, 0x40D3, 0x9B, 0x37, 0xC4, 0x5C, 0xBC, 0xC9, 0xBD, 0x53);
DEFINE_GUID(CLSID_KsRaptorEncoder, 0x3A7F9C16, 0x5B2E, 0x4D61, 0x8E, 0x0A, 0x71, 0xC4, 0x2D, 0x9B, 0x56, 0x13);
inline constexpr char kRaptorEncoderName[] = "Conexant Raptor Encoder";

// True for the board kinds these filters stand for.
bool IsKsCard(hardware::BoardKind kind);

class KsCaptureFilter;

// The filter behind an interface of a board's capture filter, or null; tests
// read what the driver stored through it.
KsCaptureFilter* AsKsCaptureFilter(IUnknown* filter);
// The event handle the driver was given with the notification property.
HANDLE NotifyEventOf(KsCaptureFilter& filter);

}  // namespace platform::outside
