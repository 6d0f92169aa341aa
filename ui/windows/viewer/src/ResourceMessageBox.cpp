/*
 * Shows a message box from string resource ids and returns the user's answer.
 */
#include "ResourceMessageBox.h"

#include <afx.h>

int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT nType)
{
    CString strText, strCaption;
    strText.LoadString(nTextId);
    strCaption.LoadString(nCaptionId);
    return ::MessageBox(hOwner, strText, strCaption, nType);
}
