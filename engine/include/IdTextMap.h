// A text per numeric id, such as the country names by country code.
#pragma once

#include <afx.h>

class CIdTextMap : public CMap<UINT, UINT, CString, LPCTSTR> {
public:
    CIdTextMap() = default;

    // Replaces the text of an id that has one.
    void SetText(UINT nId, LPCTSTR lpszText) { SetAt(nId, lpszText); }
    // Empty for an id without a text.
    CString GetText(UINT nId) const
    {
        CString strText;
        Lookup(nId, strText);
        return strText;
    }
};
