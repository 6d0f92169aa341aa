// A text per numeric id, such as the country names by country code.
#pragma once

#include <afx.h>

class CIdTextMap : public CMap<UINT, UINT, CString, LPCTSTR> {
public:
    CIdTextMap() = default;

    // Replaces the text of an id that has one.
    void SetText(UINT nId, LPCTSTR lpszText) { SetAt(nId, lpszText); }
    // The text of that string of the current resource library (empty when
    // it has none); FALSE when the string is missing.
    BOOL SetFromResource(UINT nId, UINT nStringId)
    {
        CString strText;
        BOOL bLoaded = strText.LoadString(nStringId);
        SetText(nId, strText);
        return bLoaded;
    }
    // Empty for an id without a text.
    CString GetText(UINT nId) const
    {
        CString strText;
        Lookup(nId, strText);
        return strText;
    }
};
