// The companion's application object: one instance per machine (the mutex
// "Halvio_Tray"), resources from NimbrelRsc.dll in the program folder, the
// hidden tray dialog run modally, and at the end, when the dialog asked for
// it, the viewer started (with "/Rec" for a due recording) once the box has
// been given up.
#pragma once

#include <afxwin.h>

class CRemoteTrayApp : public CWinApp {
public:
    CRemoteTrayApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Loads the resource library from the program folder and makes it the
    // resource handle; FALSE when the file is missing or does not load.
    BOOL LoadResourceLibrary();
    // The switch "Hide" (with at most one leading '-' or '/', any case)
    // clears the show-icon flag.
    void ParseCommandLine();
    // Starts the viewer from the program folder; 1 when the shell started it.
    // A missing program file does nothing; a failed start is reported.
    BOOL LaunchMainProgram();

    CString m_strProgramFolder;  // no trailing backslash
    HINSTANCE m_hResource = nullptr;
    BOOL m_bRecord = 0;    // start the viewer with "/Rec"
    BOOL m_bLaunch = 0;    // start the viewer at exit
    BOOL m_bShowIcon = 1;  // cleared by "Hide"
    HANDLE m_hMutex = nullptr;
};
