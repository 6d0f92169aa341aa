// The program's notices: a system message box whose text and caption are
// string resources of the current resource module.
#pragma once

#include <windows.h>

// The owner may be null. The box's result.
int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT nType);
