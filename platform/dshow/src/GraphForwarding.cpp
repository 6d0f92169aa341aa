// What the graph manager passes on to its filters: the video window and the
// video and sound of the renderers, and seeking.
#include "FilterGraph.h"
#include "uuids.h"

namespace platform::dshow {

// Passes calls on the graph to the first member filter that offers the interface asked for.
// FirstWith finds that filter under m_lock and returns it with a reference; the call itself then
// runs after the lock is released. Window, video and audio methods are generated by a macro over
// Forward and fail with E_NOINTERFACE when there is no such filter. Seeking methods go through
// ForwardSeeking, which reports E_NOTIMPL instead, while time formats, conversion and the current
// position are answered by the graph itself.
template <typename Interface>
com::Ref<Interface> FilterGraph::FirstWith() const
{
    // Keeps the list from changing during the walk. It is released on return, so a slow call into
    // the filter later does not block other users of the list.
    std::lock_guard lock(m_lock);
    for (const Member& member : m_members) {
        com::Ref<Interface> found;
        // IID_PPV_ARGS derives the IID from the pointer type, so the interface asked for and the
        // type of found cannot drift apart. The reference that QueryInterface adds passes to the
        // caller with found.
        if (SUCCEEDED(member.filter->QueryInterface(IID_PPV_ARGS(found.Put())))) return found;
    }
    // An empty reference means that no member offers the interface, or that there are no members;
    // Forward and ForwardSeeking test for it.
    return {};
}

template <typename Interface, typename Call>
HRESULT FilterGraph::Forward(Call call) const
{
    // This local reference keeps the filter alive until the call returns, even if another thread
    // removes it from the graph meanwhile.
    com::Ref<Interface> target = FirstWith<Interface>();
    return target ? call(target.Get()) : E_NOINTERFACE;
}

// One forwarding method: FORWARD(IVideoWindow, put_Owner, (OAHWND owner), (owner)).
#define FORWARD(Interface, Method, Parameters, Arguments)                                   \
    HRESULT FilterGraph::Method Parameters                                                  \
    {                                                                                       \
        return Forward<Interface>([&](Interface* target) { return target->Method Arguments; }); \
    }

// Parameters and Arguments bring their own parentheses, which keeps their commas inside one macro
// argument. With () for both, SetDefaultSourcePosition becomes a method without parameters that
// calls target->SetDefaultSourcePosition (). Keep the two lists in the same order: left, top,
// width and height are all LONG, so a swap would still compile.
FORWARD(IVideoWindow, put_Caption, (BSTR caption), (caption))
FORWARD(IVideoWindow, get_Caption, (BSTR * caption), (caption))
FORWARD(IVideoWindow, put_WindowStyle, (LONG style), (style))
FORWARD(IVideoWindow, get_WindowStyle, (LONG * style), (style))
FORWARD(IVideoWindow, put_WindowStyleEx, (LONG style), (style))
FORWARD(IVideoWindow, get_WindowStyleEx, (LONG * style), (style))
FORWARD(IVideoWindow, put_AutoShow, (LONG autoShow), (autoShow))
FORWARD(IVideoWindow, get_AutoShow, (LONG * autoShow), (autoShow))
FORWARD(IVideoWindow, put_WindowState, (LONG state), (state))
FORWARD(IVideoWindow, get_WindowState, (LONG * state), (state))
FORWARD(IVideoWindow, put_BackgroundPalette, (LONG palette), (palette))
FORWARD(IVideoWindow, get_BackgroundPalette, (LONG * palette), (palette))
FORWARD(IVideoWindow, put_Visible, (LONG visible), (visible))
FORWARD(IVideoWindow, get_Visible, (LONG * visible), (visible))
FORWARD(IVideoWindow, put_Left, (LONG left), (left))
FORWARD(IVideoWindow, get_Left, (LONG * left), (left))
FORWARD(IVideoWindow, put_Width, (LONG width), (width))
FORWARD(IVideoWindow, get_Width, (LONG * width), (width))
FORWARD(IVideoWindow, put_Top, (LONG top), (top))
FORWARD(IVideoWindow, get_Top, (LONG * top), (top))
FORWARD(IVideoWindow, put_Height, (LONG height), (height))
FORWARD(IVideoWindow, get_Height, (LONG * height), (height))
FORWARD(IVideoWindow, put_Owner, (OAHWND owner), (owner))
FORWARD(IVideoWindow, get_Owner, (OAHWND * owner), (owner))
FORWARD(IVideoWindow, put_MessageDrain, (OAHWND drain), (drain))
FORWARD(IVideoWindow, get_MessageDrain, (OAHWND * drain), (drain))
FORWARD(IVideoWindow, get_BorderColor, (LONG * color), (color))
FORWARD(IVideoWindow, put_BorderColor, (LONG color), (color))
FORWARD(IVideoWindow, get_FullScreenMode, (LONG * mode), (mode))
FORWARD(IVideoWindow, put_FullScreenMode, (LONG mode), (mode))
FORWARD(IVideoWindow, SetWindowForeground, (LONG focus), (focus))
FORWARD(IVideoWindow, NotifyOwnerMessage, (OAHWND window, LONG message, LONG_PTR wParam, LONG_PTR lParam),
        (window, message, wParam, lParam))
FORWARD(IVideoWindow, SetWindowPosition, (LONG left, LONG top, LONG width, LONG height), (left, top, width, height))
FORWARD(IVideoWindow, GetWindowPosition, (LONG * left, LONG* top, LONG* width, LONG* height),
        (left, top, width, height))
FORWARD(IVideoWindow, GetMinIdealImageSize, (LONG * width, LONG* height), (width, height))
FORWARD(IVideoWindow, GetMaxIdealImageSize, (LONG * width, LONG* height), (width, height))
FORWARD(IVideoWindow, GetRestorePosition, (LONG * left, LONG* top, LONG* width, LONG* height),
        (left, top, width, height))
FORWARD(IVideoWindow, HideCursor, (LONG hide), (hide))
FORWARD(IVideoWindow, IsCursorHidden, (LONG * hidden), (hidden))

FORWARD(IBasicVideo, get_AvgTimePerFrame, (REFTIME * time), (time))
FORWARD(IBasicVideo, get_BitRate, (LONG * rate), (rate))
FORWARD(IBasicVideo, get_BitErrorRate, (LONG * rate), (rate))
FORWARD(IBasicVideo, get_VideoWidth, (LONG * width), (width))
FORWARD(IBasicVideo, get_VideoHeight, (LONG * height), (height))
FORWARD(IBasicVideo, put_SourceLeft, (LONG value), (value))
FORWARD(IBasicVideo, get_SourceLeft, (LONG * value), (value))
FORWARD(IBasicVideo, put_SourceWidth, (LONG value), (value))
FORWARD(IBasicVideo, get_SourceWidth, (LONG * value), (value))
FORWARD(IBasicVideo, put_SourceTop, (LONG value), (value))
FORWARD(IBasicVideo, get_SourceTop, (LONG * value), (value))
FORWARD(IBasicVideo, put_SourceHeight, (LONG value), (value))
FORWARD(IBasicVideo, get_SourceHeight, (LONG * value), (value))
FORWARD(IBasicVideo, put_DestinationLeft, (LONG value), (value))
FORWARD(IBasicVideo, get_DestinationLeft, (LONG * value), (value))
FORWARD(IBasicVideo, put_DestinationWidth, (LONG value), (value))
FORWARD(IBasicVideo, get_DestinationWidth, (LONG * value), (value))
FORWARD(IBasicVideo, put_DestinationTop, (LONG value), (value))
FORWARD(IBasicVideo, get_DestinationTop, (LONG * value), (value))
FORWARD(IBasicVideo, put_DestinationHeight, (LONG value), (value))
FORWARD(IBasicVideo, get_DestinationHeight, (LONG * value), (value))
FORWARD(IBasicVideo, SetSourcePosition, (LONG left, LONG top, LONG width, LONG height), (left, top, width, height))
FORWARD(IBasicVideo, GetSourcePosition, (LONG * left, LONG* top, LONG* width, LONG* height),
        (left, top, width, height))
FORWARD(IBasicVideo, SetDefaultSourcePosition, (), ())
FORWARD(IBasicVideo, SetDestinationPosition, (LONG left, LONG top, LONG width, LONG height),
        (left, top, width, height))
FORWARD(IBasicVideo, GetDestinationPosition, (LONG * left, LONG* top, LONG* width, LONG* height),
        (left, top, width, height))
FORWARD(IBasicVideo, SetDefaultDestinationPosition, (), ())
FORWARD(IBasicVideo, GetVideoSize, (LONG * width, LONG* height), (width, height))
FORWARD(IBasicVideo, GetVideoPaletteEntries, (LONG start, LONG count, LONG* retrieved, LONG* palette),
        (start, count, retrieved, palette))
FORWARD(IBasicVideo, GetCurrentImage, (LONG * bufferSize, LONG* image), (bufferSize, image))
FORWARD(IBasicVideo, IsUsingDefaultSource, (), ())
FORWARD(IBasicVideo, IsUsingDefaultDestination, (), ())

FORWARD(IBasicAudio, put_Volume, (LONG volume), (volume))
FORWARD(IBasicAudio, get_Volume, (LONG * volume), (volume))
FORWARD(IBasicAudio, put_Balance, (LONG balance), (balance))
FORWARD(IBasicAudio, get_Balance, (LONG * balance), (balance))

#undef FORWARD

// Seeking goes to the first filter that seeks; the graph itself keeps time
// only in TIME_FORMAT_MEDIA_TIME and knows where its stream is.
template <typename Call>
static HRESULT ForwardSeeking(const com::Ref<IMediaSeeking>& target, Call call)
{
    // E_NOTIMPL tells the caller that this graph cannot seek. Window and sound calls give
    // E_NOINTERFACE in the same situation, so the two helpers are not interchangeable.
    return target ? call(target.Get()) : E_NOTIMPL;
}

// Succeeds for any valid pointer, even in an empty graph, because the graph can report its current
// position without help from a filter.
HRESULT FilterGraph::GetCapabilities(DWORD* capabilities)
{
    if (!capabilities) return E_POINTER;
    *capabilities = AM_SEEKING_CanGetCurrentPos;
    if (com::Ref<IMediaSeeking> target = FirstWith<IMediaSeeking>()) {
        DWORD theirs = 0;
        // The filter's flags are added to the graph's own and never take CanGetCurrentPos away. If
        // the filter fails, its flags are left out and the call still succeeds.
        if (SUCCEEDED(target->GetCapabilities(&theirs))) *capabilities |= theirs;
    }
    return S_OK;
}

// Narrows the caller's flags to those on offer and tells by the result how many were left. If only
// CanGetCurrentPos is offered, asking for it together with CanGetDuration leaves the first and
// returns S_FALSE; asking for CanGetDuration alone leaves 0 and returns E_FAIL.
HRESULT FilterGraph::CheckCapabilities(DWORD* capabilities)
{
    if (!capabilities) return E_POINTER;
    DWORD offered = 0;
    GetCapabilities(&offered);
    // Saved before the mask overwrites the caller's value, since the comparison needs the original
    // request.
    DWORD wanted = *capabilities;
    *capabilities &= offered;
    // Has to come before the test for zero: a request for no flags matches here and returns S_OK,
    // not E_FAIL.
    if (*capabilities == wanted) return S_OK;
    return *capabilities ? S_FALSE : E_FAIL;
}

HRESULT FilterGraph::IsFormatSupported(const GUID* format)
{
    if (!format) return E_POINTER;
    // S_FALSE also counts as success, so a caller has to compare with S_OK and not use SUCCEEDED.
    return IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME) ? S_OK : S_FALSE;
}

HRESULT FilterGraph::QueryPreferredFormat(GUID* format) { return GetTimeFormat(format); }

HRESULT FilterGraph::GetTimeFormat(GUID* format)
{
    if (!format) return E_POINTER;
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

// Media time is the one format supported and also the one in use, so both questions have the same
// answer. A second format would need them separated.
HRESULT FilterGraph::IsUsingTimeFormat(const GUID* format) { return IsFormatSupported(format); }

// Accepts media time and stores nothing, as there is no other format to switch to. Any other
// format is a real failure here, not the S_FALSE that IsFormatSupported gives.
HRESULT FilterGraph::SetTimeFormat(const GUID* format)
{
    if (!format) return E_POINTER;
    return IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME) ? S_OK : E_INVALIDARG;
}

HRESULT FilterGraph::GetDuration(LONGLONG* duration)
{
    // The temporary reference from FirstWith lives until the end of the whole return statement, so
    // the filter outlasts the call. Capturing by reference is fine because the lambda runs before
    // this method returns.
    return ForwardSeeking(FirstWith<IMediaSeeking>(), [&](IMediaSeeking* target) { return target->GetDuration(duration); });
}

HRESULT FilterGraph::GetStopPosition(LONGLONG* stop)
{
    return ForwardSeeking(FirstWith<IMediaSeeking>(), [&](IMediaSeeking* target) { return target->GetStopPosition(stop); });
}

// Answered from the graph's own stream time, so it works without a filter that seeks. The value is
// in units of 100 ns: 25000000 means 2.5 seconds.
HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current)
{
    if (!current) return E_POINTER;
    // Keeps a state change from happening halfway through the calculation, which could otherwise
    // mix old and new timing values.
    std::lock_guard pump(m_pumpLock);
    *current = StreamTime();
    return S_OK;
}

// Converts only from media time to media time, so the value comes out as it went in: 10000000
// stays 10000000. With any other format the result is E_NOTIMPL and the target is left untouched.
HRESULT FilterGraph::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                       const GUID* sourceFormat)
{
    if (!target) return E_POINTER;
    // A null format stands for the current one, which in this graph is media time.
    auto mediaTime = [](const GUID* format) { return !format || IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME); };
    if (!mediaTime(targetFormat) || !mediaTime(sourceFormat)) return E_NOTIMPL;
    *target = source;
    return S_OK;
}

HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags)
{
    return ForwardSeeking(FirstWith<IMediaSeeking>(), [&](IMediaSeeking* target) {
        // The pointers go through as they are, so a filter that is asked to return the resulting
        // times writes them straight into the caller's variables.
        return target->SetPositions(current, currentFlags, stop, stopFlags);
    });
}

// Here the current position is the filter's own figure, while GetCurrentPosition computes it from
// the graph's stream time. The two need not be equal.
HRESULT FilterGraph::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    return ForwardSeeking(FirstWith<IMediaSeeking>(),
                          [&](IMediaSeeking* target) { return target->GetPositions(current, stop); });
}

HRESULT FilterGraph::GetAvailable(LONGLONG* earliest, LONGLONG* latest)
{
    return ForwardSeeking(FirstWith<IMediaSeeking>(),
                          [&](IMediaSeeking* target) { return target->GetAvailable(earliest, latest); });
}

// The rate goes to the filter alone; the graph keeps no copy, and GetRate asks the filter again.
HRESULT FilterGraph::SetRate(double rate)
{
    return ForwardSeeking(FirstWith<IMediaSeeking>(), [&](IMediaSeeking* target) { return target->SetRate(rate); });
}

HRESULT FilterGraph::GetRate(double* rate)
{
    return ForwardSeeking(FirstWith<IMediaSeeking>(), [&](IMediaSeeking* target) { return target->GetRate(rate); });
}

HRESULT FilterGraph::GetPreroll(LONGLONG* preroll)
{
    return ForwardSeeking(FirstWith<IMediaSeeking>(),
                          [&](IMediaSeeking* target) { return target->GetPreroll(preroll); });
}

}  // namespace platform::dshow
