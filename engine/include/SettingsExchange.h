// Moves values between members and the sections of an ini file in one
// direction: 0 reads the file into the members, 1 writes the members into
// the file. Sections are fetched by name (a missing one is created), so one
// list of calls both loads and saves every key in the same order.
//
// Reading keeps the member's value (its default) when the key is missing or
// its text does not have the value's form. A checked value goes through a
// setter that keeps the current value for anything out of range.
#pragma once

#include <afx.h>
#include <atltypes.h>

#include <functional>

#include "IniFile.h"

enum { kSettingsRead = 0, kSettingsWrite = 1 };

class CSettingsExchange {
public:
    CSettingsExchange(CIniFile& ini, int nDirection) : m_ini(ini), m_bWrite(nDirection == kSettingsWrite) {}

    BOOL IsWriting() const { return m_bWrite; }
    CIniSection& Section(LPCTSTR lpszSection) { return *m_ini.GetSection(lpszSection); }

    void Int(LPCTSTR lpszSection, LPCTSTR lpszKey, int& nValue);
    // The value read goes to `set`, which decides what to keep.
    void CheckedInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nCurrent, const std::function<void(int)>& set);
    // Reading keeps the current value for anything outside nMin..nMax.
    void RangedInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int& nValue, int nMin, int nMax);
    void Text(LPCTSTR lpszSection, LPCTSTR lpszKey, CString& strValue);
    void Pair(LPCTSTR lpszSection, LPCTSTR lpszKey, SIZE& size);
    void Pair(LPCTSTR lpszSection, LPCTSTR lpszKey, POINT& point);
    void Rect(LPCTSTR lpszSection, LPCTSTR lpszKey, RECT& rect);
    void Time(LPCTSTR lpszSection, LPCTSTR lpszKey, CTime& time);
    // Items joined by ","; reading appends to the array.
    void List(LPCTSTR lpszSection, LPCTSTR lpszKey, CStringArray& array);

private:
    template <typename Value, typename Setter, typename Getter>
    void Move(LPCTSTR lpszSection, LPCTSTR lpszKey, Value& value, Setter set, Getter get);

    CIniFile& m_ini;
    BOOL m_bWrite;
};
