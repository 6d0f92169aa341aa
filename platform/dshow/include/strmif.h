// The media-stream interfaces: filters and pins, media types and samples,
// the filter graph and its builders, the device enumerator, and the control
// interfaces of capture devices (stream formats, crossbar, tuner, TV sound,
// picture controls, decoder, mixer, external devices) and of writers and
// multiplexers. Interfaces are abstract structs in slot order. Their
// enumerations are int-sized with every int value valid, as across the
// interfaces: a caller may pass any value, and the implementations check it.
#pragma once

#include "objbase.h"
#include "ocidl.h"
#include "vfwmsgs.h"

// 100-nanosecond units.
typedef LONGLONG REFERENCE_TIME;
typedef REFERENCE_TIME* LPREFERENCE_TIME;
// Times as fractional seconds, where REFERENCE_TIME counts whole 100-ns units: 1.5 here is
// 15,000,000 there. Mixing the two compiles without an error, since both are plain arithmetic
// types.
typedef double REFTIME;
// Handles travel through IReferenceClock as integers as wide as a pointer, so a HANDLE needs a
// cast on the way in and back. Nothing in the type closes the handle; that stays with whoever
// created it.
typedef DWORD_PTR HSEMAPHORE;
typedef DWORD_PTR HEVENT;

// Both limits count WCHARs with the terminating zero, so the longest name has 127 characters and a
// longer one has to be cut before it is stored.
#define MAX_PIN_NAME 128
#define MAX_FILTER_NAME 128

// A media type; its format block (pbFormat, cbFormat bytes) is task memory
// owned by the structure, and pUnk, when set, holds a reference.
typedef struct _AMMediaType {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    // Meaningful only while bFixedSizeSamples is set; for samples of varying size it says nothing
    // about the buffer needed.
    ULONG lSampleSize;
    // Tells which structure pbFormat points to. Check this and cbFormat before casting the block:
    // a matching GUID over too short a block would still lead to a read past its end.
    GUID formattype;
    IUnknown* pUnk;
    // A plain assignment of the structure copies pbFormat and pUnk as bare pointers, leaving two
    // owners of one block and one reference. A real copy allocates its own block and adds a
    // reference; an empty block is cbFormat 0 with pbFormat null.
    ULONG cbFormat;
    BYTE* pbFormat;
} AM_MEDIA_TYPE;
// The fields up to formattype take 16+16+4+4+4+16 = 60 bytes; 4 bytes of padding put pUnk at 64,
// cbFormat follows at 72, and 4 more put pbFormat at 80, which ends the structure at 88. Callers
// share this layout in memory, so no field can be added or moved.
static_assert(sizeof(AM_MEDIA_TYPE) == 88, "the 64-bit layout");

typedef enum _PinDirection : int { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 } PIN_DIRECTION;

// The numbers follow the order in which a filter is started: it goes from stopped to running by
// way of paused, and back the same way.
typedef enum _FilterState : int { State_Stopped = 0, State_Paused = 1, State_Running = 2 } FILTER_STATE;

struct IBaseFilter;
struct IFilterGraph;
struct IReferenceClock;
struct IMemAllocator;
struct IFileSinkFilter;
// This type, the two notification interfaces and the two structures at the end of the list stay
// incomplete in this header. The methods below only pass pointers to them, which needs no
// definition; code that uses their members does.
struct IAMCopyCaptureFileProgress;
struct IAMTunerNotification;
struct IOverlayNotify;
struct tagPALETTEENTRY;
struct _RGNDATA;

// A successful QueryPinInfo leaves the caller a reference to drop even when only the name was
// wanted; forgetting it keeps the whole filter alive. QueryDirection answers the direction without
// that duty.
typedef struct _PinInfo {
    IBaseFilter* pFilter;  // with a reference for the caller
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
} PIN_INFO;

// Because a filter holds no reference to its graph, the one handed out here is easily overlooked:
// left unreleased, it keeps the graph and with it the graph's filters alive.
typedef struct _FilterInfo {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph;  // with a reference for the caller; null outside a graph
} FILTER_INFO;

// What two pins agree on for the buffers between them. cbBuffer leaves out the cbPrefix bytes that
// lie ahead of the data, so 4 buffers of 65,536 bytes with a prefix of 16 need at least 4 * 65,552
// = 262,208 bytes before alignment.
typedef struct _AllocatorProperties {
    LONG cBuffers;
    LONG cbBuffer;
    LONG cbAlign;
    LONG cbPrefix;
} ALLOCATOR_PROPERTIES;

// From here to IID_IGraphBuilder the ids differ only in their first number. One wrong digit can
// therefore name a sibling instead of an unknown interface: ...92 is the pin enumerator, ...93 the
// filter enumerator. Callers compare the full 16 bytes, so the values are fixed.
DEFINE_GUID(IID_IPin, 0x56A86891, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IEnumPins, 0x56A86892, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IEnumFilters, 0x56A86893, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IBaseFilter, 0x56A86895, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IReferenceClock, 0x56A86897, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMediaFilter, 0x56A86899, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMediaSample, 0x56A8689A, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMemAllocator, 0x56A8689C, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMemInputPin, 0x56A8689D, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IFilterGraph, 0x56A8689F, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IOverlay, 0x56A868A1, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IMediaEventSink, 0x56A868A2, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IGraphBuilder, 0x56A868A9, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
DEFINE_GUID(IID_IEnumMediaTypes, 0x89C31040, 0x846B, 0x11CE, 0x97, 0xD3, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A);
DEFINE_GUID(IID_IMediaSeeking, 0x36B73880, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60);
DEFINE_GUID(IID_IFilterGraph2, 0x36B73882, 0xC2C8, 0x11CF, 0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60);
DEFINE_GUID(IID_ICaptureGraphBuilder2, 0x93E5A4E0, 0x2D50, 0x11D2, 0xAB, 0xFA, 0x00, 0xA0, 0xC9, 0xC6, 0xE3, 0x8D);
DEFINE_GUID(IID_ICreateDevEnum, 0x29840822, 0x5B84, 0x11D0, 0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);
DEFINE_GUID(IID_IAMGraphStreams, 0x632105FA, 0x072E, 0x11D3, 0x8A, 0xF9, 0x00, 0xC0, 0x4F, 0xB6, 0xBD, 0x3D);
DEFINE_GUID(IID_IAMFilterMiscFlags, 0x2DD74950, 0xA890, 0x11D1, 0xAB, 0xE8, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75);
// This id and the next three differ in a single digit of the first number (40, 50, 60, 80), though
// their interfaces have quite different slots. A mix-up would make callers run the wrong method
// with the wrong arguments.
DEFINE_GUID(IID_IAMStreamConfig, 0xC6E13340, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
DEFINE_GUID(IID_IAMAnalogVideoDecoder, 0xC6E13350, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
DEFINE_GUID(IID_IAMVideoProcAmp, 0xC6E13360, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
DEFINE_GUID(IID_IAMCrossbar, 0xC6E13380, 0x30AC, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56);
DEFINE_GUID(IID_IAMTuner, 0x211A8761, 0x03AC, 0x11D1, 0x8D, 0x13, 0x00, 0xAA, 0x00, 0xBD, 0x83, 0x39);
DEFINE_GUID(IID_IAMTVTuner, 0x211A8766, 0x03AC, 0x11D1, 0x8D, 0x13, 0x00, 0xAA, 0x00, 0xBD, 0x83, 0x39);
DEFINE_GUID(IID_IAMTVAudio, 0x83EC1C30, 0x23D1, 0x11D1, 0x99, 0xE6, 0x00, 0xA0, 0xC9, 0x56, 0x02, 0x66);
DEFINE_GUID(IID_IAMAudioInputMixer, 0x54C39221, 0x8380, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);
DEFINE_GUID(IID_IAMExtDevice, 0xB5730A90, 0x1A2C, 0x11CF, 0x8C, 0x23, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14);
DEFINE_GUID(IID_IAMExtTransport, 0xA03CD5F0, 0x3045, 0x11CF, 0x8C, 0x44, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14);
DEFINE_GUID(IID_IAMTimecodeReader, 0x9B496CE1, 0x811B, 0x11CF, 0x8C, 0x77, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14);
DEFINE_GUID(IID_IFileSinkFilter, 0xA2104830, 0x7C70, 0x11CF, 0x8B, 0xCE, 0x00, 0xAA, 0x00, 0xA3, 0xF1, 0xA6);
DEFINE_GUID(IID_IFileSinkFilter2, 0x00855B90, 0xCE1B, 0x11D0, 0xBD, 0x4F, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);
DEFINE_GUID(IID_IConfigAviMux, 0x5ACD6AA0, 0xF482, 0x11CE, 0x8B, 0x67, 0x00, 0xAA, 0x00, 0xA3, 0xF1, 0xA6);
DEFINE_GUID(IID_IConfigInterleaving, 0xBEE3D220, 0x157B, 0x11D0, 0xBD, 0x23, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);
DEFINE_GUID(IID_IAMVfwCompressDialogs, 0xD8D715A3, 0x6E5E, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);
DEFINE_GUID(IID_IVMRAspectRatioControl, 0xEDE80B5C, 0xBAD6, 0x4623, 0xB5, 0x37, 0x65, 0x58, 0x6C, 0x9F, 0x8D, 0xFD);

// ------------------------------------------------------------ pins and types

struct IEnumMediaTypes;

// Methods are reached by position: the three of IUnknown take slots 0 to 2, Connect is slot 3 and
// NewSegment slot 17. Inserting, removing or reordering a declaration shifts the later ones for
// callers that were built against this order, and the same holds for the interfaces below.
struct IPin : IUnknown {
    // Called on the output pin, which settles a type and then calls ReceiveConnection on the other
    // pin. A null type leaves the choice to the two pins; a type with some GUIDs left as GUID_NULL
    // narrows it.
    virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
    // The input pin's half of Connect, called by the connecting pin and not by applications. The
    // type is complete by now, and a refusal lets the connector try another one.
    virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
    // Breaks this end only. The peer has to be disconnected by a call of its own, or it goes on
    // believing in the connection. S_FALSE reports that the pin was not connected.
    virtual HRESULT Disconnect() = 0;
    // The pin comes with a reference for the caller. An unconnected pin gives a failure code and
    // null.
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    // Fills a structure the caller provides, so only its contents are to be freed afterwards (the
    // format block and pUnk), not the structure. That differs from IEnumMediaTypes::Next, where
    // the structure itself is task memory too.
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    // The string is task memory the caller frees. It is the id IBaseFilter::FindPin takes, and
    // need not equal the display name in PIN_INFO.
    virtual HRESULT QueryId(LPWSTR* id) = 0;
    // Refusal is S_FALSE, which SUCCEEDED counts as success; compare with S_OK to learn whether
    // the type is accepted.
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
    // `count` goes in as the room in `pins` and comes out as the number of pins. A filter may
    // answer E_NOTIMPL, which callers read as every input being connected with every output.
    virtual HRESULT QueryInternalConnections(IPin** pins, ULONG* count) = 0;
    // Belongs in line with the samples, after the last Receive. If it overtook them, a renderer
    // would report completion while data was still on its way.
    virtual HRESULT EndOfStream() = 0;
    // Comes from outside the streaming thread, because that thread may be blocked in Receive or
    // GetBuffer and has to be released by this call. The pin refuses samples from here until
    // EndFlush, so the two calls must be paired.
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    // Sent before the samples it applies to, whose time stamps then count from `start`. With a
    // start of 50,000,000, a sample stamped 0 shows the content five seconds into the source.
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};
// The arguments repeat the interface, its direct base and its id. Keep the second in step with the
// struct's own base: IBaseFilter below names IMediaFilter, and IMediaFilter names IPersist.
COM_INTERFACE_IDENTITY(IPin, IUnknown, IID_IPin)

struct IEnumPins : IUnknown {
    // S_OK means that all `count` pins were delivered; S_FALSE means fewer, with the number in
    // `fetched`, and those still carry references to release. `fetched` may be null only when one
    // pin is asked for.
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // The copy starts at the current position of the original, and the two then advance
    // independently.
    virtual HRESULT Clone(IEnumPins** copy) = 0;
};
COM_INTERFACE_IDENTITY(IEnumPins, IUnknown, IID_IEnumPins)

// Next hands out types in task memory, each freed with DeleteMediaType.
struct IEnumMediaTypes : IUnknown {
    virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes** copy) = 0;
};
COM_INTERFACE_IDENTITY(IEnumMediaTypes, IUnknown, IID_IEnumMediaTypes)

// ------------------------------------------------------------ clocks, samples

struct IReferenceClock : IUnknown {
    // The time does not run backwards. S_FALSE reports the same value as the call before, and is
    // not an error.
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
    // Signals the event once, when the clock reaches the sum of the two times: a base of
    // 100,000,000 and a stream time of 400,000 are due at 100,400,000. The event must stay open
    // until it fires or the request is withdrawn with the cookie.
    virtual HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT event, DWORD_PTR* cookie) = 0;
    // Releases the semaphore at startTime and again after every periodTime until Unadvise. Unlike
    // AdviseTime it does not end by itself, so losing the cookie leaves it running.
    virtual HRESULT AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE semaphore,
                                   DWORD_PTR* cookie) = 0;
    virtual HRESULT Unadvise(DWORD_PTR cookie) = 0;
};
COM_INTERFACE_IDENTITY(IReferenceClock, IUnknown, IID_IReferenceClock)

struct IMediaSample : IUnknown {
    // The memory belongs to the sample and is valid only while the caller holds a reference to it;
    // it goes back to the allocator with the last one.
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    // The capacity of the buffer, not the bytes in use, which GetActualDataLength tells. Both
    // return a plain number, so an HRESULT check on them makes no sense.
    virtual LONG GetSize() = 0;
    // Stream times, counted from the start time given to IMediaFilter::Run. A sample may have no
    // times, which is a failure code, or a start without an end, which is a success code other
    // than S_OK; check before using `end`.
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
    // Takes pointers so that null can clear the stamps. Samples are reused, so a sender without
    // times has to clear what the previous use left.
    virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
    // Answers S_OK for yes and S_FALSE for no, as IsPreroll and IsDiscontinuity do. SUCCEEDED is
    // true for both answers.
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(BOOL syncPoint) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(BOOL preroll) = 0;
    virtual LONG GetActualDataLength() = 0;
    // Must lie between 0 and GetSize. Set it after filling the buffer, since receivers take this
    // as the length of the payload.
    virtual HRESULT SetActualDataLength(LONG length) = 0;
    // Carries a type only when the format changes with this sample; otherwise the result is
    // S_FALSE with null. A receiver that ignores a type found here would read the data in the old
    // layout. The type is the caller's to free with DeleteMediaType.
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
    // Positions in the source, such as frame numbers, in units the sender chooses. They are
    // independent of the presentation times of GetTime and cannot be compared with them.
    virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
    virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
};
COM_INTERFACE_IDENTITY(IMediaSample, IUnknown, IID_IMediaSample)

struct IMemAllocator : IUnknown {
    // `request` is a wish and `actual` the outcome, which may differ even on success; the caller
    // has to check that the granted size is enough. Settings cannot change while the allocator is
    // committed.
    virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) = 0;
    // Makes the buffers available; GetBuffer fails before it. Commit therefore comes after
    // SetProperties and before the first sample.
    virtual HRESULT Commit() = 0;
    // Wakes threads waiting in GetBuffer with a failure, which is what lets a streaming thread end
    // on a stop. Samples still held elsewhere stay valid until they are released.
    virtual HRESULT Decommit() = 0;
    // Waits while all buffers are in use, unless the flags forbid it. A filter that holds on to
    // samples can thus stall the sender: with one buffer, keeping that sample blocks the next
    // call.
    virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) = 0;
    // Called by a sample when its last reference goes, to return it to the pool. Code that uses
    // samples calls Release instead.
    virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;
};
COM_INTERFACE_IDENTITY(IMemAllocator, IUnknown, IID_IMemAllocator)

struct IMemInputPin : IUnknown {
    virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
    // The output pin's final choice, which need not be the allocator GetAllocator offered. When
    // `readOnly` is set the input must not alter the samples, because others may be reading the
    // same memory.
    virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) = 0;
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) = 0;
    // S_OK asks for more; S_FALSE and failures tell the sender to stop, so SUCCEEDED is the wrong
    // test here. The call may block, which paces the sender. A receiver that needs the sample
    // after returning adds its own reference.
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    // `processed` tells how many samples were taken when the call stops early, so the sender does
    // not have to guess where it ended.
    virtual HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) = 0;
    virtual HRESULT ReceiveCanBlock() = 0;
};
COM_INTERFACE_IDENTITY(IMemInputPin, IUnknown, IID_IMemInputPin)

// ------------------------------------------------------------------- filters

struct IMediaFilter : IPersist {
    virtual HRESULT Stop() = 0;
    // May return S_FALSE while the change is still under way, typically in a renderer waiting for
    // its first sample. GetState then tells when it is complete.
    virtual HRESULT Pause() = 0;
    // `start` is the clock time that counts as stream time 0. A sample stamped 400,000 in a filter
    // run with start 100,000,000 is due at 100,400,000 on the clock.
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    // Waits up to the given time for a pending change. Success codes other than S_OK tell that the
    // change is unfinished or that a paused filter delivers no data, so compare the result and do
    // not just test SUCCEEDED.
    virtual HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) = 0;
    // Null is a valid clock: the filter then runs unsynchronized and handles samples as they come.
    // A filter that keeps the clock needs a reference of its own.
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;
};
COM_INTERFACE_IDENTITY(IMediaFilter, IPersist, IID_IMediaFilter)

// A filter keeps no reference to the graph it joins (the graph holds the
// filter); QueryFilterInfo hands one out with the information.
struct IBaseFilter : IMediaFilter {
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    // A null graph means that the filter is leaving. The stored pointer must be cleared then, as
    // it holds no reference and would otherwise dangle.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
    virtual HRESULT QueryVendorInfo(LPWSTR* vendorInfo) = 0;
};
COM_INTERFACE_IDENTITY(IBaseFilter, IMediaFilter, IID_IBaseFilter)

struct IEnumFilters : IUnknown {
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** copy) = 0;
};
COM_INTERFACE_IDENTITY(IEnumFilters, IUnknown, IID_IEnumFilters)

#define AM_FILTER_MISC_FLAGS_IS_RENDERER 0x00000001
#define AM_FILTER_MISC_FLAGS_IS_SOURCE 0x00000002

struct IAMFilterMiscFlags : IUnknown {
    virtual ULONG GetMiscFlags() = 0;
};
COM_INTERFACE_IDENTITY(IAMFilterMiscFlags, IUnknown, IID_IAMFilterMiscFlags)

// --------------------------------------------------------------------- graph

struct IFilterGraph : IUnknown {
    // A name already in use does not fail the call: the filter is added under a changed name, told
    // by a success code of its own. A later FindFilterByName with the wanted name then finds the
    // other filter.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
    // Connects exactly these two pins or fails, with no filter put between them, unlike
    // IGraphBuilder::Connect.
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT Reconnect(IPin* pin) = 0;
    // Like IPin::Disconnect it handles one end, so breaking a connection takes a call for each of
    // the two pins.
    virtual HRESULT Disconnect(IPin* pin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0;
};
COM_INTERFACE_IDENTITY(IFilterGraph, IUnknown, IID_IFilterGraph)

struct IGraphBuilder : IFilterGraph {
    // May add filters between the pins when they share no type. Callers that depend on the exact
    // chain use ConnectDirect.
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;
    // Builds the chain from this pin to a renderer. Success can be partial, reported by a success
    // code other than S_OK, when some of the streams found no renderer.
    virtual HRESULT Render(IPin* output) = 0;
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
    virtual HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) = 0;
    // Takes a file handle as an integer, not a path; 0 ends the logging. The file has to stay open
    // until then.
    virtual HRESULT SetLogFile(DWORD_PTR file) = 0;
    virtual HRESULT Abort() = 0;
    virtual HRESULT ShouldOperationContinue() = 0;
};
COM_INTERFACE_IDENTITY(IGraphBuilder, IFilterGraph, IID_IGraphBuilder)

#define AM_RENDEREX_RENDERTOEXISTINGRENDERERS 0x01

struct IFilterGraph2 : IGraphBuilder {
    virtual HRESULT AddSourceFilterForMoniker(IMoniker* moniker, IBindCtx* context, LPCWSTR filterName,
                                              IBaseFilter** filter) = 0;
    virtual HRESULT ReconnectEx(IPin* pin, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT RenderEx(IPin* output, DWORD flags, DWORD* context) = 0;
};
COM_INTERFACE_IDENTITY(IFilterGraph2, IGraphBuilder, IID_IFilterGraph2)

// How filters report events to the graph that holds them.
struct IMediaEventSink : IUnknown {
    // What the two parameters hold depends on the code. For EC_ERRORABORT, which the file writer
    // reports on a failed write, the first is the HRESULT of the failure.
    virtual HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};
COM_INTERFACE_IDENTITY(IMediaEventSink, IUnknown, IID_IMediaEventSink)

enum AM_SEEKING_SEEKING_FLAGS : int {
    // The two low bits are one value and not separate flags: incremental (3) is not absolute (1)
    // plus relative (2). Mask them first: flags of 0x9 give 0x9 & 0x3 = 1, absolute positioning,
    // with the remaining 0x8 asking for the time back.
    AM_SEEKING_NoPositioning = 0x0,
    AM_SEEKING_AbsolutePositioning = 0x1,
    AM_SEEKING_RelativePositioning = 0x2,
    AM_SEEKING_IncrementalPositioning = 0x3,
    AM_SEEKING_PositioningBitsMask = 0x3,
    AM_SEEKING_SeekToKeyFrame = 0x4,
    AM_SEEKING_ReturnTime = 0x8,
    AM_SEEKING_Segment = 0x10,
    AM_SEEKING_NoFlush = 0x20,
};

enum AM_SEEKING_SEEKING_CAPABILITIES : int {
    // Here every value is a bit of its own, so the set can be tested and combined freely.
    AM_SEEKING_CanSeekAbsolute = 0x1,
    AM_SEEKING_CanSeekForwards = 0x2,
    AM_SEEKING_CanSeekBackwards = 0x4,
    AM_SEEKING_CanGetCurrentPos = 0x8,
    AM_SEEKING_CanGetStopPos = 0x10,
    AM_SEEKING_CanGetDuration = 0x20,
    AM_SEEKING_CanPlayBackwards = 0x40,
    AM_SEEKING_CanDoSegments = 0x80,
    AM_SEEKING_Source = 0x100,
};

struct IMediaSeeking : IUnknown {
    virtual HRESULT GetCapabilities(DWORD* capabilities) = 0;
    // Takes the wanted capabilities in and gives back those present. S_OK means all, S_FALSE only
    // some, so a SUCCEEDED test does not prove that the one wanted is there.
    virtual HRESULT CheckCapabilities(DWORD* capabilities) = 0;
    virtual HRESULT IsFormatSupported(const GUID* format) = 0;
    virtual HRESULT QueryPreferredFormat(GUID* format) = 0;
    virtual HRESULT GetTimeFormat(GUID* format) = 0;
    virtual HRESULT IsUsingTimeFormat(const GUID* format) = 0;
    // Changes the unit of the positions and durations the other methods exchange. A stop position
    // read before the change must be converted, not passed back as it is.
    virtual HRESULT SetTimeFormat(const GUID* format) = 0;
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
    virtual HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                      const GUID* sourceFormat) = 0;
    // Each position is read according to its own flags. With AM_SEEKING_ReturnTime the call also
    // writes the resulting time back through the pointer, so it must not point to a value the
    // caller still needs.
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
    virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
    virtual HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) = 0;
    virtual HRESULT SetRate(double rate) = 0;
    virtual HRESULT GetRate(double* rate) = 0;
    virtual HRESULT GetPreroll(LONGLONG* preroll) = 0;
};
COM_INTERFACE_IDENTITY(IMediaSeeking, IUnknown, IID_IMediaSeeking)

enum AM_INTF_SEARCH_FLAGS : int {
    // Bits to combine: 0x5 searches input pins and filters and leaves output pins out.
    AM_INTF_SEARCH_INPUT_PIN = 0x1,
    AM_INTF_SEARCH_OUTPUT_PIN = 0x2,
    AM_INTF_SEARCH_FILTER = 0x4,
};

struct IAMGraphStreams : IUnknown {
    // `object` receives a pointer of the type `iid` names, with a reference for the caller; the
    // two must agree, since void** hides a mismatch from the compiler.
    virtual HRESULT FindUpstreamInterface(IPin* pin, REFIID iid, void** object, DWORD flags) = 0;
    virtual HRESULT SyncUsingStreamOffset(BOOL useStreamOffset) = 0;
    virtual HRESULT SetMaxGraphLatency(REFERENCE_TIME maxLatency) = 0;
};
COM_INTERFACE_IDENTITY(IAMGraphStreams, IUnknown, IID_IAMGraphStreams)

struct ICaptureGraphBuilder2 : IUnknown {
    // Comes before the building calls when the application has a graph of its own, so that the
    // filters end up in that graph.
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
    // Adds the multiplexer and the file writer to the graph. Both results carry references to
    // release; `sink` may be null when the caller has no use for it.
    virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                      IFileSinkFilter** sink) = 0;
    virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                                  void** object) = 0;
    // Connects source, intermediate and sink in that order. `source` is an IUnknown because it may
    // be a filter or a single pin; a null sink selects a default renderer.
    virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                 IBaseFilter* intermediate, IBaseFilter* sink) = 0;
    // The two cookies come back with the start and stop events, which is how a caller tells
    // several controlled streams apart.
    virtual HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                                  REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) = 0;
    virtual HRESULT AllocCapFile(LPCOLESTR file, DWORDLONG size) = 0;
    virtual HRESULT CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort,
                                    IAMCopyCaptureFileProgress* callback) = 0;
    // `index` counts from 0 among the pins that meet the other conditions, not among all pins.
    // With `unconnected` set, connecting a pin therefore shifts the numbers of the later matches.
    virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                            BOOL unconnected, int index, IPin** pin) = 0;
};
COM_INTERFACE_IDENTITY(ICaptureGraphBuilder2, IUnknown, IID_ICaptureGraphBuilder2)

#define CDEF_CLASS_DEFAULT 0x0001
#define CDEF_BYPASS_CLASS_MANAGER 0x0002
#define CDEF_MERIT_ABOVE_DO_NOT_USE 0x0008
#define CDEF_DEVMON_CMGR_DEVICE 0x0010
#define CDEF_DEVMON_DMO 0x0020
#define CDEF_DEVMON_PNP_DEVICE 0x0040
#define CDEF_DEVMON_FILTER 0x0080

// S_FALSE and a null enumerator for a category without devices.
struct ICreateDevEnum : IUnknown {
    // SUCCEEDED lets the S_FALSE of an empty category through, so test the pointer before calling
    // Next on it.
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD flags) = 0;
};
COM_INTERFACE_IDENTITY(ICreateDevEnum, IUnknown, IID_ICreateDevEnum)

// ------------------------------------------------------------ capture devices

typedef struct _VIDEO_STREAM_CONFIG_CAPS {
    GUID guid;
    ULONG VideoStandard;
    SIZE InputSize;
    SIZE MinCroppingSize;
    SIZE MaxCroppingSize;
    int CropGranularityX;
    int CropGranularityY;
    int CropAlignX;
    int CropAlignY;
    SIZE MinOutputSize;
    SIZE MaxOutputSize;
    // The step between allowed widths, starting from the minimum: from 160 with a step of 16 come
    // 160, 176, 192 and so on up to the maximum.
    int OutputGranularityX;
    int OutputGranularityY;
    int StretchTapsX;
    int StretchTapsY;
    int ShrinkTapsX;
    int ShrinkTapsY;
    // Durations in 100-ns units, so the shortest interval is the highest frame rate: 400,000 is 25
    // pictures a second.
    LONGLONG MinFrameInterval;
    LONGLONG MaxFrameInterval;
    LONG MinBitsPerSecond;
    LONG MaxBitsPerSecond;
} VIDEO_STREAM_CONFIG_CAPS;
// The fields up to ShrinkTapsY fill 100 bytes; 4 bytes of padding align MinFrameInterval at 104,
// and 8+8+4+4 bytes more give 128. The size matters because GetStreamCaps writes the structure
// through a bare BYTE pointer.
static_assert(sizeof(VIDEO_STREAM_CONFIG_CAPS) == 128);

typedef struct _AUDIO_STREAM_CONFIG_CAPS {
    GUID guid;
    ULONG MinimumChannels;
    ULONG MaximumChannels;
    ULONG ChannelsGranularity;
    ULONG MinimumBitsPerSample;
    ULONG MaximumBitsPerSample;
    ULONG BitsPerSampleGranularity;
    ULONG MinimumSampleFrequency;
    ULONG MaximumSampleFrequency;
    ULONG SampleFrequencyGranularity;
} AUDIO_STREAM_CONFIG_CAPS;
// 16 bytes of GUID and nine fields of 4 give 52, without padding.
static_assert(sizeof(AUDIO_STREAM_CONFIG_CAPS) == 52);

struct IAMStreamConfig : IUnknown {
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;
    // `size` is the number of bytes GetStreamCaps writes: 128 for the video structure, 52 for the
    // sound one. Compare it with the buffer before that call, which receives no length.
    virtual HRESULT GetNumberOfCapabilities(int* count, int* size) = 0;
    // Valid indexes run from 0 to one less than the count. Each success hands over a type to free
    // with DeleteMediaType, while the capability buffer stays the caller's.
    virtual HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities) = 0;
};
COM_INTERFACE_IDENTITY(IAMStreamConfig, IUnknown, IID_IAMStreamConfig)

typedef enum tagPhysicalConnectorType : int {
    // The video kinds count up from 1 to 15 (Black), the sound kinds from 0x1000 to 0x1009.
    // Comparing with 0x1000 separates the two groups; a value inserted in the middle would
    // renumber those after it.
    PhysConn_Video_Tuner = 1,
    PhysConn_Video_Composite,
    PhysConn_Video_SVideo,
    PhysConn_Video_RGB,
    PhysConn_Video_YRYBY,
    PhysConn_Video_SerialDigital,
    PhysConn_Video_ParallelDigital,
    PhysConn_Video_SCSI,
    PhysConn_Video_AUX,
    PhysConn_Video_1394,
    PhysConn_Video_USB,
    PhysConn_Video_VideoDecoder,
    PhysConn_Video_VideoEncoder,
    PhysConn_Video_SCART,
    PhysConn_Video_Black,
    PhysConn_Audio_Tuner = 0x1000,
    PhysConn_Audio_Line,
    PhysConn_Audio_Mic,
    PhysConn_Audio_AESDigital,
    PhysConn_Audio_SPDIFDigital,
    PhysConn_Audio_SCSI,
    PhysConn_Audio_AUX,
    PhysConn_Audio_1394,
    PhysConn_Audio_USB,
    PhysConn_Audio_AudioDecoder,
} PhysicalConnectorType;

struct IAMCrossbar : IUnknown {
    // Outputs come first here, and in the routing calls below. Swapping the two LONGs goes
    // unnoticed by the compiler.
    virtual HRESULT get_PinCounts(LONG* outputs, LONG* inputs) = 0;
    // A route that cannot be made is S_FALSE, not a failure code, so compare with S_OK.
    virtual HRESULT CanRoute(LONG output, LONG input) = 0;
    virtual HRESULT Route(LONG output, LONG input) = 0;
    virtual HRESULT get_IsRoutedTo(LONG output, LONG* input) = 0;
    // The related pin is the one that belongs with this pin, such as the sound input beside a
    // video input. Route connects one pair at a time, so switching picture and sound takes a call
    // for each.
    virtual HRESULT get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* relatedIndex, LONG* physicalType) = 0;
};
COM_INTERFACE_IDENTITY(IAMCrossbar, IUnknown, IID_IAMCrossbar)

typedef enum tagAMTunerModeType : int {
    AMTUNER_MODE_DEFAULT = 0x0,
    AMTUNER_MODE_TV = 0x1,
    AMTUNER_MODE_FM_RADIO = 0x2,
    AMTUNER_MODE_AM_RADIO = 0x4,
    AMTUNER_MODE_DSS = 0x8,
} AMTunerModeType;

typedef enum tagTunerInputType : int { TunerInputCable = 0, TunerInputAntenna = 1 } TunerInputType;

#define AMTUNER_SUBCHAN_NO_TUNE (-2)
#define AMTUNER_SUBCHAN_DEFAULT (-1)
#define AMTUNER_HASNOSIGNALSTRENGTH (-1)
#define AMTUNER_NOSIGNAL 0
#define AMTUNER_SIGNALPRESENT 1

struct IAMTuner : IUnknown {
    // The subchannels take AMTUNER_SUBCHAN_DEFAULT (-1) or AMTUNER_SUBCHAN_NO_TUNE (-2) where no
    // particular one is meant, so a negative value is not an error by itself.
    virtual HRESULT put_Channel(LONG channel, LONG videoSubChannel, LONG audioSubChannel) = 0;
    virtual HRESULT get_Channel(LONG* channel, LONG* videoSubChannel, LONG* audioSubChannel) = 0;
    virtual HRESULT ChannelMinMax(LONG* minimum, LONG* maximum) = 0;
    virtual HRESULT put_CountryCode(LONG code) = 0;
    virtual HRESULT get_CountryCode(LONG* code) = 0;
    virtual HRESULT put_TuningSpace(LONG space) = 0;
    virtual HRESULT get_TuningSpace(LONG* space) = 0;
    virtual HRESULT Logon(HANDLE user) = 0;
    virtual HRESULT Logout() = 0;
    // Gives one of the three signal constants above. -1 means that the strength cannot be told, so
    // testing for nonzero would take it for a signal.
    virtual HRESULT SignalPresent(LONG* strength) = 0;
    virtual HRESULT put_Mode(AMTunerModeType mode) = 0;
    virtual HRESULT get_Mode(AMTunerModeType* mode) = 0;
    // A mask of AMTunerModeType bits, while get_Mode gives the single mode in use: 0x3 stands for
    // TV and FM radio.
    virtual HRESULT GetAvailableModes(LONG* modes) = 0;
    virtual HRESULT RegisterNotificationCallBack(IAMTunerNotification* notify, LONG events) = 0;
    virtual HRESULT UnRegisterNotificationCallBack(IAMTunerNotification* notify) = 0;
};
COM_INTERFACE_IDENTITY(IAMTuner, IUnknown, IID_IAMTuner)

struct IAMTVTuner : IAMTuner {
    virtual HRESULT get_AvailableTVFormats(LONG* standards) = 0;
    virtual HRESULT get_TVFormat(LONG* standard) = 0;
    // Success of the call and success of the search are separate: `foundSignal` tells whether the
    // channel had a signal.
    virtual HRESULT AutoTune(LONG channel, LONG* foundSignal) = 0;
    virtual HRESULT StoreAutoTune() = 0;
    virtual HRESULT get_NumInputConnections(LONG* count) = 0;
    virtual HRESULT put_InputType(LONG index, TunerInputType type) = 0;
    virtual HRESULT get_InputType(LONG index, TunerInputType* type) = 0;
    virtual HRESULT put_ConnectInput(LONG index) = 0;
    virtual HRESULT get_ConnectInput(LONG* index) = 0;
    virtual HRESULT get_VideoFrequency(LONG* frequency) = 0;
    virtual HRESULT get_AudioFrequency(LONG* frequency) = 0;
};
COM_INTERFACE_IDENTITY(IAMTVTuner, IAMTuner, IID_IAMTVTuner)

typedef enum tagTVAudioMode : int {
    // Bits, with a gap between the stereo and the language values. A mask of stereo and language A
    // is 0x2 | 0x10 = 0x12.
    AMTVAUDIO_MODE_MONO = 0x1,
    AMTVAUDIO_MODE_STEREO = 0x2,
    AMTVAUDIO_MODE_LANG_A = 0x10,
    AMTVAUDIO_MODE_LANG_B = 0x20,
    AMTVAUDIO_MODE_LANG_C = 0x40,
} TVAudioMode;

struct IAMTVAudio : IUnknown {
    virtual HRESULT GetHardwareSupportedTVAudioModes(LONG* modes) = 0;
    // What the present broadcast offers, which can change with the channel; the call above tells
    // what the device could do at best.
    virtual HRESULT GetAvailableTVAudioModes(LONG* modes) = 0;
    virtual HRESULT get_TVAudioMode(LONG* mode) = 0;
    virtual HRESULT put_TVAudioMode(LONG mode) = 0;
    virtual HRESULT RegisterNotificationCallBack(IAMTunerNotification* notify, LONG events) = 0;
    virtual HRESULT UnRegisterNotificationCallBack(IAMTunerNotification* notify) = 0;
};
COM_INTERFACE_IDENTITY(IAMTVAudio, IUnknown, IID_IAMTVAudio)

typedef enum tagVideoProcAmpProperty : int {
    // Property numbers counting from 0 to 9 (Gain), not bits, so they cannot be combined in one
    // call.
    VideoProcAmp_Brightness = 0,
    VideoProcAmp_Contrast,
    VideoProcAmp_Hue,
    VideoProcAmp_Saturation,
    VideoProcAmp_Sharpness,
    VideoProcAmp_Gamma,
    VideoProcAmp_ColorEnable,
    VideoProcAmp_WhiteBalance,
    VideoProcAmp_BacklightCompensation,
    VideoProcAmp_Gain,
} VideoProcAmpProperty;

typedef enum tagVideoProcAmpFlags : int {
    VideoProcAmp_Flags_Auto = 0x1,
    VideoProcAmp_Flags_Manual = 0x2,
} VideoProcAmpFlags;

struct IAMVideoProcAmp : IUnknown {
    // Valid settings are the minimum plus whole steps: with a minimum of 0 and a step of 5, the
    // value 12 is not one of them. `capsFlags` tells whether automatic control, manual control or
    // both are possible.
    virtual HRESULT GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                             LONG* capsFlags) = 0;
    virtual HRESULT Set(LONG property, LONG value, LONG flags) = 0;
    virtual HRESULT Get(LONG property, LONG* value, LONG* flags) = 0;
};
COM_INTERFACE_IDENTITY(IAMVideoProcAmp, IUnknown, IID_IAMVideoProcAmp)

typedef enum tagAnalogVideoStandard : int {
    // One bit per standard, so that a LONG can hold a set: PAL B and PAL G together are 0x10 |
    // 0x40 = 0x50. Test such a mask with &, as an equality test fails once a second standard is
    // present.
    AnalogVideo_None = 0x00000000,
    AnalogVideo_NTSC_M = 0x00000001,
    AnalogVideo_NTSC_M_J = 0x00000002,
    AnalogVideo_NTSC_433 = 0x00000004,
    AnalogVideo_PAL_B = 0x00000010,
    AnalogVideo_PAL_D = 0x00000020,
    AnalogVideo_PAL_G = 0x00000040,
    AnalogVideo_PAL_H = 0x00000080,
    AnalogVideo_PAL_I = 0x00000100,
    AnalogVideo_PAL_M = 0x00000200,
    AnalogVideo_PAL_N = 0x00000400,
    AnalogVideo_PAL_60 = 0x00000800,
    AnalogVideo_SECAM_B = 0x00001000,
    AnalogVideo_SECAM_D = 0x00002000,
    AnalogVideo_SECAM_G = 0x00004000,
    AnalogVideo_SECAM_H = 0x00008000,
    AnalogVideo_SECAM_K = 0x00010000,
    AnalogVideo_SECAM_K1 = 0x00020000,
    AnalogVideo_SECAM_L = 0x00040000,
    AnalogVideo_SECAM_L1 = 0x00080000,
    AnalogVideo_PAL_N_COMBO = 0x00100000,
} AnalogVideoStandard;

struct IAMAnalogVideoDecoder : IUnknown {
    virtual HRESULT get_AvailableTVFormats(LONG* standards) = 0;
    virtual HRESULT put_TVFormat(LONG standard) = 0;
    virtual HRESULT get_TVFormat(LONG* standard) = 0;
    virtual HRESULT get_HorizontalLocked(LONG* locked) = 0;
    virtual HRESULT put_VCRHorizontalLocking(LONG locking) = 0;
    virtual HRESULT get_VCRHorizontalLocking(LONG* locking) = 0;
    virtual HRESULT get_NumberOfLines(LONG* lines) = 0;
    virtual HRESULT put_OutputEnable(LONG enable) = 0;
    virtual HRESULT get_OutputEnable(LONG* enable) = 0;
};
COM_INTERFACE_IDENTITY(IAMAnalogVideoDecoder, IUnknown, IID_IAMAnalogVideoDecoder)

struct IAMAudioInputMixer : IUnknown {
    virtual HRESULT put_Enable(BOOL enable) = 0;
    virtual HRESULT get_Enable(BOOL* enable) = 0;
    virtual HRESULT put_Mono(BOOL mono) = 0;
    virtual HRESULT get_Mono(BOOL* mono) = 0;
    // A fraction from 0.0 to 1.0, not decibels, unlike the volume of IBasicAudio. Pan runs from
    // -1.0 to 1.0 with the middle at 0.
    virtual HRESULT put_MixLevel(double level) = 0;
    virtual HRESULT get_MixLevel(double* level) = 0;
    virtual HRESULT put_Pan(double pan) = 0;
    virtual HRESULT get_Pan(double* pan) = 0;
    virtual HRESULT put_Loudness(BOOL loudness) = 0;
    virtual HRESULT get_Loudness(BOOL* loudness) = 0;
    virtual HRESULT put_Treble(double treble) = 0;
    virtual HRESULT get_Treble(double* treble) = 0;
    virtual HRESULT get_TrebleRange(double* range) = 0;
    virtual HRESULT put_Bass(double bass) = 0;
    virtual HRESULT get_Bass(double* bass) = 0;
    virtual HRESULT get_BassRange(double* range) = 0;
};
COM_INTERFACE_IDENTITY(IAMAudioInputMixer, IUnknown, IID_IAMAudioInputMixer)

// ----------------------------------------------------------- external devices

#define ED_BASE 0x1000L
#define ED_DEVCAP_DEVICE_TYPE (ED_BASE + 7L)
#define ED_DEVTYPE_VCR (ED_BASE + 8L)
#define ED_DEVCAP_TIMECODE_READ (ED_BASE + 25L)
#define ED_DEVCAP_ATN_READ (ED_BASE + 951L)
// Transport modes (put_Mode, get_Mode).
#define ED_MODE_PLAY (ED_BASE + 200L)
#define ED_MODE_STOP (ED_BASE + 201L)
#define ED_MODE_FREEZE (ED_BASE + 202L)
#define ED_MODE_THAW (ED_BASE + 203L)
#define ED_MODE_FF (ED_BASE + 204L)
#define ED_MODE_REW (ED_BASE + 205L)
#define ED_MODE_RECORD (ED_BASE + 206L)
#define ED_MODE_RECORD_FREEZE (ED_BASE + 808L)
// Transport status items (GetStatus).
#define ED_MODE (ED_BASE + 500L)

typedef struct tagTIMECODE {
    WORD wFrameRate;
    WORD wFrameFract;
    DWORD dwFrames;
} TIMECODE;

typedef struct tagTIMECODE_SAMPLE {
    LONGLONG qwTick;
    TIMECODE timecode;
    DWORD dwUser;
    DWORD dwFlags;
} TIMECODE_SAMPLE, *PTIMECODE_SAMPLE;
// 8 bytes of tick, 8 of TIMECODE (2+2+4) and two DWORDs make 24, with no padding.
static_assert(sizeof(TIMECODE_SAMPLE) == 24);

struct IAMExtDevice : IUnknown {
    virtual HRESULT GetCapability(LONG capability, LONG* value, double* doubleValue) = 0;
    virtual HRESULT get_ExternalDeviceID(LPOLESTR* id) = 0;
    virtual HRESULT get_ExternalDeviceVersion(LPOLESTR* version) = 0;
    virtual HRESULT put_DevicePower(LONG powerMode) = 0;
    virtual HRESULT get_DevicePower(LONG* powerMode) = 0;
    virtual HRESULT Calibrate(HEVENT event, LONG mode, LONG* status) = 0;
    virtual HRESULT put_DevicePort(LONG port) = 0;
    virtual HRESULT get_DevicePort(LONG* port) = 0;
};
COM_INTERFACE_IDENTITY(IAMExtDevice, IUnknown, IID_IAMExtDevice)

struct IAMExtTransport : IUnknown {
    virtual HRESULT GetCapability(LONG capability, LONG* value, double* doubleValue) = 0;
    virtual HRESULT put_MediaState(LONG state) = 0;
    virtual HRESULT get_MediaState(LONG* state) = 0;
    virtual HRESULT put_LocalControl(LONG state) = 0;
    virtual HRESULT get_LocalControl(LONG* state) = 0;
    // `item` selects what is asked. ED_MODE gives the transport state as one of the ED_MODE_
    // values: 4096 + 200 = 4296 for play.
    virtual HRESULT GetStatus(LONG item, LONG* value) = 0;
    virtual HRESULT GetTransportBasicParameters(LONG parameter, LONG* value, LPOLESTR* text) = 0;
    virtual HRESULT SetTransportBasicParameters(LONG parameter, LONG value, LPCOLESTR text) = 0;
    virtual HRESULT GetTransportVideoParameters(LONG parameter, LONG* value) = 0;
    virtual HRESULT SetTransportVideoParameters(LONG parameter, LONG value) = 0;
    virtual HRESULT GetTransportAudioParameters(LONG parameter, LONG* value) = 0;
    virtual HRESULT SetTransportAudioParameters(LONG parameter, LONG value) = 0;
    virtual HRESULT put_Mode(LONG mode) = 0;
    virtual HRESULT get_Mode(LONG* mode) = 0;
    virtual HRESULT put_Rate(double rate) = 0;
    virtual HRESULT get_Rate(double* rate) = 0;
    virtual HRESULT GetChase(LONG* enabled, LONG* offset, HEVENT* event) = 0;
    virtual HRESULT SetChase(LONG enable, LONG offset, HEVENT event) = 0;
    virtual HRESULT GetBump(LONG* speed, LONG* duration) = 0;
    virtual HRESULT SetBump(LONG speed, LONG duration) = 0;
    virtual HRESULT get_AntiClogControl(LONG* enabled) = 0;
    virtual HRESULT put_AntiClogControl(LONG enable) = 0;
    virtual HRESULT GetEditPropertySet(LONG editId, LONG* state) = 0;
    // Takes a pointer where the getter takes a value, because the call can give back the id of a
    // newly made property set.
    virtual HRESULT SetEditPropertySet(LONG* editId, LONG state) = 0;
    virtual HRESULT GetEditProperty(LONG editId, LONG parameter, LONG* value) = 0;
    virtual HRESULT SetEditProperty(LONG editId, LONG parameter, LONG value) = 0;
    virtual HRESULT get_EditStart(LONG* value) = 0;
    virtual HRESULT put_EditStart(LONG value) = 0;
};
COM_INTERFACE_IDENTITY(IAMExtTransport, IUnknown, IID_IAMExtTransport)

struct IAMTimecodeReader : IUnknown {
    virtual HRESULT GetTCRMode(LONG parameter, LONG* value) = 0;
    virtual HRESULT SetTCRMode(LONG parameter, LONG value) = 0;
    virtual HRESULT put_VITCLine(LONG line) = 0;
    virtual HRESULT get_VITCLine(LONG* line) = 0;
    virtual HRESULT GetTimecode(PTIMECODE_SAMPLE timecode) = 0;
};
COM_INTERFACE_IDENTITY(IAMTimecodeReader, IUnknown, IID_IAMTimecodeReader)

// -------------------------------------------------- writers and multiplexers

#define AM_FILE_OVERWRITE 0x00000001

struct IFileSinkFilter : IUnknown {
    virtual HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* type) = 0;
    // The name in task memory (null when none is set); type may be null.
    virtual HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) = 0;
};
COM_INTERFACE_IDENTITY(IFileSinkFilter, IUnknown, IID_IFileSinkFilter)

struct IFileSinkFilter2 : IFileSinkFilter {
    // AM_FILE_OVERWRITE asks for a new file in place of the old one. FileSinkFilter stores the
    // flags for GetMode, but its file is made afresh with or without them.
    virtual HRESULT SetMode(DWORD flags) = 0;
    virtual HRESULT GetMode(DWORD* flags) = 0;
};
COM_INTERFACE_IDENTITY(IFileSinkFilter2, IFileSinkFilter, IID_IFileSinkFilter2)

struct IConfigAviMux : IUnknown {
    virtual HRESULT SetMasterStream(LONG stream) = 0;
    virtual HRESULT GetMasterStream(LONG* stream) = 0;
    virtual HRESULT SetOutputCompatibilityIndex(BOOL oldIndex) = 0;
    virtual HRESULT GetOutputCompatibilityIndex(BOOL* oldIndex) = 0;
};
COM_INTERFACE_IDENTITY(IConfigAviMux, IUnknown, IID_IConfigAviMux)

typedef enum _InterleavingMode : int {
    INTERLEAVE_NONE = 0,
    INTERLEAVE_CAPTURE = 1,
    INTERLEAVE_FULL = 2,
    INTERLEAVE_NONE_BUFFERED = 3,
} InterleavingMode;

struct IConfigInterleaving : IUnknown {
    virtual HRESULT put_Mode(InterleavingMode mode) = 0;
    virtual HRESULT get_Mode(InterleavingMode* mode) = 0;
    virtual HRESULT put_Interleaving(const REFERENCE_TIME* interleave, const REFERENCE_TIME* preroll) = 0;
    virtual HRESULT get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll) = 0;
};
COM_INTERFACE_IDENTITY(IConfigInterleaving, IUnknown, IID_IConfigInterleaving)

typedef enum tagVfwCompressDialogs : int {
    // Separate bits, though ShowDialog takes one per call. The two Query values show nothing and
    // only ask whether the dialog exists, so the result has to be compared with S_OK.
    VfwCompressDialog_Config = 0x1,
    VfwCompressDialog_About = 0x2,
    VfwCompressDialog_QueryConfig = 0x4,
    VfwCompressDialog_QueryAbout = 0x8,
} VfwCompressDialogs;

struct IAMVfwCompressDialogs : IUnknown {
    virtual HRESULT ShowDialog(int dialog, HWND parent) = 0;
    // Called twice: with a null `state` it gives the size needed, then with a buffer of that size
    // the state itself. SetState takes the same bytes back and depends on the codec being the
    // same.
    virtual HRESULT GetState(LPVOID state, int* size) = 0;
    virtual HRESULT SetState(LPVOID state, int size) = 0;
    virtual HRESULT SendDriverMessage(int message, LONG param1, LONG param2) = 0;
};
COM_INTERFACE_IDENTITY(IAMVfwCompressDialogs, IUnknown, IID_IAMVfwCompressDialogs)

// -------------------------------------------------------------- video output

#define CK_NOCOLORKEY 0x0
#define CK_INDEX 0x1
#define CK_RGB 0x2

typedef struct tagCOLORKEY {
    // A set of CK_ bits that decides which fields count: PaletteIndex with CK_INDEX, the two
    // colors with CK_RGB. The colors are the ends of a range, so a single key color has both
    // equal.
    DWORD KeyType;
    DWORD PaletteIndex;
    COLORREF LowColorValue;
    COLORREF HighColorValue;
} COLORKEY;

struct IOverlay : IUnknown {
    virtual HRESULT GetPalette(DWORD* colors, struct tagPALETTEENTRY** palette) = 0;
    virtual HRESULT SetPalette(DWORD colors, struct tagPALETTEENTRY* palette) = 0;
    virtual HRESULT GetDefaultColorKey(COLORKEY* key) = 0;
    virtual HRESULT GetColorKey(COLORKEY* key) = 0;
    virtual HRESULT SetColorKey(COLORKEY* key) = 0;
    virtual HRESULT GetWindowHandle(HWND* window) = 0;
    virtual HRESULT GetClipList(RECT* source, RECT* destination, struct _RGNDATA** region) = 0;
    virtual HRESULT GetVideoPosition(RECT* source, RECT* destination) = 0;
    // The link is ended by Unadvise, which takes no cookie, so an overlay serves one notification
    // interface at a time.
    virtual HRESULT Advise(IOverlayNotify* notify, DWORD interests) = 0;
    virtual HRESULT Unadvise() = 0;
};
COM_INTERFACE_IDENTITY(IOverlay, IUnknown, IID_IOverlay)

typedef enum _VMR_ASPECT_RATIO_MODE : int { VMR_ARMODE_NONE = 0, VMR_ARMODE_LETTER_BOX = 1 } VMR_ASPECT_RATIO_MODE;

struct IVMRAspectRatioControl : IUnknown {
    virtual HRESULT GetAspectRatioMode(LPDWORD mode) = 0;
    // Takes a DWORD and not the enumeration, so values other than the two modes can arrive and the
    // implementation has to check for them.
    virtual HRESULT SetAspectRatioMode(DWORD mode) = 0;
};
COM_INTERFACE_IDENTITY(IVMRAspectRatioControl, IUnknown, IID_IVMRAspectRatioControl)
