// What the engine's tests share: a stand-in for the program's windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineWindows.h"
#include "TVManager.h"

// Stands in for the program's windows: a real window receives the posts,
// the other calls are counted.
class CRecordingWindows final : public IEngineWindows {
public:
    CRecordingWindows()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "EngineTestVideo";
        RegisterClassA(&windowClass);
        m_hVideo = CreateWindowExA(0, "EngineTestVideo", "video", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
        SetEngineWindows(this);
    }
    ~CRecordingWindows() override
    {
        SetEngineWindows(nullptr);
        DestroyWindow(m_hVideo);
        UnregisterClassA("EngineTestVideo", nullptr);
    }
    HWND GetVideoWindow() override { return m_hVideo; }
    void BeginChannelScan() override { m_nScanStarts++; }
    void MuteDuringSwitch() override { m_nMutes++; }
    void SetStartCompanion(BOOL) override {}
    int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT nType) override
    {
        m_boxes.push_back({hOwner, nTextId, nCaptionId, nType});
        return IDOK;
    }
    void ShowAutoCloseNotice(UINT nIconId, UINT nMessageId, int nSeconds) override
    {
        m_notices.push_back({nIconId, nMessageId, nSeconds});
    }
    void CloseMainWindow() override { m_nCloses++; }

    // {wParam, lParam} of every WM_GRAPH_NOTIFY waiting for the window.
    std::vector<std::pair<WPARAM, LPARAM>> TakeGraphPosts()
    {
        std::vector<std::pair<WPARAM, LPARAM>> posts;
        MSG msg;
        while (PeekMessageA(&msg, m_hVideo, WM_GRAPH_NOTIFY, WM_GRAPH_NOTIFY, PM_REMOVE))
            posts.emplace_back(msg.wParam, msg.lParam);
        return posts;
    }

    struct Notice {
        UINT icon, message;
        int seconds;
    };
    struct ShownBox {
        HWND owner;
        UINT text, caption, type;
    };
    HWND m_hVideo;
    int m_nScanStarts = 0;
    int m_nMutes = 0;
    int m_nCloses = 0;
    std::vector<Notice> m_notices;
    std::vector<ShownBox> m_boxes;
};

// The trace viewer: a window titled "DebugHelper " that keeps every line the
// engine traces, in order.
class CTraceRecorder final {
public:
    CTraceRecorder()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = "EngineTestTrace";
        RegisterClassA(&windowClass);
        m_hViewer = CreateWindowExA(0, "EngineTestTrace", "DebugHelper ", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
        Lines().clear();
    }
    ~CTraceRecorder()
    {
        DestroyWindow(m_hViewer);
        UnregisterClassA("EngineTestTrace", nullptr);
    }
    // The lines that begin with `prefix`.
    std::vector<std::string> Take(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : Lines())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETTEXT && lParam != 0) Lines().emplace_back(reinterpret_cast<const char*>(lParam));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND m_hViewer;
};
