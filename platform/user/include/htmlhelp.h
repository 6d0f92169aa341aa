// HTML Help: a compiled help file shown in a help window of its own. No help
// viewer runs here: the call is recorded with the shell's calls, and a plain
// window titled with the file's name stands for the viewer when the file
// exists.
#pragma once

#include "windef.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

// The help window, or null when the file (the part before "::") does not
// exist or the command shows nothing.
HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
#define HtmlHelp HtmlHelpA
