// The stock video renderer (CLSID_VideoRenderer, "Video Renderer"), and the
// base of the mixing renderer: one video input, the video window's settings
// through IVideoWindow, and the frames that reached the screen.
//
// The video window is a set of settings (owner, message drain, style,
// position, visibility ...) that callers place and read back, and that
// becomes visible when the graph pauses or runs while AutoShow is on. While
// it is visible and has an owner, every frame is drawn into the owner's
// client area at the window's position (RGB32, RGB24 and YUY2 frames).
// Every frame is counted and the last one kept.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "control.h"
#include "platform/dshow/Filter.h"

namespace platform::dshow {

class VideoRenderer : public Implements<Filter, IVideoWindow> {
public:
    VideoRenderer();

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

    uint64_t FramesShown() const;
    std::vector<BYTE> LastFrame() const;

protected:
    // A renderer of another class, whose input pin the subclass adds.
    VideoRenderer(REFCLSID clsid, std::string className);

    HRESULT OnReceive(Pin& input, IMediaSample* sample) override;
    HRESULT OnPause() override;

    // What an input pin of a video renderer accepts: any video.
    static std::vector<MediaType> VideoInput();

private:
    HRESULT Put(LONG& field, LONG value);
    HRESULT Get(const LONG& field, LONG* value) const;

    mutable std::mutex m_mutex;
    std::u16string m_caption = u"ActiveMovie Window";
    LONG m_style;
    LONG m_styleEx = 0;
    LONG m_autoShow = OATRUE;
    LONG m_windowState = 0;
    LONG m_backgroundPalette = OAFALSE;
    LONG m_visible = OAFALSE;
    LONG m_left = 0;
    LONG m_top = 0;
    LONG m_width = 240;
    LONG m_height = 180;
    OAHWND m_owner = 0;
    OAHWND m_drain = 0;
    LONG m_borderColor = 0;
    LONG m_cursorHidden = OAFALSE;
    uint64_t m_frames = 0;
    std::vector<BYTE> m_lastFrame;
};

}  // namespace platform::dshow
