// Dialogs from in-memory templates: the dialog class and its default
// procedure, creation of the dialog and its items, and ending it.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

#include "DialogState.h"
#include "DialogTemplate.h"
#include "Geometry.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "platform/resources.h"
#include "platform/user.h"
#include "wingdi.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace {

// The screen's dots an inch, which the template's point size is read at.
constexpr int kScreenDpi = 96;

int Scale(int units, int base, int divisor)
{
    // Rounded to nearest, as MulDiv does.
    long long product = static_cast<long long>(units) * base;
    return static_cast<int>((product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor);
}

// Messages whose answer is the dialog procedure's own return value instead of
// DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON: return true;
    default: return false;
    }
}

// The heavy border shows what Enter presses: the push button that has the
// focus, or else the dialog's default button.
void SetPushButtonLook(HWND button, DWORD type)
{
    const DWORD current = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)) & BS_TYPEMASK;
    if ((current == BS_PUSHBUTTON || current == BS_DEFPUSHBUTTON) && current != type)
        SendMessageA(button, BM_SETSTYLE, type, TRUE);
}

bool IsPushButton(HWND control)
{
    return (SendMessageA(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void ShowDefaultBorder(HWND dialog, HWND focus)
{
    const DialogState* state = DialogStateOf(dialog);
    if (!state) return;
    HWND wearer = focus && IsChild(dialog, focus) && IsPushButton(focus) ? focus
                  : state->defaultChosen                                   ? GetDlgItem(dialog, state->defaultId)
                                                                           : nullptr;
    // Pages inside the dialog hold push buttons too: the border is one for the whole dialog.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM wearing) {
            if (IsPushButton(child)) SetPushButtonLook(child, child == reinterpret_cast<HWND>(wearing) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(wearer));
}

void FocusControl(HWND dialog, HWND control)
{
    if (!control) return;
    SetFocus(control);
    ShowDefaultBorder(dialog, control);
    if (DialogState* state = DialogStateOf(dialog)) state->savedFocus = control;
}

// Focus the dialog manager gives by keyboard, or at the start, selects the
// whole text of an edit, so that typing replaces it.
void FocusControlSelectingText(HWND dialog, HWND control)
{
    FocusControl(dialog, control);
    if (control && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageA(control, EM_SETSEL, 0, -1);
}

LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
    FocusControlSelectingText(dialog, target);
    return 0;
}

// Closing a dialog is pressing its Cancel button, unless that is disabled.
void CloseAsCancel(HWND dialog)
{
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

// A dialog's background is the brush its procedure answers to WM_CTLCOLORDLG,
// by default the button face.
LRESULT EraseBackground(HWND dialog, HDC dc)
{
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

LRESULT DefaultDialogAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = DialogStateOf(dialog);
    switch (message) {
    case WM_NCCREATE:
        SetPropA(dialog, kDialogStateProperty, new DialogState());
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_NCDESTROY:
        if (state && state->ownFont) DeleteObject(state->ownFont);
        delete state;
        RemovePropA(dialog, kDialogStateProperty);
        return 0;
    case WM_CLOSE: CloseAsCancel(dialog); return 0;
    case WM_NEXTDLGCTL: return NextControl(dialog, wParam, lParam);
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the dialog is active again.
        if (LOWORD(wParam) == WA_INACTIVE && state && IsChild(dialog, GetFocus())) state->savedFocus = GetFocus();
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_SETFOCUS:
        FocusControl(dialog, state && IsWindow(state->savedFocus) ? state->savedFocus
                                                                   : GetNextDlgTabItem(dialog, nullptr, FALSE));
        return 0;
    case WM_SETFONT:
        if (state) state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID: return state ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (!state) return FALSE;
        state->defaultId = static_cast<WORD>(wParam);
        state->defaultChosen = true;
        ShowDefaultBorder(dialog, GetFocus());
        return TRUE;
    case WM_GETDLGCODE: return 0;
    case WM_ERASEBKGND: return EraseBackground(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORDLG:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

LRESULT CALLBACK DialogClassProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(dialog, message, wParam, lParam);
}

const struct DialogClassRegistrar {
    DialogClassRegistrar()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS | CS_SAVEBITS;
        windowClass.lpfnWndProc = DialogClassProcedure;
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.lpszClassName = WC_DIALOG;
        platform::user::RegisterSystemClass(windowClass);
    }
} g_dialogClass;

// The font a template with DS_SETFONT names, at its point size. The stock
// dialog font when it is that one, as it is for nearly every template, so
// that a dialog costs no font of its own; otherwise one made for the dialog,
// which the dialog deletes when it goes.
HFONT TemplateFont(const DialogTemplate& dialogTemplate, bool& made)
{
    made = false;
    auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!(dialogTemplate.style & DS_SETFONT)) return stock;
    LOGFONTA font{};
    font.lfHeight = -Scale(dialogTemplate.pointSize, kScreenDpi, 72);
    font.lfWeight = dialogTemplate.weight ? dialogTemplate.weight : FW_NORMAL;
    font.lfItalic = dialogTemplate.italic ? TRUE : FALSE;
    font.lfCharSet = dialogTemplate.charset;
    std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", dialogTemplate.fontName.c_str());
    LOGFONTA stockFont{};
    GetObjectA(stock, sizeof stockFont, &stockFont);
    if (font.lfHeight == stockFont.lfHeight && font.lfWeight == stockFont.lfWeight && !font.lfItalic &&
        strcasecmp(font.lfFaceName, stockFont.lfFaceName) == 0)
        return stock;
    HFONT own = CreateFontIndirectA(&font);
    made = own != nullptr;
    return own ? own : stock;
}

// The window rectangle whose client area has the template's size.
RECT FrameAround(DWORD style, DWORD exStyle, RECT client)
{
    const RECT probe{0, 0, 1000, 1000};
    RECT inner = DefaultClientRect(style, exStyle, probe);
    return RECT{client.left - inner.left, client.top - inner.top, client.right + (probe.right - inner.right),
                client.bottom + (probe.bottom - inner.bottom)};
}

// A child dialog sits at its template's place in its parent's client area.
// A top-level one is centred on the work area (DS_CENTER) or on the pointer
// (DS_CENTERMOUSE), or has its client area at the template's place relative
// to its owner's client area (the screen with DS_ABSALIGN or without an
// owner); it is then moved inside the work area, so its caption shows.
RECT PlaceDialog(const DialogTemplate& dialog, SIZE baseUnits, DWORD style, DWORD exStyle, HWND owner)
{
    RECT client = DialogUnitsToPixels(baseUnits, RECT{dialog.x, dialog.y, dialog.x + dialog.cx, dialog.y + dialog.cy});
    if (IsChildStyle(style)) return client;
    RECT rect = FrameAround(style, exStyle, client);
    if (dialog.style & DS_CENTER) {
        rect = CentredOn(rect, WorkArea());
    } else if (dialog.style & DS_CENTERMOUSE) {
        POINT pointer{};
        GetCursorPos(&pointer);
        rect = CentredOn(rect, RECT{pointer.x, pointer.y, pointer.x, pointer.y});
    } else if (owner && !(dialog.style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        rect = RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
    }
    return KeptInsideWorkArea(rect);
}

bool CreateItems(HWND dialog, HINSTANCE instance, const DialogTemplate& dialogTemplate, HFONT font, SIZE baseUnits)
{
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        RECT rect = DialogUnitsToPixels(baseUnits, RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
        const void* creationData = item.creationData.empty() ? nullptr : item.creationData.data();
        HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(),
                                       item.text.AsPointer(), item.style | WS_CHILD, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                       const_cast<void*>(creationData));
        if (!control) {
            if (dialogTemplate.style & DS_NOFAILCREATE) continue;
            return false;
        }
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className == "Button")
            SendMessageA(dialog, DM_SETDEFID, item.id, 0);
    }
    return true;
}

HWND BuildDialog(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC dialogProc,
                 LPARAM initParam, bool visible)
{
    DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    DWORD exStyle = dialogTemplate.exStyle;
    if (dialogTemplate.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (dialogTemplate.style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
    bool ownFont = false;
    HFONT font = TemplateFont(dialogTemplate, ownFont);
    const SIZE baseUnits = BaseUnitsOf(font);
    RECT rect = PlaceDialog(dialogTemplate, baseUnits, style, exStyle, parent);
    std::string className = dialogTemplate.windowClass.Empty() ? WC_DIALOG : dialogTemplate.windowClass.text;
    HWND dialog = CreateWindowExA(exStyle, dialogTemplate.windowClass.ordinal ? dialogTemplate.windowClass.AsPointer()
                                                                             : className.c_str(),
                                  dialogTemplate.caption.c_str(), style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, nullptr, instance, reinterpret_cast<LPVOID>(initParam));
    if (!dialog) {
        if (ownFont) DeleteObject(font);
        return nullptr;
    }
    if (DialogState* state = DialogStateOf(dialog)) {
        state->baseUnits = baseUnits;
        if (ownFont) state->ownFont = font;
    } else if (ownFont) {
        // A procedure that kept DefDlgProc from the dialog's creation has no
        // state to delete the font with: it gets the stock one.
        DeleteObject(font);
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));
    if (dialogTemplate.style & DS_SETFONT) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!CreateItems(dialog, instance, dialogTemplate, font, baseUnits)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(first))
        FocusControlSelectingText(dialog, first);
    if (!IsWindow(dialog)) return nullptr;
    if (visible) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// The top-level window a modal dialog disables while it runs, or null.
HWND ModalOwner(HWND parent)
{
    HWND owner = parent;
    while (owner && IsChildStyle(static_cast<DWORD>(GetWindowLongA(owner, GWL_STYLE)))) owner = GetParent(owner);
    return owner && IsWindowEnabled(owner) ? owner : nullptr;
}

// The template of a dialog as read from its bytes: a resource's template within
// the resource, one built in a caller's memory trusted as it stands. Nothing,
// with the error set, when it does not fit.
std::optional<DialogTemplate> ReadCallersTemplate(LPCDLGTEMPLATEA dialogTemplate)
{
    auto read = ReadDialogTemplate(dialogTemplate, platform::resources::ResourceBytesFrom(dialogTemplate)
                                                       .value_or(std::numeric_limits<size_t>::max()));
    if (!read) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return read;
}

// The RT_DIALOG resource of that name in the instance, or null with the
// loader's error.
LPCDLGTEMPLATEA NamedTemplate(HINSTANCE instance, LPCSTR templateName)
{
    HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
    return resource ? static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(instance, resource))) : nullptr;
}

}  // namespace

namespace platform::user_impl {

DialogState* DialogStateOf(HWND dialog) { return static_cast<DialogState*>(GetPropA(dialog, kDialogStateProperty)); }

SIZE BaseUnitsOf(HFONT font)
{
    // As the system measures them: the average advance of the 52 Latin
    // letters, rounded to nearest, and the font's cell height.
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE letters{};
    TEXTMETRICA metrics{};
    const bool measured = GetTextExtentPoint32A(dc, kLetters, 52, &letters) && GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!measured || letters.cx <= 0 || metrics.tmHeight <= 0) return SIZE{4, 8};  // one pixel a unit
    return SIZE{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

RECT DialogUnitsToPixels(SIZE baseUnits, RECT units)
{
    return RECT{Scale(units.left, baseUnits.cx, 4), Scale(units.top, baseUnits.cy, 8),
                Scale(units.right, baseUnits.cx, 4), Scale(units.bottom, baseUnits.cy, 8)};
}

}  // namespace platform::user_impl

std::optional<platform::user::DialogTemplateFacts> platform::user::DescribeDialogTemplate(LPCDLGTEMPLATEA dialogTemplate)
{
    if (!dialogTemplate) return std::nullopt;
    auto read = ReadCallersTemplate(dialogTemplate);
    if (!read) return std::nullopt;
    bool ownFont = false;
    HFONT font = TemplateFont(*read, ownFont);
    const RECT rect = DialogUnitsToPixels(BaseUnitsOf(font), RECT{0, 0, read->cx, read->cy});
    if (ownFont) DeleteObject(font);
    return DialogTemplateFacts{read->caption, SIZE{rect.right, rect.bottom}};
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (procedure && message != WM_NCDESTROY) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        if (INT_PTR handled = procedure(dialog, message, wParam, lParam))
            return AnswersDirectly(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    }
    return DefaultDialogAnswer(dialog, message, wParam, lParam);
}

// The base units of the dialog font the system gives dialogs without a font
// of their own.
LONG GetDialogBaseUnits()
{
    static const SIZE units = BaseUnitsOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    return MAKELONG(units.cx, units.cy);
}

// In the dialog's own font's units; with no dialog, in the system's.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DialogState* state = dialog ? DialogStateOf(dialog) : nullptr;
    const LONG system = GetDialogBaseUnits();
    const SIZE units = state && state->baseUnits.cx > 0 ? state->baseUnits : SIZE{LOWORD(system), HIWORD(system)};
    *rect = DialogUnitsToPixels(units, *rect);
    return TRUE;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC dialogProc,
                                LPARAM initParam)
{
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto read = ReadCallersTemplate(dialogTemplate);
    return read ? BuildDialog(instance, *read, parent, dialogProc, initParam, (read->style & WS_VISIBLE) != 0) : nullptr;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC dialogProc,
                                LPARAM initParam)
{
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto read = ReadCallersTemplate(dialogTemplate);
    if (!read) return -1;
    HWND owner = ModalOwner(parent);
    HWND dialog = BuildDialog(instance, *read, parent, dialogProc, initParam, false);
    if (!dialog) return -1;
    if (owner) EnableWindow(owner, FALSE);
    DialogState* state = DialogStateOf(dialog);
    if (state) state->modalOwner = owner;
    if (state && !state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    INT_PTR result = platform::user::RunModalDialog(dialog);
    if (owner) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    return result;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc, LPARAM initParam)
{
    LPCDLGTEMPLATEA dialogTemplate = NamedTemplate(instance, templateName);
    return dialogTemplate ? CreateDialogIndirectParamA(instance, dialogTemplate, parent, dialogProc, initParam) : nullptr;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc, LPARAM initParam)
{
    LPCDLGTEMPLATEA dialogTemplate = NamedTemplate(instance, templateName);
    return dialogTemplate ? DialogBoxIndirectParamA(instance, dialogTemplate, parent, dialogProc, initParam) : -1;
}

bool platform::user::DialogEnded(HWND dialog)
{
    const DialogState* state = DialogStateOf(dialog);
    return state && state->ended;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = DialogStateOf(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->result = result;
    state->ended = true;
    // The owner is enabled before the dialog hides, so that activation goes
    // back to it.
    if (state->modalOwner) EnableWindow(state->modalOwner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    PostMessageA(dialog, WM_NULL, 0, 0);  // wakes a loop waiting for input
    return TRUE;
}
