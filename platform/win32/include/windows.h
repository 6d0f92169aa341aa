// The Win32 base as system code sees it. Headers of the other stand-in areas
// (the window system, GDI) join in when their target is linked.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "guiddef.h"
#include "errhandlingapi.h"
#include "winnls.h"
#include "handleapi.h"
#include "winbase.h"

#if __has_include("sysinfoapi.h")
#include "sysinfoapi.h"
#endif
#if __has_include("synchapi.h")
#include "synchapi.h"
#endif
#if __has_include("processthreadsapi.h")
#include "processthreadsapi.h"
#endif
#if __has_include("fileapi.h")
#include "fileapi.h"
#endif
#if __has_include("processenv.h")
#include "processenv.h"
#endif
#if __has_include("libloaderapi.h")
#include "libloaderapi.h"
#endif
#if __has_include("winreg.h")
#include "winreg.h"
#endif
#include "winsystem.h"
#include "shellapi.h"
#if __has_include("winuser.h")
#include "winuser.h"
#endif
#if __has_include("wingdi.h")
#include "wingdi.h"
#endif
