#include "Trace.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kViewerTitle = "DebugHelper ";
constexpr const char* kFormatErrorText = "DebugHelper输出字符串格式错误!";

// Shared by the UI thread and the device library's workers; a stale handle
// is noticed by IsWindow on the next call.
std::atomic<HWND> g_traceViewer{nullptr};

HWND FindViewer()
{
    HWND viewer = g_traceViewer.load();
    if (!viewer || !IsWindow(viewer)) {
        viewer = FindWindowA(nullptr, kViewerTitle);
        g_traceViewer.store(viewer);
    }
    return viewer;
}

std::string FormatText(const char* format, va_list args)
{
    if (!format) return kFormatErrorText;
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) return kFormatErrorText;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    if (std::vsnprintf(text.data(), text.size(), format, args) < 0) return kFormatErrorText;
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

int TraceMessage(const char* format, ...)
{
    HWND viewer = FindViewer();
    if (!viewer) return 0;
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    SendMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return 1;
}
