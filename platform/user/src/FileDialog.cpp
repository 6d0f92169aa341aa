// The open and save file dialogs. Their controls carry the ids the platform's
// own dialogs give them: the folder shown (stc4), the list of what it holds
// (lst1: ".." first, then its folders in brackets, then its files that match
// the chosen type; above a drive's root, the machine's drives), the name box
// (edt1), the type box (cmb1), OK and Cancel. A click on a file puts its name
// in the name box; a double click, or Enter in the list, opens a folder or
// takes a file. OK takes the typed name: a folder is opened, a
// file name gets the default extension when it has none and the folder shown
// when it is not a whole path, and is then checked as the flags ask (the file
// must exist, its folder must exist, a file to be saved over is asked about).

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DialogState.h"
#include "PathText.h"
#include "ShellDialogs.h"
#include "commdlg.h"
#include "fileapi.h"
#include "platform/user.h"
#include "processenv.h"

namespace {

using platform::user_impl::ControlLayout;
using platform::user_impl::Folded;
using platform::user_impl::IsAbsolute;
using platform::user_impl::Join;

constexpr int kFolderId = 0x443;  // stc4
constexpr int kListId = 0x460;    // lst1
constexpr int kTypeId = 0x470;    // cmb1
constexpr int kNameId = 0x480;    // edt1
constexpr int kNameLabelId = 0x442;
constexpr int kTypeLabelId = 0x441;

constexpr const char* kDrivesTitle = "Drives";

// Posted once the dialog runs, so that the test's responder acts on the
// dialog as it shows.
constexpr UINT kRespondMessage = WM_APP + 0x3F1;

constexpr short kWidth = 280;
constexpr short kHeight = 190;

// Kept per thread, so CommDlgExtendedError reports on the last dialog run by the calling thread.
// RunFileDialog clears it first, so after a plain cancel it reads 0.
thread_local DWORD t_lastError = 0;

std::mutex g_responderMutex;
platform::user::FileResponder g_responder;

// Hands out a copy made under the lock, so the responder itself runs with the lock free and may
// call SetFileResponder without deadlock.
platform::user::FileResponder Responder()
{
    std::lock_guard lock(g_responderMutex);
    return g_responder;
}

// The state of one run. It lives on RunFileDialog's stack, which outlasts the modal dialog, and
// the window reaches it through DWLP_USER. The caller's record is held by reference and is written
// only by Deliver, after the dialog has closed.
struct FileDialog {
    OPENFILENAMEA& info;
    bool save;
    platform::user::FileDialogCall call;
    // Empty means the drive list is showing; Open, Accept and OnListCommand all branch on that.
    std::string folder;
    std::vector<std::string> rows;  // the names of the list's rows, ".." first
    // Set only by Accept, once the path has passed the checks, so a value here is a path ready to
    // deliver.
    std::optional<std::string> chosen;
    DWORD filterIndex = 0;  // 1-based, of the type chosen at OK
};

// Valid only after OnInitDialog has stored the pointer; the dialog procedure tests for null before
// it calls this.
FileDialog& DialogOf(HWND dialog) { return *reinterpret_cast<FileDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

bool Has(const FileDialog& files, DWORD flag) { return (files.info.Flags & flag) != 0; }

// --- Names -------------------------------------------------------------------

DWORD AttributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }
bool Exists(const std::string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }
bool IsFolder(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path up to its last backslash, which is dropped except at a drive's root: "C:\docs\a.txt"
// gives "C:\docs", but "C:\a.txt" has its backslash at index 2 and gives "C:\". A root gives
// itself, and a path without a backslash gives an empty string.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return {};
    return slash == 2 ? path.substr(0, 3) : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "*" and "?" as the platform matches them, without case.
bool Matches(const char* pattern, const char* name)
{
    if (*pattern == '\0') return *name == '\0';
    // A star either matches nothing, so the pattern moves on, or takes one character of the name
    // and stays. For "*.c" against "a.c", the star first takes "a", then matches nothing before
    // ".c".
    if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
    if (*name == '\0') return false;
    return (*pattern == '?' || Folded(*pattern) == Folded(*name)) && Matches(pattern + 1, name + 1);
}

// Tries each pattern between semicolons. For "*.txt;*.doc" the first runs from 0 to 5 and the
// second from 6 to 11; start then becomes 12, past the size of 11, and the loop ends. Spaces
// around a semicolon are not trimmed and count as part of the pattern.
bool MatchesAny(const std::string& patterns, const std::string& name)
{
    size_t start = 0;
    while (start <= patterns.size()) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        // "*.*" takes names without a dot too.
        if (pattern == "*.*" || Matches(pattern.c_str(), name.c_str())) return true;
        start = end + 1;
    }
    return false;
}

// Splits the caller's list, a run of null-terminated strings in pairs of description and patterns,
// closed by an empty string. "Text\0*.txt\0\0" gives one pair. Each step skips a string and its
// null, so "Text" moves the pointer by 5. A null list gives no pairs, and a last description
// without patterns is dropped.
std::vector<std::pair<std::string, std::string>> ReadFilters(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> filters;
    while (filter && *filter) {
        std::string description = filter;
        filter += description.size() + 1;
        if (!*filter) break;
        std::string patterns = filter;
        filter += patterns.size() + 1;
        filters.emplace_back(std::move(description), std::move(patterns));
    }
    return filters;
}

// The caller's initial folder wins if it exists, then the folder of a whole path in the file
// buffer, then the process's current directory. An unusable choice falls through to the next
// rather than failing.
std::string StartFolder(const OPENFILENAMEA& info)
{
    if (info.lpstrInitialDir && IsFolder(info.lpstrInitialDir)) return info.lpstrInitialDir;
    if (info.lpstrFile && IsAbsolute(info.lpstrFile) && IsFolder(FolderOf(info.lpstrFile))) return FolderOf(info.lpstrFile);
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof current, current);
    return current;
}

// --- The dialog --------------------------------------------------------------

std::string CurrentPatterns(HWND dialog, const FileDialog& files)
{
    const LRESULT type = SendDlgItemMessageA(dialog, kTypeId, CB_GETCURSEL, 0, 0);
    // With no types given, the box has no selection and CB_GETCURSEL returns a negative value, so
    // every file is listed.
    if (type < 0 || static_cast<size_t>(type) >= files.call.filters.size()) return "*.*";
    return files.call.filters[static_cast<size_t>(type)].second;
}

bool IsDriveRoot(const std::string& path) { return path.size() == 3 && IsAbsolute(path); }

// Above a drive's root the list shows the machine's drives, as "[-c-]".
void ListDrives(HWND dialog, FileDialog& files)
{
    files.folder.clear();
    SetDlgItemTextA(dialog, kFolderId, kDrivesTitle);
    char buffer[128];
    // Fills the buffer with strings such as "C:\", each with its null, and an empty one at the
    // end. Even 26 drives take 26 * 4 + 1 = 105 bytes, which fits in 128.
    const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    files.rows.clear();
    HWND list = GetDlgItem(dialog, kListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const char* at = buffer; length < sizeof buffer && *at; at += std::strlen(at) + 1) {
        // The row keeps the whole root path while the list shows the bracketed form, so
        // OnListCommand can use the row as a path without decoding the text.
        files.rows.emplace_back(at);
        const std::string text = std::string("[-") + Folded(at[0]) + "-]";
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// Shows a folder, or the drives when the path is empty. It rebuilds the rows and the list box
// together, since a list index is later used directly as an index into the rows. It reads the type
// box, so the types must be filled in first.
void Open(HWND dialog, FileDialog& files, const std::string& folder)
{
    if (folder.empty()) {
        ListDrives(dialog, files);
        return;
    }
    files.folder = folder;
    SetDlgItemTextA(dialog, kFolderId, folder.c_str());
    std::vector<std::string> folders, names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Join(folder, "*").c_str(), &found);
    // A folder that can't be read still gets its ".." row below, so the user can leave it.
    if (search != INVALID_HANDLE_VALUE) {
        const std::string patterns = CurrentPatterns(dialog, files);
        do {
            const std::string name = found.cFileName;
            // The search reports these two entries itself; they are skipped because the row that
            // goes up is added by hand, in first place.
            if (name == "." || name == "..") continue;
            // Folders are listed whatever the chosen type is, or the user could not move through
            // them to the files that match.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(name);
            else if (MatchesAny(patterns, name))
                names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    std::sort(folders.begin(), folders.end(), platform::user_impl::LessIgnoringCase);
    std::sort(names.begin(), names.end(), platform::user_impl::LessIgnoringCase);
    files.rows = {".."};
    HWND list = GetDlgItem(dialog, kListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
    for (const std::string& name : folders) {
        // Each row is pushed along with its list string and in the same order; adding one without
        // the other would make a click act on the wrong name.
        files.rows.push_back(name);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("[" + name + "]").c_str()));
    }
    for (const std::string& name : names) {
        files.rows.push_back(name);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

std::string TypedName(HWND dialog)
{
    // Room for 519 characters and a null; longer text is cut off there.
    char text[MAX_PATH * 2] = "";
    GetDlgItemTextA(dialog, kNameId, text, sizeof text);
    return text;
}

void Warn(HWND dialog, const FileDialog& files, const std::string& text)
{
    MessageBoxA(dialog, text.c_str(), files.call.title.c_str(), MB_OK | MB_ICONWARNING);
}

// The checks the flags ask for; false keeps the dialog open.
bool Acceptable(HWND dialog, const FileDialog& files, const std::string& path)
{
    // Checks the folder of the finished path, so a typed path that leads outside the folder shown
    // is covered too.
    if (Has(files, OFN_PATHMUSTEXIST) && !IsFolder(FolderOf(path))) {
        Warn(dialog, files, path + "\nPath does not exist.\nCheck the path and try again.");
        return false;
    }
    // This check applies to opening only, and the overwrite question below to saving only, so the
    // other dialog ignores those flags. Answering No to that question returns false and leaves the
    // dialog open for another name.
    if (!files.save && Has(files, OFN_FILEMUSTEXIST) && !Exists(path)) {
        Warn(dialog, files, path + "\nFile not found.\nCheck the file name and try again.");
        return false;
    }
    if (files.save && Has(files, OFN_OVERWRITEPROMPT) && Exists(path))
        return MessageBoxA(dialog, (path + " already exists.\nDo you want to replace it?").c_str(),
                           files.call.title.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
    return true;
}

// What OK does, and what a double click on a file leads to. It ends the dialog only for a file
// path that passes Acceptable; otherwise the dialog stays open.
void Accept(HWND dialog, FileDialog& files)
{
    const std::string typed = TypedName(dialog);
    if (typed.empty()) return;
    if (files.folder.empty() && !IsAbsolute(typed)) return;  // the drive list holds no files
    // A whole path is used as typed, ".." goes up from the folder shown, and other text is joined
    // to that folder. In "C:\docs", "a.txt" becomes "C:\docs\a.txt" and ".." becomes "C:\".
    const std::string named = IsAbsolute(typed) ? typed : typed == ".." ? FolderOf(files.folder) : Join(files.folder, typed);
    // Tested before an extension is added, so typing the name of an existing folder opens it
    // instead of naming a file.
    if (IsFolder(named)) {
        Open(dialog, files, named);
        SetDlgItemTextA(dialog, kNameId, "");
        return;
    }
    std::string path = named;
    const std::string name = NameOf(path);
    // Only the name part is searched for a dot: "C:\v1.2\notes" with the default "txt" becomes
    // "C:\v1.2\notes.txt", while "notes.old" is left alone. The checks then run on the extended
    // path, which is the one delivered.
    if (name.find('.') == std::string::npos && !files.call.defaultExtension.empty())
        path += "." + files.call.defaultExtension;
    if (!Acceptable(dialog, files, path)) return;
    files.chosen = path;
    const LRESULT type = SendDlgItemMessageA(dialog, kTypeId, CB_GETCURSEL, 0, 0);
    // The box counts from 0 and the caller's record from 1, so the second type is stored as 2.
    // With no type selected the result is 0.
    files.filterIndex = type < 0 ? 0 : static_cast<DWORD>(type + 1);
    EndDialog(dialog, IDOK);
}

// Handles the list's notifications. Selecting a file copies its name to the name box, and a double
// click on it then goes through Accept, which reads that box, so the typed and clicked routes
// share the same checks.
void OnListCommand(HWND dialog, FileDialog& files, WORD code)
{
    const LRESULT row = SendDlgItemMessageA(dialog, kListId, LB_GETCURSEL, 0, 0);
    if (row < 0 || static_cast<size_t>(row) >= files.rows.size()) return;
    // This refers into the rows, which Open replaces, so it must not be used after Open; the path
    // is built as a separate string first.
    const std::string& name = files.rows[static_cast<size_t>(row)];
    // The drive list's rows are drives; a folder's first row goes up, from a
    // drive's root to the drive list (the empty path).
    const std::string path = files.folder.empty() ? name
                             : row == 0           ? (IsDriveRoot(files.folder) ? "" : FolderOf(files.folder))
                                                  : Join(files.folder, name);
    const bool folder = path.empty() || IsFolder(path);
    if (code == LBN_SELCHANGE && !folder) SetDlgItemTextA(dialog, kNameId, name.c_str());
    if (code != LBN_DBLCLK) return;
    if (folder)
        Open(dialog, files, path);
    else
        Accept(dialog, files);
}

// Runs once, from the message posted at the end of OnInitDialog. An answer is typed into the name
// box and OK is clicked, so it goes through Accept like a user's input. With no responder set, the
// dialog is left to the user.
void ApplyResponder(HWND dialog, FileDialog& files)
{
    const platform::user::FileResponder responder = Responder();
    if (!responder) return;
    if (const auto answer = responder(files.call)) {
        SetDlgItemTextA(dialog, kNameId, answer->c_str());
        SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    }
    const auto* state = platform::user_impl::DialogStateOf(dialog);
    // Cancels when the responder gave no answer, or when OK did not end the dialog, for instance
    // because the answer named a folder. The state is looked up after the click because the click
    // may already have ended the dialog.
    if (state && !state->ended) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Order matters here: the access key of a label moves the focus to the control after it, so each
// label comes just before its box. The list has no LBS_SORT style, which keeps its rows in the
// order they were added. The type box reaches below the dialog's height because a combo box's
// height includes its dropped list.
std::vector<ControlLayout> Layout(const FileDialog& files)
{
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    return {
        {kFolderId, "Static", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, {7, 6, 273, 16}, ""},
        {kListId, "ListBox", kShown | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {7, 20, 273, 132}, ""},
        {kNameLabelId, "Static", WS_VISIBLE | SS_LEFT, {7, 140, 62, 150}, "File &name:"},
        {kNameId, "Edit", kShown | WS_BORDER | ES_AUTOHSCROLL, {64, 138, 217, 150}, ""},
        {kTypeLabelId, "Static", WS_VISIBLE | SS_LEFT, {7, 158, 62, 168}, "Files of &type:"},
        {kTypeId, "ComboBox", kShown | CBS_DROPDOWNLIST | WS_VSCROLL, {64, 156, 217, 220}, ""},
        {IDOK, "Button", kShown | BS_DEFPUSHBUTTON, {223, 137, 273, 151}, files.save ? "&Save" : "&Open"},
        {IDCANCEL, "Button", kShown | BS_PUSHBUTTON, {223, 155, 273, 169}, "Cancel"},
    };
}

void OnInitDialog(HWND dialog, FileDialog& files)
{
    // Stored before the controls are made, so that notifications they send already find the state.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&files));
    platform::user_impl::CreateLayout(dialog, Layout(files));
    for (const auto& [description, patterns] : files.call.filters)
        SendDlgItemMessageA(dialog, kTypeId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
    // The caller counts types from 1, so 2 selects index 1. Zero, or a number past the last type,
    // selects the first.
    const DWORD type = files.info.nFilterIndex ? files.info.nFilterIndex - 1 : 0;
    SendDlgItemMessageA(dialog, kTypeId, CB_SETCURSEL, type < files.call.filters.size() ? type : 0, 0);
    // Must follow the selection of the type, because Open filters the files by it. Setting the
    // selection from code sends no CBN_SELCHANGE, so the list is filled just once.
    Open(dialog, files, files.folder);
    SetDlgItemTextA(dialog, kNameId, files.call.name.c_str());
    platform::user_impl::OpenRowsOnEnter(GetDlgItem(dialog, kListId));
    // A person types the name first, as in the platform's own dialog.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kNameId)), TRUE);
    // Posted rather than sent, so it is handled by the dialog's message loop after initialization
    // has returned.
    PostMessageA(dialog, kRespondMessage, 0, 0);
}

INT_PTR CALLBACK FileDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        OnInitDialog(dialog, *reinterpret_cast<FileDialog*>(lParam));
        return FALSE;  // the focus is set
    }
    // Some messages arrive before WM_INITDIALOG, when no state is stored yet; they get the default
    // handling.
    if (!GetWindowLongPtrA(dialog, DWLP_USER)) return FALSE;
    FileDialog& files = DialogOf(dialog);
    switch (message) {
    case kRespondMessage: ApplyResponder(dialog, files); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: Accept(dialog, files); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case kListId: OnListCommand(dialog, files, HIWORD(wParam)); return TRUE;
        case kTypeId:
            // Lists the same folder again under the new type. The folder passed is the member that
            // Open assigns to, which is harmless since it is given its own value.
            if (HIWORD(wParam) == CBN_SELCHANGE) Open(dialog, files, files.folder);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

// The chosen path and its parts into the caller's record; false when it does
// not fit.
bool Deliver(OPENFILENAMEA& info, const std::string& path, DWORD filterIndex)
{
    // The buffer must hold the path and its null: a path of 20 characters needs nMaxFile to be at
    // least 21. When it is too small, the size needed goes into the buffer's first two bytes in
    // place of text, and the rest of the record is left as it was.
    if (!info.lpstrFile || path.size() + 1 > info.nMaxFile) {
        if (info.lpstrFile && info.nMaxFile >= sizeof(WORD)) {
            const auto needed = static_cast<WORD>(path.size() + 1);
            std::memcpy(info.lpstrFile, &needed, sizeof needed);
        }
        t_lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    path.copy(info.lpstrFile, path.size());
    // string::copy writes no terminator, so it is added here and again for the title below.
    info.lpstrFile[path.size()] = '\0';
    // Offsets count from the start of the path. In "C:\docs\a.txt" the name starts at 8, the dot
    // is at 9 and the extension at 10. Without a dot, the extension's offset is that of the
    // closing null.
    const size_t nameStart = path.find_last_of('\\') + 1;
    const size_t dot = path.find('.', nameStart);
    info.nFileOffset = static_cast<WORD>(nameStart);
    info.nFileExtension = static_cast<WORD>(dot == std::string::npos ? path.size() : dot + 1);
    info.nFilterIndex = filterIndex;
    if (info.lpstrFileTitle && info.nMaxFileTitle > 0) {
        // The title is the name without its folder, cut to leave room for the null; unlike the
        // path, a title that is too long is not an error.
        const std::string title = path.substr(nameStart).substr(0, info.nMaxFileTitle - 1);
        title.copy(info.lpstrFileTitle, title.size());
        info.lpstrFileTitle[title.size()] = '\0';
    }
    return true;
}

// Shared by both entry points: checks the record, gathers its fields into the state, runs the
// modal dialog and delivers the result. It returns TRUE only when a path was chosen and fits the
// caller's buffer.
BOOL RunFileDialog(LPOPENFILENAMEA info, bool save)
{
    t_lastError = 0;
    if (!info || info->lStructSize != sizeof(OPENFILENAMEA)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // The start folder is worked out before the call data is filled, because the responder is
    // given the same folder that the dialog opens on.
    FileDialog files{*info, save, {}, StartFolder(*info), {}, std::nullopt};
    files.call.save = save;
    files.call.title = info->lpstrTitle ? info->lpstrTitle : save ? "Save As" : "Open";
    files.call.folder = files.folder;
    files.call.name = info->lpstrFile ? NameOf(info->lpstrFile) : "";
    files.call.filters = ReadFilters(info->lpstrFilter);
    files.call.defaultExtension = info->lpstrDefExt ? info->lpstrDefExt : "";
    files.call.flags = info->Flags;
    const DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The template starts with no controls, as OnInitDialog creates them. It is a named variable
    // because its data must stay alive for the whole call below.
    const std::vector<WORD> dialogTemplate =
        platform::user_impl::EmptyDialogTemplate(style, kWidth, kHeight, files.call.title.c_str());
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()), info->hwndOwner,
                                FileDialogProcedure, reinterpret_cast<LPARAM>(&files));
    if (result != IDOK || !files.chosen) return FALSE;
    return Deliver(*info, *files.chosen, files.filterIndex) ? TRUE : FALSE;
}

}  // namespace

namespace platform::user {

// Replaces the previous responder; an empty one turns automatic answers off. A dialog fetches the
// responder when its posted message arrives, so it has to be set before then.
void SetFileResponder(FileResponder responder)
{
    std::lock_guard lock(g_responderMutex);
    g_responder = std::move(responder);
}

}  // namespace platform::user

BOOL GetOpenFileNameA(LPOPENFILENAMEA info) { return RunFileDialog(info, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA info) { return RunFileDialog(info, true); }
DWORD CommDlgExtendedError() { return t_lastError; }
