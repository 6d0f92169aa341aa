// The filter graph manager (CLSID_FilterGraph). What it promises is told in
// platform/dshow/Graphs.h.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "EventQueue.h"
#include "Streamer.h"
#include "control.h"
#include "platform/com.h"
#include "platform/dshow/CallLog.h"
#include "strmif.h"

namespace platform::dshow {

// Holds the filters of a graph by reference and answers for them through many interfaces on one
// COM object. Calls on the video window, picture and sound look through m_members for the first
// filter that offers the interface and hand the call to it, so such a filter has to be in the
// graph first. Seeking is split: the graph answers for the time format and the current position,
// and a filter answers for the rest. Two recursive locks guard the shared state: m_lock is taken
// to walk m_members, and m_pumpLock is held for state changes and for reading the stream position.
class FilterGraph final : public com::Object<IFilterGraph2, IMediaControl, IMediaEventEx, IMediaEventSink,
                                             IMediaFilter, IMediaSeeking, IAMGraphStreams, IVideoWindow,
                                             IBasicVideo, IBasicAudio> {
public:
    FilterGraph();
    ~FilterGraph() override;

    // Hands out a reference into this object, not a copy, so the caller has to keep the graph
    // alive for as long as it uses the log.
    CallLog& Log() { return m_log; }

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(IEnumFilters** filters) override;
    HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
    HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override;
    HRESULT Reconnect(IPin* pin) override;
    HRESULT Disconnect(IPin* pin) override;
    HRESULT SetDefaultSyncSource() override;
    // IGraphBuilder
    HRESULT Connect(IPin* output, IPin* input) override;
    HRESULT Render(IPin* output) override;
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
    HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) override;
    HRESULT SetLogFile(DWORD_PTR file) override;
    HRESULT Abort() override;
    HRESULT ShouldOperationContinue() override;
    // IFilterGraph2
    HRESULT AddSourceFilterForMoniker(IMoniker* moniker, IBindCtx* context, LPCWSTR filterName,
                                      IBaseFilter** filter) override;
    HRESULT ReconnectEx(IPin* pin, const AM_MEDIA_TYPE* type) override;
    HRESULT RenderEx(IPin* output, DWORD flags, DWORD* context) override;

    // IMediaControl (Pause and Stop also serve IMediaFilter)
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG milliseconds, OAFilterState* state) override;
    // Overloads the two-argument RenderFile of IGraphBuilder. BSTR and LPCWSTR are both plain
    // character pointers, so it is the number of arguments that tells the two calls apart.
    HRESULT RenderFile(BSTR file) override;
    // Gives back an IDispatch, where the three-argument overload from IGraphBuilder gives an
    // IBaseFilter; a caller of this one has to query for the filter interface.
    HRESULT AddSourceFilter(BSTR file, IDispatch** filter) override;
    HRESULT get_FilterCollection(IDispatch** collection) override;
    HRESULT get_RegFilterCollection(IDispatch** collection) override;
    HRESULT StopWhenReady() override;

    // IMediaFilter
    HRESULT GetClassID(CLSID* clsid) override;
    // Run differs between IMediaControl and IMediaFilter by its start time, so it needs two
    // overrides. Pause and Stop have the same signature in both interfaces, so one body serves
    // both and cannot tell which interface the call came through.
    HRESULT Run(REFERENCE_TIME start) override;
    // The same question as the GetState of IMediaControl, with other types: here the state is the
    // FILTER_STATE enum, there it is an OAFilterState, which is a LONG. The type of the state
    // pointer picks the overload.
    HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;

    // IMediaEvent, IMediaEventEx, IMediaEventSink
    HRESULT GetEventHandle(OAEVENT* event) override;
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds) override;
    HRESULT WaitForCompletion(LONG milliseconds, LONG* code) override;
    HRESULT CancelDefaultHandling(LONG code) override;
    HRESULT RestoreDefaultHandling(LONG code) override;
    // Pairs with GetEvent: each event taken from there is given back here with the same code and
    // both parameters, because some events carry a BSTR or an interface pointer that has to be
    // released.
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override;
    HRESULT SetNotifyFlags(LONG flags) override;
    HRESULT GetNotifyFlags(LONG* flags) override;
    HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;

    // IMediaSeeking
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID* format) override;
    HRESULT SetTimeFormat(const GUID* format) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(LONGLONG* preroll) override;

    // IAMGraphStreams
    HRESULT FindUpstreamInterface(IPin* pin, REFIID iid, void** object, DWORD flags) override;
    HRESULT SyncUsingStreamOffset(BOOL useStreamOffset) override;
    HRESULT SetMaxGraphLatency(REFERENCE_TIME maxLatency) override;

    // IVideoWindow
    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_Caption(BSTR* caption) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT get_WindowStyle(LONG* style) override;
    HRESULT put_WindowStyleEx(LONG style) override;
    HRESULT get_WindowStyleEx(LONG* style) override;
    HRESULT put_AutoShow(LONG autoShow) override;
    HRESULT get_AutoShow(LONG* autoShow) override;
    HRESULT put_WindowState(LONG state) override;
    HRESULT get_WindowState(LONG* state) override;
    HRESULT put_BackgroundPalette(LONG palette) override;
    HRESULT get_BackgroundPalette(LONG* palette) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG* visible) override;
    HRESULT put_Left(LONG left) override;
    HRESULT get_Left(LONG* left) override;
    HRESULT put_Width(LONG width) override;
    HRESULT get_Width(LONG* width) override;
    HRESULT put_Top(LONG top) override;
    HRESULT get_Top(LONG* top) override;
    HRESULT put_Height(LONG height) override;
    HRESULT get_Height(LONG* height) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND* owner) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT get_MessageDrain(OAHWND* drain) override;
    HRESULT get_BorderColor(LONG* color) override;
    HRESULT put_BorderColor(LONG color) override;
    HRESULT get_FullScreenMode(LONG* mode) override;
    HRESULT put_FullScreenMode(LONG mode) override;
    HRESULT SetWindowForeground(LONG focus) override;
    HRESULT NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT GetMinIdealImageSize(LONG* width, LONG* height) override;
    HRESULT GetMaxIdealImageSize(LONG* width, LONG* height) override;
    HRESULT GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT HideCursor(LONG hide) override;
    HRESULT IsCursorHidden(LONG* hidden) override;

    // IBasicVideo
    HRESULT get_AvgTimePerFrame(REFTIME* time) override;
    HRESULT get_BitRate(LONG* rate) override;
    HRESULT get_BitErrorRate(LONG* rate) override;
    HRESULT get_VideoWidth(LONG* width) override;
    HRESULT get_VideoHeight(LONG* height) override;
    HRESULT put_SourceLeft(LONG value) override;
    HRESULT get_SourceLeft(LONG* value) override;
    HRESULT put_SourceWidth(LONG value) override;
    HRESULT get_SourceWidth(LONG* value) override;
    HRESULT put_SourceTop(LONG value) override;
    HRESULT get_SourceTop(LONG* value) override;
    HRESULT put_SourceHeight(LONG value) override;
    HRESULT get_SourceHeight(LONG* value) override;
    HRESULT put_DestinationLeft(LONG value) override;
    HRESULT get_DestinationLeft(LONG* value) override;
    HRESULT put_DestinationWidth(LONG value) override;
    HRESULT get_DestinationWidth(LONG* value) override;
    HRESULT put_DestinationTop(LONG value) override;
    HRESULT get_DestinationTop(LONG* value) override;
    HRESULT put_DestinationHeight(LONG value) override;
    HRESULT get_DestinationHeight(LONG* value) override;
    HRESULT SetSourcePosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetSourcePosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT SetDefaultSourcePosition() override;
    HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetDestinationPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT SetDefaultDestinationPosition() override;
    HRESULT GetVideoSize(LONG* width, LONG* height) override;
    HRESULT GetVideoPaletteEntries(LONG start, LONG count, LONG* retrieved, LONG* palette) override;
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override;
    // The answer is the HRESULT itself, S_OK for yes and S_FALSE for no. Both pass SUCCEEDED, so
    // compare with S_OK; without a video filter the result is the failure E_NOINTERFACE.
    HRESULT IsUsingDefaultSource() override;
    HRESULT IsUsingDefaultDestination() override;

    // IBasicAudio
    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG* volume) override;
    HRESULT put_Balance(LONG balance) override;
    HRESULT get_Balance(LONG* balance) override;

private:
    struct Member {
        // The entry has its own reference, so the filter stays alive while it is listed, even
        // after the application has released its pointer.
        com::Ref<IBaseFilter> filter;
        std::u16string name;
    };

    // The first member filter that has `Interface`, with a reference.
    template <typename Interface>
    com::Ref<Interface> FirstWith() const;
    // Both templates are defined in GraphForwarding.cpp. Another source file that uses them would
    // fail to link unless the definitions move here or the needed types are instantiated
    // explicitly there.
    template <typename Interface, typename Call>
    HRESULT Forward(Call call) const;

    bool Holds(IBaseFilter* filter) const;
    std::string PinText(IPin* pin) const;
    HRESULT CheckPinInGraph(IPin* pin) const;
    // Filters in the order state changes reach them: renderers first.
    std::vector<com::Ref<IBaseFilter>> DownstreamFirst() const;
    HRESULT ChangeState(FILTER_STATE target);
    void StopAll(const std::vector<com::Ref<IBaseFilter>>& filters);
    // The caller takes m_pumpLock first, as GetCurrentPosition does. This method is const and that
    // lock is not mutable, so it cannot take the lock itself.
    REFERENCE_TIME StreamTime() const;
    void Pump();
    void DeviceChanged(const std::string& devicePath, bool present);
    void LeaveAll();

    // Mutable because const lookups such as FirstWith take it. Recursive because FirstWith calls
    // QueryInterface on filters while holding it, and a filter that calls back into the graph on
    // the same thread would otherwise deadlock.
    mutable std::recursive_mutex m_lock;
    // The order matters: FirstWith takes the first match, so with two filters that offer
    // IBasicAudio the earlier entry gets the volume calls.
    std::vector<Member> m_members;
    com::Ref<IReferenceClock> m_clock;
    bool m_clockChosen = false;

    // Held while the graph changes state and while sources produce.
    std::recursive_mutex m_pumpLock;
    bool m_pumping = false;
    // Being atomic covers a read of this one value. Code that needs it to agree with m_streamBase
    // and m_runTick has to hold m_pumpLock as well.
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    REFERENCE_TIME m_streamBase = 0;
    uint64_t m_runTick = 0;
    std::vector<com::Ref<IBaseFilter>> m_streaming;
    // Fields are destroyed in reverse order, so m_log and m_events are gone before this one, while
    // m_streaming, both locks and m_members outlive it. Moving fields around changes what its
    // destructor can still reach.
    Streamer m_streamer;

    EventQueue m_events;
    CallLog m_log;
    uint64_t m_deviceListener = 0;
    // BOOL is an int, so a caller may pass a nonzero value other than TRUE. Test it for nonzero
    // and do not compare it with TRUE.
    BOOL m_syncUsingStreamOffset = FALSE;
    // In units of 100 ns, so 5000000 is half a second.
    REFERENCE_TIME m_maxLatency = 0;
};

}  // namespace platform::dshow
