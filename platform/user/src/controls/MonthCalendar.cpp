// The month-calendar class: one month at a time, its name and year in a
// title bar between arrows to the months either side, the day names, six
// weeks of days from Sunday (the days of the months either side in grey),
// and below them today's date. The selected day is filled, today is framed
// in red.
//
// A click on a day selects it (MCN_SELCHANGE) and, as the button comes up
// over it, picks it (MCN_SELECT); a day of the month before or after turns
// the calendar to that month. The arrows turn the month and take the
// selection along to the same day there. The arrow keys move the selection
// by a day or a week, Page Up and Page Down by a month, Home and End to the
// month's ends; each move tells the parent (MCN_SELCHANGE).
//
// A calendar a date picker drops (CreateDroppedCalendar) is a pop-up owned
// by the picker's top-level window; it tells the picker, not that window.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "Control.h"
#include "Dates.h"

namespace platform::user_impl {

namespace {

// Draws a month grid and turns mouse, key and MCM_ messages into a selected day. Answer receives
// the messages; clicks and keys work out a date and hand it to SelectDay, which stores it, turns
// the month and reports the change through Tell. Paint and HitAt both take their geometry from
// LayoutOf, measured anew from the font on each call, so what is drawn and what is hit agree.
// WM_CREATE must come first, as it gives the shared Calendar state its dates; MCM_SETCURSEL
// changes the selection without a notification.
constexpr int kPad = 4;
constexpr int kWeeks = 6;
const COLORREF kTodayColor = RGB(255, 0, 0);
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

struct Calendar : ControlState {
    SYSTEMTIME selected{};
    SYSTEMTIME today{};
    // Set together with `selected` wherever that changes, so the month shown is the selected day's
    // month. The month stays within 1 to 12, which Paint needs to index kMonthNames.
    int year = 2000, month = 1;  // the month shown
    bool pressedDay = false;     // the button went down on a day
    HWND listener = nullptr;     // who hears the notifications; the parent when null
};

// Where everything sits, from the font's cell size.
struct Layout {
    // The parts stack downwards: title, day names, grid, today's line. For text 16 wide and 13
    // high a cell is 26 by 17, titleHeight 27, namesTop 29, gridTop 49, todayTop 153, width 190,
    // and height 178 with today's line or 157 without it.
    int cellWidth, cellHeight, titleHeight, namesTop, gridTop, todayTop, width, height;

    RECT Title() const { return RECT{0, 0, width, titleHeight}; }
    // A square of titleHeight - 6 a side: with a title 27 high it runs from (4, 3) to (25, 24).
    RECT PreviousButton() const { return RECT{kPad, 3, kPad + titleHeight - 6, titleHeight - 3}; }
    RECT NextButton() const { return RECT{width - kPad - titleHeight + 6, 3, width - kPad, titleHeight - 3}; }
    RECT Cell(int row, int column) const
    {
        const int left = kPad + column * cellWidth, top = gridTop + row * cellHeight;
        return RECT{left, top, left + cellWidth, top + cellHeight};
    }
    RECT TodayLine() const { return RECT{kPad, todayTop, width - kPad, todayTop + cellHeight + 4}; }
};

HFONT FontOf(const Calendar& calendar)
{
    return calendar.font ? calendar.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

Layout LayoutOf(HWND window, const Calendar& calendar)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, FontOf(calendar));
    SIZE widest{0, 0};
    // The samples are all two characters long, as the length passed below requires; the largest
    // extent among them sizes the cells for the names and the numbers alike.
    for (const char* text : {"Mo", "We", "28"}) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, text, 2, &size);
        widest.cx = std::max(widest.cx, size.cx);
        widest.cy = std::max(widest.cy, size.cy);
    }
    // The font has to be out of the device context before that is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    Layout layout{};
    layout.cellWidth = static_cast<int>(widest.cx) + 10;
    layout.cellHeight = static_cast<int>(widest.cy) + 4;
    layout.titleHeight = layout.cellHeight + 10;
    layout.namesTop = layout.titleHeight + 2;
    layout.gridTop = layout.namesTop + layout.cellHeight + 3;
    layout.todayTop = layout.gridTop + kWeeks * layout.cellHeight + 2;
    const bool showsToday = !(StyleOf(window) & MCS_NOTODAY);
    layout.width = 7 * layout.cellWidth + 2 * kPad;
    layout.height = (showsToday ? layout.TodayLine().bottom : layout.todayTop) + kPad;
    return layout;
}

// The first day the grid shows: the Sunday on or before the 1st.
long FirstShown(const Calendar& calendar)
{
    // The weekday counts from Sunday as 0, so a month that begins on a Sunday starts in the first
    // cell. March 2024 begins on a Friday (5), and its grid starts on 25 February. Six weeks
    // always hold the month: at most 6 leading days and 31 of its own make 37 of 42 cells.
    return DayNumber(calendar.year, calendar.month, 1) - DayOfWeek(calendar.year, calendar.month, 1);
}

// Time and weekday are left out of the comparison, since a date set by MCM_SETTODAY keeps the time
// its sender gave it.
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// Tests the year alone. It stops the keys and arrows at the ends of the calendar: the day after 31
// December 9999 has year 10000 and is refused.
bool InRange(const SYSTEMTIME& date) { return date.wYear >= 1601 && date.wYear <= 9999; }

// The date stays zero except over a day, over today's line, or over a day name, where only the
// weekday is filled in.
struct Hit {
    UINT what = MCHT_NOWHERE;
    SYSTEMTIME date{};
};

Hit HitAt(HWND window, const Calendar& calendar, POINT point)
{
    const Layout layout = LayoutOf(window, calendar);
    Hit hit;
    const RECT title = layout.Title(), previous = layout.PreviousButton(), next = layout.NextButton();
    // The buttons lie inside the title, so they are tested before it.
    if (PtInRect(&previous, point)) hit.what = MCHT_TITLEBTNPREV;
    else if (PtInRect(&next, point)) hit.what = MCHT_TITLEBTNNEXT;
    else if (PtInRect(&title, point)) hit.what = MCHT_TITLEBK;
    if (hit.what != MCHT_NOWHERE) return hit;
    // Division rounds towards zero, so x = 1 would give column 0 from -3 / 26; the test of x
    // against kPad below keeps the left margin out. On the right, x = 186 gives column 7 and is
    // refused.
    const int column = (point.x - kPad) / layout.cellWidth;
    if (point.x < kPad || column > 6) return hit;
    if (point.y >= layout.namesTop && point.y < layout.gridTop) {
        hit.what = MCHT_CALENDARDAY;
        hit.date.wDayOfWeek = static_cast<WORD>(column);
        return hit;
    }
    if (point.y >= layout.gridTop && point.y < layout.gridTop + kWeeks * layout.cellHeight) {
        const int row = (point.y - layout.gridTop) / layout.cellHeight;
        // Cells count on from the first day shown: in March 2024 row 2, column 3 is 17 days after
        // 25 February, 13 March.
        hit.date = DateOf(FirstShown(calendar) + row * 7 + column);
        hit.what = MCHT_CALENDARDATE;
        // Year and month are compared as one count of months, because the month alone fails at the
        // turn of the year. With January 2024 shown (24289), December 2023 is 24288 and so comes
        // before it, though 12 is greater than 1.
        if (hit.date.wMonth != calendar.month) hit.what |= hit.date.wYear * 12 + hit.date.wMonth < calendar.year * 12 + calendar.month ? MCHT_PREV : MCHT_NEXT;
        return hit;
    }
    const RECT today = layout.TodayLine();
    if (!(StyleOf(window) & MCS_NOTODAY) && PtInRect(&today, point)) {
        hit.what = MCHT_TODAYLINK;
        hit.date = calendar.today;
    }
    return hit;
}

// The message is sent, not posted, so the structure on the stack lives until the listener has
// answered. Both ends of the range carry the one selected day.
void Tell(HWND window, const Calendar& calendar, UINT code)
{
    NMSELCHANGE change{};
    change.stSelStart = change.stSelEnd = calendar.selected;
    change.nmhdr.hwndFrom = window;
    change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window));
    change.nmhdr.code = code;
    HWND to = calendar.listener ? calendar.listener : GetParent(window);
    SendMessageA(to, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// The selection moves to `date` and the calendar turns to its month.
void SelectDay(HWND window, Calendar& calendar, SYSTEMTIME date)
{
    // A date out of range changes nothing: selection and month stay, and no one is told.
    if (!InRange(date)) return;
    date.wHour = date.wMinute = date.wSecond = date.wMilliseconds = 0;
    // Worked out again because MonthsOn passes on the weekday of the day it started from.
    date.wDayOfWeek = DayOfWeek(date.wYear, date.wMonth, date.wDay);
    calendar.year = date.wYear;
    calendar.month = date.wMonth;
    InvalidateRect(window, nullptr, TRUE);
    // Choosing the selected day again sends no MCN_SELCHANGE; a click on it still yields
    // MCN_SELECT from ButtonUp.
    if (SameDay(date, calendar.selected)) return;
    // Stored before Tell, so a listener that asks with MCM_GETCURSEL while handling the
    // notification gets the new day.
    calendar.selected = date;
    Tell(window, calendar, MCN_SELCHANGE);
}

// The same day `months` on, or the month's last where that month is shorter.
SYSTEMTIME MonthsOn(const SYSTEMTIME& from, int months)
{
    // Months are counted from 0 so that division carries the year: January 2024 less one is 24287,
    // which gives 2023 and remainder 11, December.
    const int index = from.wYear * 12 + (from.wMonth - 1) + months;
    SYSTEMTIME date = from;
    date.wYear = static_cast<WORD>(index / 12);
    date.wMonth = static_cast<WORD>(index % 12 + 1);
    // 31 January 2024 moves to 29 February. The 31 is not remembered, so the next month on gives
    // 29 March.
    date.wDay = static_cast<WORD>(std::min<int>(from.wDay, DaysInMonth(date.wYear, date.wMonth)));
    return date;
}

void KeyDown(HWND window, Calendar& calendar, WPARAM key)
{
    // Moves by day number cross the ends of months and years without special cases; SelectDay
    // refuses those that leave the range.
    const long day = DayNumber(calendar.selected);
    const SYSTEMTIME& at = calendar.selected;
    switch (key) {
    case VK_LEFT: return SelectDay(window, calendar, DateOf(day - 1));
    case VK_RIGHT: return SelectDay(window, calendar, DateOf(day + 1));
    case VK_UP: return SelectDay(window, calendar, DateOf(day - 7));
    case VK_DOWN: return SelectDay(window, calendar, DateOf(day + 7));
    case VK_PRIOR: return SelectDay(window, calendar, MonthsOn(at, -1));
    case VK_NEXT: return SelectDay(window, calendar, MonthsOn(at, 1));
    // Taking off the day of the month gives the eve of the 1st: from the 13th, day - 13 + 1 is the
    // 1st, and day - 13 + 31 the last of a month of 31 days.
    case VK_HOME: return SelectDay(window, calendar, DateOf(day - at.wDay + 1));
    case VK_END: return SelectDay(window, calendar, DateOf(day - at.wDay + DaysInMonth(at.wYear, at.wMonth)));
    default: return;
    }
}

void ButtonDown(HWND window, Calendar& calendar, POINT point)
{
    // A pop-up calendar leaves the keyboard focus where it is, so a dropped one does not take it
    // from its picker's window.
    if (!(StyleOf(window) & WS_POPUP)) SetFocus(window);
    const Hit hit = HitAt(window, calendar, point);
    // The whole mask is compared because day names share a bit with dates, and MCHT_PREV or
    // MCHT_NEXT may be added for a grey day.
    calendar.pressedDay = (hit.what & MCHT_CALENDARDATE) == MCHT_CALENDARDATE;
    if (calendar.pressedDay) return SelectDay(window, calendar, hit.date);
    if (hit.what == MCHT_TITLEBTNPREV) return SelectDay(window, calendar, MonthsOn(calendar.selected, -1));
    if (hit.what == MCHT_TITLEBTNNEXT) return SelectDay(window, calendar, MonthsOn(calendar.selected, 1));
    if (hit.what == MCHT_TODAYLINK) return SelectDay(window, calendar, calendar.today);
}

// The day the button went down on is picked as it comes up over a day.
void ButtonUp(HWND window, Calendar& calendar, POINT point)
{
    // The flag is cleared before anything is sent, and a release whose press was not on a day ends
    // here.
    if (!std::exchange(calendar.pressedDay, false)) return;
    // Any day under the pointer will do, since the press may have turned the month and put another
    // date there. What is reported is `selected`, the day pressed.
    if ((HitAt(window, calendar, point).what & MCHT_CALENDARDATE) == MCHT_CALENDARDATE) Tell(window, calendar, MCN_SELECT);
}

void DrawArrow(HDC dc, RECT button, int direction)  // -1 to the left, 1 to the right
{
    FillWith(dc, button, COLOR_BTNFACE);
    FrameWith(dc, button, COLOR_BTNSHADOW);
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Four one-pixel columns, 1, 3, 5 and 7 high, starting at the tip: for direction 1 they stand
    // at cx + 2 down to cx - 1, so the tip points right.
    for (int column = 0; column < 4; ++column) {
        const int x = cx - direction * (column - 2);
        FillWith(dc, RECT{x, cy - column, x + 1, cy + column + 1}, COLOR_BTNTEXT);
    }
}

void Write(HDC dc, const std::string& text, RECT rect, COLORREF color, UINT align = DT_CENTER)
{
    SetTextColor(dc, color);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// FrameRect draws a border one pixel thick; the second, one pixel further in, makes it two.
void FrameToday(HDC dc, RECT rect)
{
    HBRUSH red = CreateSolidBrush(kTodayColor);
    FrameRect(dc, &rect, red);
    const RECT inner = Inset(rect, 1);
    FrameRect(dc, &inner, red);
    DeleteObject(red);
}

void Paint(HWND window, const Calendar& calendar)
{
    PaintScope paint(window);
    HDC dc = paint.Dc();
    const Layout layout = LayoutOf(window, calendar);
    RECT client;
    GetClientRect(window, &client);
    // Covers the whole client area, which nothing else clears because WM_ERASEBKGND is answered
    // without erasing.
    FillWith(dc, client, COLOR_WINDOW);
    HGDIOBJ old = SelectObject(dc, FontOf(calendar));
    SetBkMode(dc, TRANSPARENT);

    FillWith(dc, layout.Title(), COLOR_ACTIVECAPTION);
    DrawArrow(dc, layout.PreviousButton(), -1);
    DrawArrow(dc, layout.NextButton(), 1);
    char title[32];
    std::snprintf(title, sizeof title, "%s %d", kMonthNames[calendar.month - 1], calendar.year);
    Write(dc, title, layout.Title(), GetSysColor(COLOR_CAPTIONTEXT));

    for (int column = 0; column < 7; ++column) {
        // Only the left and right edges of the grid cell are kept; the name's own top and bottom
        // replace the others.
        RECT name = layout.Cell(0, column);
        name.top = layout.namesTop;
        name.bottom = layout.gridTop - 2;
        Write(dc, kDayNames[column], name, GetSysColor(COLOR_ACTIVECAPTION));
    }
    FillWith(dc, RECT{kPad, layout.gridTop - 2, layout.width - kPad, layout.gridTop - 1}, COLOR_WINDOWTEXT);

    const long first = FirstShown(calendar);
    const bool circlesToday = !(StyleOf(window) & MCS_NOTODAYCIRCLE);
    for (int cell = 0; cell < kWeeks * 7; ++cell) {
        const SYSTEMTIME date = DateOf(first + cell);
        const RECT rect = layout.Cell(cell / 7, cell % 7);
        // The month number is enough here: 42 days cannot reach the same month of another year.
        int color = date.wMonth == calendar.month ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
        if (SameDay(date, calendar.selected)) {
            FillWith(dc, Inset(rect, 1), COLOR_HIGHLIGHT);
            color = COLOR_HIGHLIGHTTEXT;
        }
        // Drawn after the highlight, so the frame still shows when today is the selected day.
        if (circlesToday && SameDay(date, calendar.today)) FrameToday(dc, rect);
        Write(dc, std::to_string(date.wDay), rect, GetSysColor(color));
    }

    if (!(StyleOf(window) & MCS_NOTODAY)) {
        const RECT line = layout.TodayLine();
        const RECT mark{line.left + 2, line.top + 2, line.left + layout.cellWidth - 4, line.bottom - 2};
        FrameToday(dc, mark);
        char today[32];
        std::snprintf(today, sizeof today, "Today: %04u-%02u-%02u", calendar.today.wYear, calendar.today.wMonth,
                      calendar.today.wDay);
        Write(dc, today, RECT{mark.right + 4, line.top, line.right, line.bottom}, GetSysColor(COLOR_WINDOWTEXT),
                 DT_LEFT);
    }
    // The borrowed font is taken out again before the device context is given up.
    SelectObject(dc, old);
}

// The order matters: null is ruled out first, and the month is known to be 1 to 12 before
// DaysInMonth is asked. 30 February fails at the last test.
bool Accepted(const SYSTEMTIME* date)
{
    return date && InRange(*date) && date->wMonth >= 1 && date->wMonth <= 12 && date->wDay >= 1 &&
           date->wDay <= DaysInMonth(date->wYear, date->wMonth);
}

// The halves are read as signed, since a point left of or above the client area is negative: 65535
// means -1.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// An empty result means the message has no final answer here; WM_CREATE sets up the dates and
// still returns one.
std::optional<LRESULT> Answer(HWND window, Calendar& calendar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        GetLocalTime(&calendar.today);
        calendar.today.wHour = calendar.today.wMinute = calendar.today.wSecond = calendar.today.wMilliseconds = 0;
        calendar.selected = calendar.today;
        calendar.year = calendar.today.wYear;
        calendar.month = calendar.today.wMonth;
        return std::nullopt;
    case MCM_GETCURSEL:
        if (!lParam) return FALSE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = calendar.selected;
        return TRUE;
    case MCM_SETCURSEL: {
        const auto* date = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // A date that fails leaves the selection as it was, and the sender gets FALSE.
        if (!Accepted(date)) return FALSE;
        calendar.selected = *date;
        calendar.selected.wHour = calendar.selected.wMinute = calendar.selected.wSecond = 0;
        calendar.selected.wMilliseconds = 0;
        calendar.selected.wDayOfWeek = DayOfWeek(date->wYear, date->wMonth, date->wDay);
        calendar.year = date->wYear;
        calendar.month = date->wMonth;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case MCM_GETTODAY:
        if (!lParam) return FALSE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = calendar.today;
        return TRUE;
    case MCM_SETTODAY:
        // Moves the red frame and the line below the grid; the selection and the month shown stay.
        if (const auto* date = reinterpret_cast<const SYSTEMTIME*>(lParam); Accepted(date)) {
            calendar.today = *date;
            calendar.today.wDayOfWeek = DayOfWeek(date->wYear, date->wMonth, date->wDay);
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case MCM_GETMINREQRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect) return FALSE;
        // The size is that of the client area, so a sender must add the window's border itself.
        const Layout layout = LayoutOf(window, calendar);
        *rect = RECT{0, 0, layout.width, layout.height};
        return TRUE;
    }
    case MCM_HITTEST: {
        auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
        if (!info || info->cbSize < sizeof(MCHITTESTINFO)) return -1;
        const Hit hit = HitAt(window, calendar, info->pt);
        info->uHit = hit.what;
        info->st = hit.date;
        return hit.what;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair counts as a press of its own, so fast clicks on an arrow
    // each turn the month.
    case WM_LBUTTONDBLCLK: ButtonDown(window, calendar, PointOf(lParam)); return 0;
    case WM_LBUTTONUP: ButtonUp(window, calendar, PointOf(lParam)); return 0;
    case WM_KEYDOWN: KeyDown(window, calendar, wParam); return 0;
    // Without this a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: Paint(window, calendar); return 0;
    case WM_ERASEBKGND: return 1;
    default: return std::nullopt;
    }
}

const ControlClass<Calendar, Answer> g_monthCalendarClass{MONTHCAL_CLASSA};

}  // namespace

HWND CreateDroppedCalendar(HWND picker, HFONT font)
{
    // Created with no size and not visible, so the caller has to size, place and show it.
    // WS_EX_NOACTIVATE keeps a click on it from activating it.
    HWND calendar = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MONTHCAL_CLASSA, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, picker,
                                    nullptr, nullptr, nullptr);
    if (!calendar) return nullptr;
    // GetParent on a pop-up gives its owner, the top-level window, so Tell needs the picker named
    // here before the first click.
    ControlStateOf<Calendar>(calendar)->listener = picker;
    if (font) SendMessageA(calendar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return calendar;
}

}  // namespace platform::user_impl
