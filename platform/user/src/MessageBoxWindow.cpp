// The message box a person answers: a modal dialog from a template in memory,
// laid out as the platform lays out its own. The icon the type names sits at
// the top left, the text beside it wrapped to a readable width (wider, then
// cut, only when the box would not fit on the screen), and the type's buttons
// in a centred row below, the default one focused. Enter presses the focused
// button; Escape and the close box answer Cancel, or OK when OK is the only
// button, and do nothing in a box that has neither (MB_YESNO,
// MB_ABORTRETRYIGNORE). The box is centred on its owner's window while that
// shows, else on the screen, and kept inside the work area.

#include <algorithm>
#include <string>
#include <vector>

#include "Geometry.h"
#include "MessageBoxes.h"
#include "ShellDialogs.h"
#include "wingdi.h"

namespace {

using platform::user_impl::ControlLayout;

// The ids the platform's own box gives its icon and its text.
constexpr int kIconId = 0x14;
constexpr int kTextId = 0xFFFF;

// Dialog units.
constexpr LONG kMargin = 7;
constexpr LONG kIconWidth = 22;  // the 32-pixel icon
constexpr LONG kIconHeight = 20;
constexpr LONG kIconToText = 7;
constexpr LONG kTextToButtons = 10;
constexpr LONG kButtonWidth = 50;
constexpr LONG kButtonHeight = 14;
constexpr LONG kButtonGap = 4;

// Text wraps at this share of the work area's width (about sixty characters).
constexpr int kReadableShareEighths = 3;

constexpr DWORD kBoxStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct ButtonFace {
    int id;
    const char* text;
};

constexpr ButtonFace kButtonFaces[] = {
    {IDOK, "OK"},     {IDCANCEL, "Cancel"}, {IDABORT, "&Abort"},         {IDRETRY, "&Retry"},        {IDIGNORE, "&Ignore"},
    {IDYES, "&Yes"},  {IDNO, "&No"},        {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"},
};

const char* ButtonText(int id)
{
    for (const ButtonFace& face : kButtonFaces)
        if (face.id == id) return face.text;
    return "";
}

LPCSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// Pixels into dialog units (the base units are 4 x 8 units), rounded up so
// that what was measured fits, and back.
LONG BaseAcross() { return LOWORD(GetDialogBaseUnits()); }
LONG BaseDown() { return HIWORD(GetDialogBaseUnits()); }
LONG UnitsAcross(LONG pixels) { return (pixels * 4 + BaseAcross() - 1) / BaseAcross(); }
LONG UnitsDown(LONG pixels) { return (pixels * 8 + BaseDown() - 1) / BaseDown(); }
LONG PixelsAcross(LONG units) { return (units * BaseAcross() + 2) / 4; }

// The pixels the text takes in the dialog font, wrapped at `widest`.
SIZE MeasureText(const std::string& text, int widest)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT rect{0, 0, widest, 0};
    DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

struct Box {
    UINT type;
    std::vector<int> buttons;
    std::vector<ControlLayout> layout;
    SIZE size{0, 0};  // dialog units

    bool Has(int id) const { return std::ranges::find(buttons, id) != buttons.end(); }
};

// How many pixels a box's frame adds to its client area.
SIZE FrameExtra()
{
    const RECT probe{0, 0, 1000, 1000};
    const RECT client = platform::user_impl::DefaultClientRect(kBoxStyle, WS_EX_DLGMODALFRAME, probe);
    return SIZE{probe.right - (client.right - client.left), probe.bottom - (client.bottom - client.top)};
}

// The box laid out for text of `textSize` dialog units.
void LayOut(Box& box, const std::string& text, SIZE textSize)
{
    const bool icon = IconOf(box.type) != nullptr;
    const LONG textLeft = kMargin + (icon ? kIconWidth + kIconToText : 0);
    const LONG contentHeight = std::max(textSize.cy, icon ? kIconHeight : LONG{0});
    const LONG textTop = kMargin + (contentHeight - textSize.cy) / 2;
    const auto count = static_cast<LONG>(box.buttons.size());
    const LONG rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const LONG buttonsTop = kMargin + contentHeight + kTextToButtons;
    box.size = SIZE{std::max(textLeft + textSize.cx + kMargin, rowWidth + 2 * kMargin),
                    buttonsTop + kButtonHeight + kMargin};

    box.layout.clear();
    if (icon)
        box.layout.push_back(
            {kIconId, "Static", SS_ICON | WS_VISIBLE, {kMargin, kMargin, kMargin + kIconWidth, kMargin + kIconHeight}, ""});
    box.layout.push_back({kTextId, "Static", SS_LEFT | SS_NOPREFIX | WS_VISIBLE | WS_GROUP,
                          {textLeft, textTop, textLeft + textSize.cx, textTop + textSize.cy}, text});
    const int defaultId = platform::user_impl::MessageBoxDefaultButton(box.type);
    LONG left = (box.size.cx - rowWidth) / 2;
    for (int id : box.buttons) {
        DWORD style = WS_VISIBLE | WS_TABSTOP | (id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (id == box.buttons.front()) style |= WS_GROUP;
        box.layout.push_back(
            {id, "Button", style, {left, buttonsTop, left + kButtonWidth, buttonsTop + kButtonHeight}, ButtonText(id)});
        left += kButtonWidth + kButtonGap;
    }
}

// Wraps the text at a readable width; a text too long for that to fit on the
// screen takes the screen's width, and is cut where even that is too short
// (as is a word wider than the screen).
Box PlanBox(const std::string& text, UINT type)
{
    Box box{type, platform::user_impl::MessageBoxButtons(type), {}, {}};
    const RECT area = platform::user_impl::WorkArea();
    const SIZE frame = FrameExtra();
    const LONG areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const LONG besideText = 2 * kMargin + (IconOf(type) ? kIconWidth + kIconToText : 0);
    const LONG widestText = areaWidth - frame.cx - PixelsAcross(besideText + 1);
    const LONG tallestBox = UnitsDown(areaHeight - frame.cy) - 1;
    SIZE textSize{0, 0};
    for (LONG wrap : {areaWidth * kReadableShareEighths / 8, widestText}) {
        const SIZE pixels = MeasureText(text, wrap);
        textSize = SIZE{UnitsAcross(std::min(pixels.cx, widestText)), UnitsDown(pixels.cy)};
        LayOut(box, text, textSize);
        if (box.size.cy <= tallestBox) return box;
    }
    textSize.cy = std::max(textSize.cy - (box.size.cy - tallestBox), LONG{0});
    LayOut(box, text, textSize);
    return box;
}

Box& BoxOf(HWND dialog) { return *reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Centred on the owner's window while it shows, else on the work area.
void Place(HWND dialog)
{
    RECT rect, over = platform::user_impl::WorkArea();
    GetWindowRect(dialog, &rect);
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
    rect = platform::user_impl::KeptInsideWorkArea(platform::user_impl::CentredOn(rect, over));
    SetWindowPos(dialog, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL OnInitDialog(HWND dialog, Box& box)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
    platform::user_impl::CreateLayout(dialog, box.layout);
    if (LPCSTR icon = IconOf(box.type))
        SendDlgItemMessageA(dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
    const int defaultId = platform::user_impl::MessageBoxDefaultButton(box.type);
    SendMessageA(dialog, DM_SETDEFID, defaultId, 0);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, defaultId)), TRUE);
    if (box.type & MB_TOPMOST) SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Place(dialog);
    return FALSE;  // the focus is set
}

// A button ends the box with its id. Cancel comes from Escape and the close
// box too: it is the OK button's answer in a box with OK alone, and nothing in
// a box without a Cancel button.
void Press(HWND dialog, const Box& box, int id)
{
    if (id == IDCANCEL && !box.Has(IDCANCEL)) {
        if (box.buttons == std::vector<int>{IDOK}) EndDialog(dialog, IDOK);
        return;
    }
    if (box.Has(id)) EndDialog(dialog, id);
}

INT_PTR CALLBACK BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return OnInitDialog(dialog, *reinterpret_cast<Box*>(lParam));
    if (message != WM_COMMAND || !GetWindowLongPtrA(dialog, DWLP_USER)) return FALSE;
    if (HIWORD(wParam) == BN_CLICKED) Press(dialog, BoxOf(dialog), LOWORD(wParam));
    return TRUE;
}

}  // namespace

int platform::user_impl::RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    Box box = PlanBox(text, type);
    const std::vector<WORD> dialogTemplate = EmptyDialogTemplate(kBoxStyle, static_cast<short>(box.size.cx),
                                                                 static_cast<short>(box.size.cy), caption.c_str());
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
                                                   owner, BoxProcedure, reinterpret_cast<LPARAM>(&box));
    return box.Has(static_cast<int>(result)) ? static_cast<int>(result) : 0;
}
