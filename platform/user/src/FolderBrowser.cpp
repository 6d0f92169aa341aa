// The shell's browse-for-folder dialog. Its controls carry the ids the
// shell's own dialog gives them, so that programs may find, move and subclass
// them: the prompt, a status line, an edit box (BIF_EDITBOX), a list standing
// for the folder tree, a new-folder button (BIF_NEWDIALOGSTYLE), OK and
// Cancel. It talks with the caller's callback as the shell does (BFFM_*).
//
// The list shows one folder at a time: the folder itself first, then what it
// holds (its folders, and its files with BIF_BROWSEINCLUDEFILES; the drives
// for My Computer). A click selects a row; a double click, or Enter in the
// list, opens a folder, or on the first row goes up.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "DialogState.h"
#include "PathText.h"
#include "ShellDialogs.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "shlobj.h"
#include "wingdi.h"

namespace {

using platform::user_impl::ControlLayout;
using platform::user_impl::Folded;
using platform::user_impl::IsAbsolute;
using platform::user_impl::Join;
using platform::user_impl::LessIgnoringCase;

constexpr int kTreeId = 14145;
constexpr int kPromptId = 14146;
constexpr int kStatusId = 14147;
constexpr int kEditId = 14148;
constexpr int kNewFolderId = 14150;

// Posted to the dialog once it runs, so that a test's folder responder acts
// on the dialog as it shows.
constexpr UINT kRespondMessage = WM_APP + 0x3F0;

// Dialog units.
constexpr short kWidth = 212;
constexpr short kHeight = 220;

struct Browser {
    BROWSEINFOA info;
    platform::shell::FolderResponder responder;
    std::string root;      // the highest item one may go to
    std::string listed;    // the folder the list shows
    std::vector<std::string> rows;
    std::string selection;
    bool selectionAnnounced = false;
    std::optional<std::string> chosen;
};

Browser& BrowserOf(HWND dialog) { return *reinterpret_cast<Browser*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

bool Has(const Browser& browser, UINT flag) { return (browser.info.ulFlags & flag) != 0; }

// --- Items -----------------------------------------------------------------

bool StartsIgnoringCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) { return Folded(a) == Folded(b); });
}

bool IsDriveRoot(const std::string& path) { return path.size() == 3 && path[1] == ':' && path[2] == '\\'; }

std::string ParentOf(const std::string& item)
{
    if (platform::shell::IsShellItem(item) || IsDriveRoot(item)) return platform::shell::kMyComputerItem;
    size_t slash = item.find_last_of('\\');
    if (slash == std::string::npos) return platform::shell::kMyComputerItem;
    return slash == 2 ? item.substr(0, 3) : item.substr(0, slash);
}

std::string DisplayName(const std::string& item)
{
    if (platform::shell::IsShellItem(item)) return platform::shell::kMyComputerName;
    if (IsDriveRoot(item)) return item;
    size_t slash = item.find_last_of('\\');
    return slash == std::string::npos ? item : item.substr(slash + 1);
}

bool IsFolder(const std::string& item)
{
    if (platform::shell::IsShellItem(item)) return true;
    const DWORD attributes = GetFileAttributesA(item.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// An item one may select: a folder, or with BIF_BROWSEINCLUDEFILES a file.
bool IsSelectable(const Browser& browser, const std::string& item)
{
    if (IsFolder(item)) return true;
    return Has(browser, BIF_BROWSEINCLUDEFILES) && GetFileAttributesA(item.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsWithinRoot(const Browser& browser, const std::string& item)
{
    if (platform::shell::IsShellItem(browser.root)) return true;
    if (!StartsIgnoringCase(item, browser.root)) return false;
    return item.size() == browser.root.size() || browser.root.back() == '\\' || item[browser.root.size()] == '\\';
}

std::vector<std::string> Drives()
{
    char buffer[128];
    const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    std::vector<std::string> drives;
    for (const char* at = buffer; length < sizeof buffer && *at; at += std::strlen(at) + 1) drives.emplace_back(at);
    return drives;
}

// What a folder holds that the list shows, by name.
std::vector<std::string> Contents(const Browser& browser, const std::string& folder)
{
    if (platform::shell::IsShellItem(folder)) return Drives();
    std::vector<std::string> items;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Join(folder, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return items;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || Has(browser, BIF_BROWSEINCLUDEFILES))
            items.push_back(Join(folder, name));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(items.begin(), items.end(), LessIgnoringCase);
    return items;
}

// --- The dialog --------------------------------------------------------------

int Notify(HWND dialog, const Browser& browser, UINT event, LPARAM lParam)
{
    return browser.info.lpfn ? browser.info.lpfn(dialog, event, lParam, browser.info.lParam) : 0;
}

void Open(HWND dialog, Browser& browser, const std::string& folder)
{
    browser.listed = folder;
    browser.rows = {folder};
    for (std::string& item : Contents(browser, folder)) browser.rows.push_back(std::move(item));
    HWND list = GetDlgItem(dialog, kTreeId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (size_t row = 0; row < browser.rows.size(); ++row) {
        // The open folder is shown whole, what it holds by name below it.
        const std::string& item = browser.rows[row];
        const std::string text = row ? "    " + DisplayName(item)
                                     : platform::shell::IsShellItem(item) ? platform::shell::kMyComputerName : item;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// The shell enables OK for what it can return, then lets the callback judge.
void Select(HWND dialog, Browser& browser, const std::string& item)
{
    browser.selection = item;
    auto row = std::find(browser.rows.begin(), browser.rows.end(), item);
    SendDlgItemMessageA(dialog, kTreeId, LB_SETCURSEL, row == browser.rows.end() ? -1 : row - browser.rows.begin(), 0);
    SetDlgItemTextA(dialog, kEditId, DisplayName(item).c_str());
    const bool returnable = !(Has(browser, BIF_RETURNONLYFSDIRS) && platform::shell::IsShellItem(item));
    EnableWindow(GetDlgItem(dialog, IDOK), returnable);
    browser.selectionAnnounced = true;
    LPITEMIDLIST list = ILCreateFromPathA(item.c_str());
    Notify(dialog, browser, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    ILFree(list);
}

// Shows the item in its folder and selects it; false for an item one may not
// select.
bool SelectItem(HWND dialog, Browser& browser, const std::string& item)
{
    if (!IsSelectable(browser, item) || !IsWithinRoot(browser, item)) return false;
    Open(dialog, browser, item == browser.root ? item : ParentOf(item));
    Select(dialog, browser, item);
    return true;
}

void Finish(HWND dialog, Browser& browser, std::optional<std::string> chosen)
{
    browser.chosen = std::move(chosen);
    EndDialog(dialog, IDOK);
}

std::string EditText(HWND dialog)
{
    char text[MAX_PATH * 2] = "";
    GetDlgItemTextA(dialog, kEditId, text, sizeof text);
    return text;
}

// OK: a typed name, relative to the selection or whole, is taken when it
// names an item one may select; else, with BIF_VALIDATE, the callback hears
// of it and may keep the dialog open. A dialog it dismisses returns nothing.
void Accept(HWND dialog, Browser& browser)
{
    if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) return;
    const std::string typed = GetDlgItem(dialog, kEditId) ? EditText(dialog) : std::string{};
    if (typed.empty() || typed == DisplayName(browser.selection)) return Finish(dialog, browser, browser.selection);
    const std::string named = IsAbsolute(typed) ? typed : Join(browser.selection, typed);
    if (!platform::shell::IsShellItem(named) && IsSelectable(browser, named)) return Finish(dialog, browser, named);
    if (!Has(browser, BIF_VALIDATE)) return Finish(dialog, browser, browser.selection);
    if (Notify(dialog, browser, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(typed.c_str())) == 0)
        Finish(dialog, browser, std::nullopt);
}

// A new folder in the selected one, named as the shell names it.
void MakeNewFolder(HWND dialog, Browser& browser)
{
    if (platform::shell::IsShellItem(browser.selection) || !IsFolder(browser.selection)) return;
    for (int number = 1; number < 100; ++number) {
        const std::string name = number == 1 ? "New Folder" : "New Folder (" + std::to_string(number) + ")";
        const std::string folder = Join(browser.selection, name);
        if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (CreateDirectoryA(folder.c_str(), nullptr)) SelectItem(dialog, browser, folder);
        return;
    }
}

void OnListCommand(HWND dialog, Browser& browser, WORD code)
{
    const LRESULT row = SendDlgItemMessageA(dialog, kTreeId, LB_GETCURSEL, 0, 0);
    if (row < 0 || static_cast<size_t>(row) >= browser.rows.size()) return;
    const std::string item = browser.rows[static_cast<size_t>(row)];
    if (code == LBN_SELCHANGE) {
        Select(dialog, browser, item);
    } else if (code == LBN_DBLCLK && row == 0 && item != browser.root) {
        Open(dialog, browser, ParentOf(item));
        Select(dialog, browser, item);
    } else if (code == LBN_DBLCLK && row > 0 && IsFolder(item)) {
        Open(dialog, browser, item);
        Select(dialog, browser, item);
    }
}

// The answer a person gave the test: an existing item is selected, any other
// name typed; then OK, and Cancel when the dialog is still up.
void ApplyResponder(HWND dialog, Browser& browser)
{
    if (!browser.responder) return;
    const auto picked = browser.responder(browser.info.lpszTitle ? browser.info.lpszTitle : "", browser.info.ulFlags);
    if (picked) {
        if (!SelectItem(dialog, browser, *picked) && GetDlgItem(dialog, kEditId))
            SetDlgItemTextA(dialog, kEditId, picked->c_str());
        SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    }
    const auto* state = platform::user_impl::DialogStateOf(dialog);
    if (state && !state->ended) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

std::vector<ControlLayout> Layout(const Browser& browser)
{
    const bool editBox = Has(browser, BIF_EDITBOX);
    const bool newFolder = Has(browser, BIF_NEWDIALOGSTYLE) && !Has(browser, BIF_NONEWFOLDERBUTTON);
    const DWORD statusShown = Has(browser, BIF_STATUSTEXT) ? WS_VISIBLE : 0;
    const LONG treeTop = editBox ? 52 : 36;
    std::vector<ControlLayout> layout = {
        {kPromptId, "Static", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, {7, 4, 205, 24},
         browser.info.lpszTitle ? browser.info.lpszTitle : ""},
        {kStatusId, "Static", static_cast<DWORD>(statusShown | SS_LEFT | SS_NOPREFIX), {7, 25, 205, 34}, ""},
        {kTreeId, "ListBox", WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {7, treeTop, 205, 194}, ""},
        {IDOK, "Button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {101, 200, 151, 214}, "OK"},
        {IDCANCEL, "Button", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {155, 200, 205, 214}, "Cancel"},
    };
    if (editBox) layout.push_back({kEditId, "Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {7, 37, 205, 49}, ""});
    if (newFolder)
        layout.push_back({kNewFolderId, "Button", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {7, 200, 85, 214}, "&Make New Folder"});
    return layout;
}

void OnInitDialog(HWND dialog, Browser& browser)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&browser));
    platform::user_impl::CreateLayout(dialog, Layout(browser));
    auto root = platform::shell::ItemName(browser.info.pidlRoot);
    browser.root = root ? *root : platform::shell::kMyComputerItem;
    Open(dialog, browser, browser.root);
    browser.selection = browser.root;
    SendDlgItemMessageA(dialog, kTreeId, LB_SETCURSEL, 0, 0);
    platform::user_impl::OpenRowsOnEnter(GetDlgItem(dialog, kTreeId));
    Notify(dialog, browser, BFFM_INITIALIZED, 0);
    // The first selection is announced unless the callback chose one.
    if (!browser.selectionAnnounced) Select(dialog, browser, browser.selection);
    PostMessageA(dialog, kRespondMessage, 0, 0);
}

INT_PTR CALLBACK BrowserProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        OnInitDialog(dialog, *reinterpret_cast<Browser*>(lParam));
        return TRUE;
    }
    if (!GetWindowLongPtrA(dialog, DWLP_USER)) return FALSE;
    Browser& browser = BrowserOf(dialog);
    switch (message) {
    case BFFM_SETSELECTIONA: {
        auto item = wParam ? std::optional<std::string>(reinterpret_cast<LPCSTR>(lParam))
                           : platform::shell::ItemName(reinterpret_cast<LPCITEMIDLIST>(lParam));
        if (item) SelectItem(dialog, browser, *item);
        return TRUE;
    }
    case BFFM_SETSTATUSTEXTA: SetDlgItemTextA(dialog, kStatusId, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case BFFM_ENABLEOK: EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0); return TRUE;
    case kRespondMessage: ApplyResponder(dialog, browser); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: Accept(dialog, browser); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case kNewFolderId: MakeNewFolder(dialog, browser); return TRUE;
        case kTreeId: OnListCommand(dialog, browser, HIWORD(wParam)); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

std::optional<std::string> RunBrowser(const BROWSEINFOA& info, const platform::shell::FolderResponder& responder)
{
    Browser browser{info, responder, {}, {}, {}, {}, false, std::nullopt};
    DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (info.ulFlags & BIF_NEWDIALOGSTYLE) style |= WS_THICKFRAME;
    const std::vector<WORD> dialogTemplate = platform::user_impl::EmptyDialogTemplate(style, kWidth, kHeight, "Browse for Folder");
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()), info.hwndOwner,
                                BrowserProcedure, reinterpret_cast<LPARAM>(&browser));
    return result == IDOK ? browser.chosen : std::nullopt;
}

const struct BrowserRegistrar {
    BrowserRegistrar() { platform::shell::SetFolderDialog(RunBrowser); }
} g_browser;

}  // namespace
