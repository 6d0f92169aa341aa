#include "platform/dshow/filters/VideoRenderer.h"

#include "FramePresenter.h"

#include "oleauto.h"
#include "uuids.h"
#include "winuser.h"

namespace platform::dshow {
namespace {

// A window of its own until an owner takes it in.
constexpr LONG kOwnWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

const com::ClassRegistrar s_videoRenderer{
    {.clsid = CLSID_VideoRenderer, .name = "Video Renderer", .create = com::CreateInstance<VideoRenderer>}};

}  // namespace

VideoRenderer::VideoRenderer() : VideoRenderer(CLSID_VideoRenderer, "Video Renderer")
{
    AddInput("Input", VideoInput());
}

VideoRenderer::VideoRenderer(REFCLSID clsid, std::string className)
    : Implements(clsid, std::move(className)), m_style(kOwnWindowStyle)
{
}

std::vector<MediaType> VideoRenderer::VideoInput() { return {MediaType(MEDIATYPE_Video, GUID_NULL, GUID_NULL)}; }

HRESULT VideoRenderer::Put(LONG& field, LONG value)
{
    std::lock_guard lock(m_mutex);
    field = value;
    return S_OK;
}

HRESULT VideoRenderer::Get(const LONG& field, LONG* value) const
{
    if (!value) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *value = field;
    return S_OK;
}

HRESULT VideoRenderer::put_Caption(BSTR caption)
{
    std::lock_guard lock(m_mutex);
    m_caption = caption ? std::u16string(caption) : std::u16string();
    return S_OK;
}

HRESULT VideoRenderer::get_Caption(BSTR* caption)
{
    if (!caption) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *caption = SysAllocString(m_caption.c_str());
    return *caption ? S_OK : E_OUTOFMEMORY;
}

HRESULT VideoRenderer::put_WindowStyle(LONG style) { return Put(m_style, style); }
HRESULT VideoRenderer::get_WindowStyle(LONG* style) { return Get(m_style, style); }
HRESULT VideoRenderer::put_WindowStyleEx(LONG style) { return Put(m_styleEx, style); }
HRESULT VideoRenderer::get_WindowStyleEx(LONG* style) { return Get(m_styleEx, style); }
HRESULT VideoRenderer::put_AutoShow(LONG autoShow) { return Put(m_autoShow, autoShow); }
HRESULT VideoRenderer::get_AutoShow(LONG* autoShow) { return Get(m_autoShow, autoShow); }
HRESULT VideoRenderer::put_WindowState(LONG state) { return Put(m_windowState, state); }
HRESULT VideoRenderer::get_WindowState(LONG* state) { return Get(m_windowState, state); }
HRESULT VideoRenderer::put_BackgroundPalette(LONG palette) { return Put(m_backgroundPalette, palette); }
HRESULT VideoRenderer::get_BackgroundPalette(LONG* palette) { return Get(m_backgroundPalette, palette); }
HRESULT VideoRenderer::put_Visible(LONG visible) { return Put(m_visible, visible ? OATRUE : OAFALSE); }
HRESULT VideoRenderer::get_Visible(LONG* visible) { return Get(m_visible, visible); }
HRESULT VideoRenderer::put_Left(LONG left) { return Put(m_left, left); }
HRESULT VideoRenderer::get_Left(LONG* left) { return Get(m_left, left); }
HRESULT VideoRenderer::put_Width(LONG width) { return width > 0 ? Put(m_width, width) : E_INVALIDARG; }
HRESULT VideoRenderer::get_Width(LONG* width) { return Get(m_width, width); }
HRESULT VideoRenderer::put_Top(LONG top) { return Put(m_top, top); }
HRESULT VideoRenderer::get_Top(LONG* top) { return Get(m_top, top); }
HRESULT VideoRenderer::put_Height(LONG height) { return height > 0 ? Put(m_height, height) : E_INVALIDARG; }
HRESULT VideoRenderer::get_Height(LONG* height) { return Get(m_height, height); }
HRESULT VideoRenderer::get_BorderColor(LONG* color) { return Get(m_borderColor, color); }
HRESULT VideoRenderer::put_BorderColor(LONG color) { return Put(m_borderColor, color); }
HRESULT VideoRenderer::HideCursor(LONG hide) { return Put(m_cursorHidden, hide ? OATRUE : OAFALSE); }
HRESULT VideoRenderer::IsCursorHidden(LONG* hidden) { return Get(m_cursorHidden, hidden); }

HRESULT VideoRenderer::put_Owner(OAHWND owner)
{
    std::lock_guard lock(m_mutex);
    m_owner = owner;
    return S_OK;
}

HRESULT VideoRenderer::get_Owner(OAHWND* owner)
{
    if (!owner) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *owner = m_owner;
    return S_OK;
}

HRESULT VideoRenderer::put_MessageDrain(OAHWND drain)
{
    std::lock_guard lock(m_mutex);
    m_drain = drain;
    return S_OK;
}

HRESULT VideoRenderer::get_MessageDrain(OAHWND* drain)
{
    if (!drain) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *drain = m_drain;
    return S_OK;
}

// There is no full-screen display to switch to.
HRESULT VideoRenderer::get_FullScreenMode(LONG* mode)
{
    if (!mode) return E_POINTER;
    *mode = OAFALSE;
    return S_OK;
}

HRESULT VideoRenderer::put_FullScreenMode(LONG mode) { return mode ? E_NOTIMPL : S_OK; }

HRESULT VideoRenderer::SetWindowForeground(LONG) { return S_OK; }

HRESULT VideoRenderer::NotifyOwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT VideoRenderer::SetWindowPosition(LONG left, LONG top, LONG width, LONG height)
{
    if (width <= 0 || height <= 0) return E_INVALIDARG;
    std::lock_guard lock(m_mutex);
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    return S_OK;
}

HRESULT VideoRenderer::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height)
{
    if (!left || !top || !width || !height) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *left = m_left;
    *top = m_top;
    *width = m_width;
    *height = m_height;
    return S_OK;
}

HRESULT VideoRenderer::GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height)
{
    return GetWindowPosition(left, top, width, height);
}

HRESULT VideoRenderer::GetMinIdealImageSize(LONG* width, LONG* height) { return E_NOTIMPL; }

HRESULT VideoRenderer::GetMaxIdealImageSize(LONG* width, LONG* height) { return E_NOTIMPL; }

uint64_t VideoRenderer::FramesShown() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<BYTE> VideoRenderer::LastFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_lastFrame;
}

HRESULT VideoRenderer::OnReceive(Pin& input, IMediaSample* sample)
{
    auto payload = PayloadOf(sample);
    HWND owner;
    RECT place;
    {
        std::lock_guard lock(m_mutex);
        ++m_frames;
        m_lastFrame.assign(payload.begin(), payload.end());
        owner = m_visible == OATRUE ? reinterpret_cast<HWND>(m_owner) : nullptr;
        place = {m_left, m_top, m_left + m_width, m_top + m_height};
    }
    // Drawn outside the lock: the owner's thread may be placing the video.
    if (owner) PresentFrame(owner, place, input.ConnectionType(), payload);
    return S_OK;
}

HRESULT VideoRenderer::OnPause()
{
    std::lock_guard lock(m_mutex);
    if (m_autoShow) m_visible = OATRUE;
    return S_OK;
}

}  // namespace platform::dshow
