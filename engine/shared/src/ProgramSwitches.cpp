#include "ProgramSwitches.h"

#include <windows.h>

void SplitArguments(LPCTSTR lpszCommandLine, CStringArray& words)
{
    CString word;
    BOOL bQuoted = FALSE, bInWord = FALSE;
    for (LPCTSTR p = lpszCommandLine ? lpszCommandLine : ""; *p; ++p) {
        if (*p == '"') {
            bQuoted = !bQuoted;
            bInWord = TRUE;
        } else if ((*p == ' ' || *p == '\t') && !bQuoted) {
            if (bInWord) words.Add(word);
            word.Empty();
            bInWord = FALSE;
        } else {
            word += *p;
            bInWord = TRUE;
        }
    }
    if (bInWord) words.Add(word);
}

BOOL HasSwitch(LPCTSTR lpszCommandLine, LPCTSTR lpszName)
{
    CStringArray arguments;
    SplitArguments(lpszCommandLine, arguments);
    for (int i = 0; i < arguments.GetSize(); i++) {
        CString strArgument = arguments[i];
        if (!strArgument.IsEmpty() && (strArgument[0] == '-' || strArgument[0] == '/')) strArgument.Delete(0);
        if (strArgument.CompareNoCase(lpszName) == 0) return TRUE;
    }
    return FALSE;
}

void PowerOffComputer()
{
    HANDLE hToken = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken)) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
            AdjustTokenPrivileges(hToken, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(hToken);
    }
    ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF, 0);
}
