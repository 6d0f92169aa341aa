// The date-time picker class: one SYSTEMTIME shown in fields, the date as
// "yyyy-MM-dd" (day, month and year fields) or, with DTS_TIMEFORMAT, the time
// of day as "HH:mm:ss"; a button on the right (a drop arrow for dates, two
// arrows for times and with DTS_UPDOWN). One field is current: a click
// chooses it, Left and Right move it, Up and Down step its value within the
// field's own range (a minute goes from 59 to 0 without touching the hour;
// a day stays inside its month), and typed digits replace it. Each change by
// the user tells the parent (DTN_DATETIMECHANGE). Setting a value that is no
// real date or time is refused.
//
// The drop arrow, F4 or Alt+Down drops a month calendar below the picker
// (above it where the screen ends first), showing the value's month with its
// day selected; the parent hears DTN_DROPDOWN once the calendar exists, so
// that it may ask for it (DTM_GETMONTHCAL). As with a combo box's list, the
// calendar is a pop-up that exists only while dropped, the picker keeps the
// keyboard focus and holds the mouse capture: the arrow and page keys move
// the calendar's selection, and a click inside it goes to it. Closing tells
// the parent DTN_CLOSEUP, after DTN_DATETIMECHANGE when a day was picked:
//   picked     a click on a day, Enter, F4, Alt+Up/Down
//   unchanged  Escape, a click anywhere else, losing the focus or the
//              capture, being disabled, DTM_CLOSEMONTHCAL
// A disabled picker takes neither clicks nor keys.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "Control.h"
#include "Dates.h"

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
    int typedDigits = 0;  // of `typed`: a leading zero counts
    HWND calendar = nullptr;  // while dropped
    bool picked = false;      // the dropped calendar reported a day picked by the mouse
};

bool IsTime(HWND window) { return (StyleOf(window) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
bool HasUpDown(HWND window) { return IsTime(window) || (StyleOf(window) & DTS_UPDOWN); }

bool IsValid(const SYSTEMTIME& time)
{
    return time.wYear >= 1601 && time.wYear <= 9999 && time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
           time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 &&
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
    default: return {1, DaysInMonth(picker.value.wYear, picker.value.wMonth)};
    }
}

void Changed(HWND window, Picker& picker)
{
    SYSTEMTIME& t = picker.value;
    t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysInMonth(t.wYear, t.wMonth)));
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
    const bool fits = picker.typed >= 0 && joined <= high;
    picker.typed = fits ? joined : digit;
    picker.typedDigits = fits ? picker.typedDigits + 1 : 1;
    if (picker.typed >= low && picker.typed <= high) {
        *FieldValue(window, picker, picker.field) = static_cast<WORD>(picker.typed);
        Changed(window, picker);
    }
    // On to the next field once the field is full ("03") or no further digit fits ("7" of a month).
    if (picker.typed * 10 > high || picker.typedDigits >= static_cast<int>(std::to_string(high).size())) {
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
    DrawButton(dc, client, HasUpDown(window));
}

void Notify(HWND window, UINT code)
{
    NMHDR header{};
    NotifyParent(window, header, code);
}

// Below the picker, or above it where the screen ends first, and kept
// inside the screen's width.
void Place(HWND window, HWND calendar)
{
    RECT field, need{0, 0, 0, 0};
    GetWindowRect(window, &field);
    SendMessageA(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    const int border = GetSystemMetrics(SM_CXBORDER);
    const int width = need.right + 2 * border, height = need.bottom + 2 * border;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const bool above = field.bottom + height > screenHeight && field.top - height >= 0;
    const int top = above ? field.top - height : field.bottom;
    const int left = std::max(0, std::min<int>(field.left, screenWidth - width));
    SetWindowPos(calendar, HWND_TOPMOST, left, top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Drop(HWND window, Picker& picker)
{
    if (picker.calendar || HasUpDown(window)) return;
    picker.calendar = CreateDroppedCalendar(window, picker.font);
    if (!picker.calendar) return;
    picker.picked = false;
    picker.typed = -1;
    SendMessageA(picker.calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&picker.value));
    Notify(window, DTN_DROPDOWN);
    if (!picker.calendar) return;  // the parent closed it again
    Place(window, picker.calendar);
    SetCapture(window);
    InvalidateRect(window, nullptr, FALSE);
}

// With `pick`, the calendar's selected day becomes the value's date; the
// time of day stays.
void Close(HWND window, Picker& picker, bool pick)
{
    if (!picker.calendar) return;
    HWND calendar = std::exchange(picker.calendar, nullptr);
    SYSTEMTIME day{};
    const bool hasDay = pick && SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
    if (GetCapture() == window) ReleaseCapture();
    DestroyWindow(calendar);
    InvalidateRect(window, nullptr, FALSE);
    SYSTEMTIME& t = picker.value;
    if (hasDay && (picker.none || day.wYear != t.wYear || day.wMonth != t.wMonth || day.wDay != t.wDay)) {
        t.wYear = day.wYear;
        t.wMonth = day.wMonth;
        t.wDay = day.wDay;
        picker.none = false;
        Changed(window, picker);
    }
    Notify(window, DTN_CLOSEUP);
}

void Toggle(HWND window, Picker& picker)
{
    if (picker.calendar)
        Close(window, picker, true);
    else
        Drop(window, picker);
}

// The mouse while dropped, which the picker captures: inside the calendar it
// goes there, and a press anywhere else closes it without a change. A day
// the calendar reports picked closes it once the calendar is done with the
// click.
void DroppedMouse(HWND window, Picker& picker, UINT message, LPARAM lParam)
{
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    MapWindowPoints(window, picker.calendar, &point, 1);
    RECT inside;
    GetClientRect(picker.calendar, &inside);
    if (!PtInRect(&inside, point)) {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) Close(window, picker, false);
        return;
    }
    SendMessageA(picker.calendar, message, 0, MAKELPARAM(point.x, point.y));
    if (std::exchange(picker.picked, false)) Close(window, picker, true);
}

void DroppedKey(HWND window, Picker& picker, WPARAM key)
{
    switch (key) {
    case VK_RETURN:
    case VK_F4: Close(window, picker, true); return;
    case VK_ESCAPE: Close(window, picker, false); return;
    default: SendMessageA(picker.calendar, WM_KEYDOWN, key, 0); return;
    }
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
    } else if (HasUpDown(window)) {
        Step(window, picker, point.y < (client.top + client.bottom) / 2 ? 1 : -1);
    } else {
        Drop(window, picker);
    }
}

std::optional<LRESULT> Answer(HWND window, Picker& picker, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsClickOrKey(message) && !IsWindowEnabled(window)) return 0;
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
    case WM_DESTROY:
        if (picker.calendar) DestroyWindow(std::exchange(picker.calendar, nullptr));
        return 0;
    case DTM_GETMONTHCAL: return reinterpret_cast<LRESULT>(picker.calendar);
    case DTM_CLOSEMONTHCAL: Close(window, picker, false); return 0;
    case WM_NOTIFY:
        if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            header && header->hwndFrom == picker.calendar && header->code == MCN_SELECT)
            picker.picked = true;
        return 0;
    case WM_KEYDOWN:
        if (picker.calendar) {
            DroppedKey(window, picker, wParam);
            return 0;
        }
        if (wParam == VK_F4) {
            Drop(window, picker);
            return 0;
        }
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
    case WM_SYSKEYDOWN:
        if (wParam != VK_DOWN && !(picker.calendar && wParam == VK_UP)) return std::nullopt;
        Toggle(window, picker);
        return 0;
    case WM_CHAR:
        if (picker.calendar) return 0;
        if (wParam >= '0' && wParam <= '9') Type(window, picker, static_cast<int>(wParam - '0'));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (picker.calendar)
            DroppedMouse(window, picker, message, lParam);
        else if (message != WM_LBUTTONUP && message != WM_MOUSEMOVE)
            OnButtonClick(window, picker, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window) Close(window, picker, false);
        return 0;
    case WM_ENABLE:
        if (!wParam) Close(window, picker, false);
        return 0;
    case WM_GETDLGCODE: return DropDownDialogCode(picker.calendar != nullptr, reinterpret_cast<const MSG*>(lParam));
    case WM_KILLFOCUS:
        Close(window, picker, false);
        [[fallthrough]];
    case WM_SETFOCUS:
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
