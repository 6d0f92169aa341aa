/*
 * Turns a static control into a link: it shows its text in link colours, can fit the window to the
 * text, and opens the target when clicked. PreSubclassWindow builds the fonts, cursor and tooltip,
 * and setters called before there is a window only store their values. OnMouseMove starts the
 * hover state and a timer, OnTimer ends it, and CtlColor picks the colour from that state. A click
 * goes through OnClicked to OpenLink, which asks the shell first and then the program registered
 * for .htm files.
 */
#include "LinkLabel.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr UINT kHoverCheckMs = 100;
constexpr WORD kHandCursorId = 106;
// Leaving repaints this much below the label too.
constexpr int kHoverRepaintBelow = 10;
constexpr UINT_PTR kTargetToolId = 1;
constexpr DWORD kValueChars = 260;    // each registry value read
constexpr size_t kCommandChars = 520;  // the fallback command line

// Reads a key's default value (at most kValueChars); false when it cannot.
bool ReadKeyDefaultValue(HKEY root, const CString& keyName, CString& value)
{
    HKEY key;
    if (::RegOpenKeyExA(root, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    char buffer[kValueChars] = "";
    // One byte is held back for the terminator, which registry strings may lack. Data longer than
    // 259 bytes makes the query fail, so a value is never cut.
    DWORD size = sizeof buffer - 1, type = 0;
    LSTATUS status = ::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = '\0';
    value = buffer;
    return true;
}

// The browser's command cut where the document goes: before the opening
// quotation mark of a quoted "%1", else at a bare %1, else kept whole.
CString CommandBeforeDocument(const CString& command)
{
    int quoted = command.Find("\"%1\"");
    if (quoted >= 0) return command.Left(quoted);
    int bare = command.Find("%1");
    return bare >= 0 ? command.Left(bare) : command;
}

// A target is given to the browser as one quoted argument; one that could
// end the quotes or break the line is not given at all.
bool IsSafeArgument(const char* target)
{
    // The cast keeps characters from 0x80 up, negative where char is signed, from counting as
    // control characters.
    for (const char* c = target; *c; ++c)
        if (*c == '"' || static_cast<unsigned char>(*c) < 0x20) return false;
    return true;
}

struct ErrorText {
    int code;
    const char* text;
};

// Results of 32 or less mean that opening failed; these are the ones with a text of their own.
// ShowOpenError searches by code, so the order is free.
constexpr ErrorText kErrorTexts[] = {
    {0, "The operating system is out\nof memory or resources."},
    {SE_ERR_FNF, "The specified file was not found."},
    {SE_ERR_PNF, "The specified path was not found."},
    {SE_ERR_ACCESSDENIED, "The operating system denied\naccess to the specified file."},
    {SE_ERR_OOM, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {SE_ERR_SHARE, "A sharing violation occurred. "},
    {SE_ERR_ASSOCINCOMPLETE, "The filename association is\nincomplete or invalid."},
    {SE_ERR_DDETIMEOUT, "The DDE transaction could not\nbe completed because the request timed out."},
    {SE_ERR_DDEFAIL, "The DDE transaction failed."},
    {SE_ERR_DDEBUSY, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {SE_ERR_NOASSOC, "There is no application associated\nwith the given filename extension."},
    {SE_ERR_DLLNOTFOUND, "The specified dynamic-link library was not found."},
};

}  // namespace

BEGIN_MESSAGE_MAP(CLinkLabel, CStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CLinkLabel::CLinkLabel() = default;
CLinkLabel::~CLinkLabel()
{
    if (m_hOwnCursor) ::DestroyCursor(m_hOwnCursor);
}

void CLinkLabel::SetURL(LPCTSTR lpszURL)
{
    m_strURL = lpszURL;
    if (!::IsWindow(m_hWnd)) return;
    FitToText();
    if (m_ToolTip.GetSafeHwnd()) m_ToolTip.UpdateTipText(m_strURL, this, kTargetToolId);
}

void CLinkLabel::SetLinkColors(COLORREF crLink, COLORREF crVisited, COLORREF crHover)
{
    m_crLink = crLink;
    m_crVisited = crVisited;
    // The value -1 stands for the system's highlight colour, looked up now, so a later change of
    // the system colours is not followed.
    m_crHover = crHover == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_HIGHLIGHT) : crHover;
    if (::IsWindow(m_hWnd)) Invalidate();
}

void CLinkLabel::MarkVisited(BOOL bVisited)
{
    m_bVisited = bVisited;
    if (::IsWindow(m_hWnd)) Invalidate();
}

// Mode 1 underlines at all times, -1 only while the mouse is over the label, any other value not
// at all. Without a window the mode is just stored, and PreSubclassWindow picks the font.
void CLinkLabel::SetUnderlineMode(int nMode)
{
    if (nMode != m_nUnderline && ::IsWindow(m_hWnd)) {
        ApplyFont(nMode == 1 ? m_UnderlineFont : m_StdFont);
        Invalidate();
    }
    m_nUnderline = nMode;
}

void CLinkLabel::SetFitToText(BOOL bFit)
{
    m_bFitToText = bFit;
    if (::IsWindow(m_hWnd)) FitToText();
}

void CLinkLabel::PreSubclassWindow()
{
    // Without SS_NOTIFY a static control reports no clicks, and OnClicked would not run.
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    // Text and target stand in for each other: a label without a target opens its text, and one
    // without text shows its target.
    if (m_strURL.IsEmpty()) m_strURL = text;
    if (text.IsEmpty()) SetWindowText(m_strURL);

    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (!font) font = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
    LOGFONT logFont{};
    ::GetObjectA(font, sizeof logFont, &logFont);
    m_StdFont.CreateFontIndirect(&logFont);
    logFont.lfUnderline = TRUE;
    m_UnderlineFont.CreateFontIndirect(&logFont);
    ApplyFont(m_nUnderline == 1 ? m_UnderlineFont : m_StdFont);

    // Fitting comes after the fonts, because it measures with the underlined one, and before the
    // tooltip, whose area is the client area at that moment.
    FitToText();
    if (!m_hLinkCursor) LoadDefaultCursor();
    if (m_ToolTip.Create(this)) {
        CRect client;
        GetClientRect(&client);
        m_ToolTip.AddTool(this, m_strURL, &client, kTargetToolId);
    }
    CStatic::PreSubclassWindow();
}

// The hand of the help program in the Windows folder; none without it.
void CLinkLabel::LoadDefaultCursor()
{
    char folder[MAX_PATH] = "";
    ::GetWindowsDirectoryA(folder, MAX_PATH);
    HMODULE help = ::LoadLibraryA(CString(folder) + "\\winhlp32.exe");
    if (!help) return;
    // The help program's own hand goes when it is freed below: the label keeps a copy.
    if (HCURSOR hand = ::LoadCursorA(help, MAKEINTRESOURCE(kHandCursorId))) {
        if (m_hOwnCursor) ::DestroyCursor(m_hOwnCursor);
        m_hLinkCursor = m_hOwnCursor = ::CopyIcon(hand);
    }
    ::FreeLibrary(help);
}

void CLinkLabel::FitToText()
{
    if (!m_bFitToText || !::IsWindow(m_hWnd)) return;
    CWnd* parent = GetParent();
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    if (parent) {
        parent->ScreenToClient(&window);
        parent->ScreenToClient(&client);
    }
    // What the window has beyond its client area is added to the text: a window 104 wide with a
    // client area of 100 has a frame of 4, so a text 60 wide asks for 64.
    const int frameWidth = (client.left - window.left) + (window.right - client.right);
    const int frameHeight = (client.top - window.top) + (window.bottom - client.bottom);

    CString text;
    GetWindowText(text);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = ::SelectObject(dc, m_UnderlineFont.GetSafeHandle() ? m_UnderlineFont.GetSafeHandle()
                                                                        : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);

    const DWORD style = GetStyle();
    const int height = extent.cy + frameHeight;
    if (style & SS_CENTERIMAGE) {
        const int shrink = (window.Height() - height) / 2;
        window.top += shrink;
        window.bottom -= shrink;
    } else {
        window.bottom = window.top + height;
    }
    const int width = extent.cx + frameWidth;
    if ((style & SS_TYPEMASK) == SS_CENTER) {
        // Half the surplus goes from each side, so the label stays centred: 104 down to 64 takes
        // 20 from both. A text wider than the window makes shrink negative, and the window grows.
        // Right-aligned text keeps its right edge, other text its left.
        const int shrink = (window.Width() - width) / 2;
        window.left += shrink;
        window.right -= shrink;
    } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
        window.left = window.right - width;
    } else {
        window.right = window.left + width;
    }
    SetWindowPos(nullptr, window.left, window.top, window.Width(), window.Height(), SWP_NOZORDER);
}

BOOL CLinkLabel::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees mouse messages only when they are handed to it here, before they are
    // dispatched.
    if (m_ToolTip.GetSafeHwnd()) m_ToolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

BOOL CLinkLabel::DestroyWindow()
{
    KillTimer(m_nTimerID);
    return CStatic::DestroyWindow();
}

void CLinkLabel::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bOverControl) {
        m_bOverControl = 1;
        if (m_nUnderline == -1) ApplyFont(m_UnderlineFont);
        Invalidate();
        // The label requests no leave message, so OnTimer checks the position until the mouse is
        // outside.
        SetTimer(m_nTimerID, kHoverCheckMs, nullptr);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CLinkLabel::OnTimer(UINT_PTR nIDEvent)
{
    const DWORD position = ::GetMessagePos();
    // The halves are signed: left of the main screen LOWORD may be 0xFFF6, which means -10, not
    // 65526.
    CPoint point(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        m_bOverControl = 0;
        KillTimer(m_nTimerID);
        if (m_nUnderline != 1) ApplyFont(m_StdFont);
        client.bottom += kHoverRepaintBelow;
        InvalidateRect(&client);
    }
    CStatic::OnTimer(nIDEvent);
}

BOOL CLinkLabel::OnSetCursor(CWnd*, UINT, UINT)
{
    if (!m_hLinkCursor) return FALSE;
    ::SetCursor(m_hLinkCursor);
    return TRUE;
}

// The background has to be filled here because CtlColor returns an empty brush and sets
// transparent text; otherwise old text would show through after a change of font or colour.
BOOL CLinkLabel::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC ? pDC->m_hDC : nullptr, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

// Hover wins over visited, and visited over the plain colour. The null brush is still a valid
// handle, so MFC takes the colours set here and does not ask the parent.
HBRUSH CLinkLabel::CtlColor(CDC* pDC, UINT)
{
    HDC dc = pDC ? pDC->m_hDC : nullptr;
    ::SetTextColor(dc, m_bOverControl ? m_crHover : m_bVisited ? m_crVisited : m_crLink);
    ::SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CLinkLabel::OnClicked()
{
    // Hover is dropped first, because CtlColor would otherwise go on showing the hover colour
    // instead of the visited one.
    m_bOverControl = 0;
    int result = OpenLink(m_strURL, SW_SHOW);
    if (result > 32) {
        MarkVisited(TRUE);
        return;
    }
    ::MessageBeep(MB_ICONWARNING);
    ShowOpenError(result);
}

// Results above 32 mean success. When the fallback cannot be tried, the shell's own result is
// returned, so that the message shown gives the reason for the first failure.
int CLinkLabel::OpenLink(LPCTSTR lpszTarget, int nShowCmd)
{
    const char* target = lpszTarget ? lpszTarget : "";
    const int shellResult = static_cast<int>(
        reinterpret_cast<INT_PTR>(::ShellExecuteA(nullptr, "open", target, nullptr, nullptr, nShowCmd)));
    if (shellResult > 32) return shellResult;

    CString documentClass, command;
    // The key .htm names a document class, and that class holds the command: htmlfile, for
    // instance, leads to htmlfile\shell\open\command.
    if (!ReadKeyDefaultValue(HKEY_CLASSES_ROOT, ".htm", documentClass) ||
        !ReadKeyDefaultValue(HKEY_CLASSES_ROOT, documentClass + "\\shell\\open\\command", command))
        return shellResult;
    CString line = CommandBeforeDocument(command) + " \"" + target + "\"";
    if (!IsSafeArgument(target) || static_cast<size_t>(line.GetLength()) >= kCommandChars) return shellResult;
    return static_cast<int>(::WinExec(line, static_cast<UINT>(nShowCmd)));
}

void CLinkLabel::ShowOpenError(int nResult)
{
    CString reason;
    const ErrorText* found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                          [&](const ErrorText& entry) { return entry.code == nResult; });
    if (found != std::end(kErrorTexts))
        reason = found->text;
    else
        reason.Format("Unknown Error (%d) occurred.", nResult);
    AfxMessageBox("Unable to open hyperlink:\n\n" + reason, MB_ICONWARNING);
}
