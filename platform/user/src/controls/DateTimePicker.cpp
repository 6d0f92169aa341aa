// The date-time picker class: one SYSTEMTIME shown in fields, the date as
// "yyyy-MM-dd" (day, month and year fields) or, with DTS_TIMEFORMAT, the time
// of day as "HH:mm:ss"; a button on the right (a drop arrow for dates, two
// arrows for times and with DTS_UPDOWN). One field is current: a click
// chooses it, Left and Right move it, Up and Down step its value within the
// field's own range (a minute goes from 59 to 0 without touching the hour;
// a day stays inside its month), and typed digits replace it. Each change by
// the user tells the parent (DTN_DATETIMECHANGE). Setting a value that is no
// real date or time is refused.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr int kMargin = 2;
constexpr int kButtonWidth = 16;

struct Field {
    int start;   // characters into the text
    int length;
};

constexpr Field kDateFields[] = {{0, 4}, {5, 2}, {8, 2}};   // year, month, day
constexpr Field kTimeFields[] = {{0, 2}, {3, 2}, {6, 2}};   // hour, minute, second

struct Picker : ControlState {
    SYSTEMTIME value{2000, 1, 6, 1, 0, 0, 0, 0};
    bool none = false;
    int field = 0;
    int typed = -1;  // digits typed into the current field so far, or -1
};

bool IsTime(HWND window) { return (StyleOf(window) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// 0 for Sunday, as SYSTEMTIME counts.
WORD DayOfWeek(int year, int month, int day)
{
    constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return static_cast<WORD>((year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

bool IsValid(const SYSTEMTIME& time)
{
    return time.wYear >= 1601 && time.wYear <= 9999 && time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
           time.wDay <= DaysIn(time.wYear, time.wMonth) && time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 &&
           time.wMilliseconds < 1000;
}

std::string TextOf(HWND window, const Picker& picker)
{
    char text[32];
    const SYSTEMTIME& t = picker.value;
    if (IsTime(window))
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    else
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    return text;
}

const Field* FieldsOf(HWND window) { return IsTime(window) ? kTimeFields : kDateFields; }

WORD* FieldValue(HWND window, Picker& picker, int field)
{
    SYSTEMTIME& t = picker.value;
    WORD* const kTime[3] = {&t.wHour, &t.wMinute, &t.wSecond};
    WORD* const kDate[3] = {&t.wYear, &t.wMonth, &t.wDay};
    return IsTime(window) ? kTime[field] : kDate[field];
}

std::pair<int, int> FieldRange(HWND window, const Picker& picker, int field)
{
    if (IsTime(window)) return {0, field == 0 ? 23 : 59};
    switch (field) {
    case 0: return {1601, 9999};
    case 1: return {1, 12};
    default: return {1, DaysIn(picker.value.wYear, picker.value.wMonth)};
    }
}

void Changed(HWND window, Picker& picker)
{
    SYSTEMTIME& t = picker.value;
    t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
    t.wDayOfWeek = DayOfWeek(t.wYear, t.wMonth, t.wDay);
    InvalidateRect(window, nullptr, TRUE);
    NMDATETIMECHANGE change{};
    change.dwFlags = picker.none ? GDT_NONE : GDT_VALID;
    change.st = t;
    NotifyParent(window, change.nmhdr, DTN_DATETIMECHANGE);
}

void Step(HWND window, Picker& picker, int by)
{
    const auto [low, high] = FieldRange(window, picker, picker.field);
    WORD* value = FieldValue(window, picker, picker.field);
    const int span = high - low + 1;
    *value = static_cast<WORD>(low + ((*value - low + by) % span + span) % span);
    picker.typed = -1;
    Changed(window, picker);
}

void Type(HWND window, Picker& picker, int digit)
{
    const auto [low, high] = FieldRange(window, picker, picker.field);
    const int joined = picker.typed < 0 ? digit : picker.typed * 10 + digit;
    picker.typed = joined <= high ? joined : digit;
    if (picker.typed >= low && picker.typed <= high) {
        *FieldValue(window, picker, picker.field) = static_cast<WORD>(picker.typed);
        Changed(window, picker);
    }
    if (picker.typed * 10 > high) {  // no further digit fits: on to the next field
        picker.typed = -1;
        picker.field = std::min(picker.field + 1, 2);
    }
}

// The field whose text is nearest: fields meet halfway across the
// separator between them, measured in the picker's font, whose digits and
// separators differ in width.
int FieldAt(HWND window, const Picker& picker, int x)
{
    const std::string text = TextOf(window, picker);
    const Field* fields = FieldsOf(window);
    HDC dc = GetDC(window);
    HGDIOBJ old = picker.font ? SelectObject(dc, picker.font) : nullptr;
    auto widthOf = [&](int characters) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, text.c_str(), characters, &size);
        return static_cast<int>(size.cx);
    };
    int field = 0;
    for (; field < 2; ++field) {
        const int fieldEnd = widthOf(fields[field].start + fields[field].length);
        const int nextStart = widthOf(fields[field + 1].start);
        if (x - kMargin < (fieldEnd + nextStart) / 2) break;
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return field;
}

void DrawButton(HDC dc, RECT client, bool twoArrows)
{
    const RECT button{client.right - kButtonWidth, client.top + 1, client.right - 1, client.bottom - 1};
    FillWith(dc, button, COLOR_BTNFACE);
    FrameWith(dc, button, COLOR_BTNSHADOW);
    const int centre = (button.left + button.right) / 2;
    auto arrow = [&](int tipY, int direction) {  // a small triangle, pointing up (-1) or down (1)
        for (int row = 0; row < 3; ++row) {
            const int y = tipY - direction * row;
            FillWith(dc, RECT{centre - row, y, centre + row + 1, y + 1}, COLOR_BTNTEXT);
        }
    };
    const int middle = (button.top + button.bottom) / 2;
    if (twoArrows) {
        arrow(middle - 4, -1);
        arrow(middle + 3, 1);
    } else {
        arrow(middle + 1, 1);
    }
}

void Paint(HWND window, const Picker& picker)
{
    PaintScope paint(window);
    HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    HGDIOBJ old = BeginEditFace(window, dc, client, picker.font);
    const std::string text = TextOf(window, picker);
    RECT line{client.left + kMargin, client.top, client.right - kButtonWidth, client.bottom};
    constexpr UINT kFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, kFormat);
    if (GetFocus() == window) {
        const Field field = FieldsOf(window)[picker.field];
        SIZE before{}, width{};
        GetTextExtentPoint32A(dc, text.c_str(), field.start, &before);
        GetTextExtentPoint32A(dc, text.c_str() + field.start, field.length, &width);
        RECT mark{line.left + before.cx, client.top + 2, line.left + before.cx + width.cx, client.bottom - 2};
        FillWith(dc, mark, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawTextA(dc, text.c_str() + field.start, field.length, &mark, kFormat);
    }
    if (old) SelectObject(dc, old);
    DrawButton(dc, client, IsTime(window) || (StyleOf(window) & DTS_UPDOWN));
}

void OnButtonClick(HWND window, Picker& picker, POINT point)
{
    RECT client;
    GetClientRect(window, &client);
    SetFocus(window);
    if (point.x < client.right - kButtonWidth) {
        picker.field = FieldAt(window, picker, point.x);
        picker.typed = -1;
        InvalidateRect(window, nullptr, FALSE);
    } else if (IsTime(window) || (StyleOf(window) & DTS_UPDOWN)) {
        Step(window, picker, point.y < (client.top + client.bottom) / 2 ? 1 : -1);
    }
}

std::optional<LRESULT> Answer(HWND window, Picker& picker, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        GetLocalTime(&picker.value);
        picker.value.wMilliseconds = 0;
        return std::nullopt;
    case DTM_GETSYSTEMTIME: {
        auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (!time) return GDT_ERROR;
        if (picker.none) return GDT_NONE;
        *time = picker.value;
        return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
        if (wParam == GDT_NONE) {
            if (!(StyleOf(window) & DTS_SHOWNONE)) return FALSE;
            picker.none = true;
        } else {
            const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (wParam != GDT_VALID || !time || !IsValid(*time)) return FALSE;
            picker.value = *time;
            picker.value.wDayOfWeek = DayOfWeek(time->wYear, time->wMonth, time->wDay);
            picker.none = false;
        }
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: picker.field = std::max(picker.field - 1, 0); break;
        case VK_RIGHT: picker.field = std::min(picker.field + 1, 2); break;
        case VK_UP: Step(window, picker, 1); return 0;
        case VK_DOWN: Step(window, picker, -1); return 0;
        default: return 0;
        }
        picker.typed = -1;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_CHAR:
        if (wParam >= '0' && wParam <= '9') Type(window, picker, static_cast<int>(wParam - '0'));
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonClick(window, picker, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        picker.typed = -1;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT: Paint(window, picker); return 0;
    case WM_ERASEBKGND: return 1;
    default: return std::nullopt;
    }
}

const ControlClass<Picker, Answer> g_dateTimePickerClass{DATETIMEPICK_CLASSA};

}  // namespace

}  // namespace platform::user_impl
