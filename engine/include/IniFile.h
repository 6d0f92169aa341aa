// A whole ini file in memory: sections in file order, each a map of keys to
// values. There are no comments, quotes or escapes and nothing is trimmed:
// "key=value" splits at the first '=', and a line that starts with '['
// names a section with its first and last character dropped. Keys and
// section names are compared exactly. Two sections of one name may exist;
// every lookup finds the first.
//
// Typed getters return 1 and set the out value only when the key exists and
// its text has the required form; otherwise they return 0 and leave the out
// value alone, so callers pre-set their defaults.
#pragma once

#include <afx.h>
#include <atltypes.h>

#include "RgbColor.h"

// Counts that a file announces ("Total" keys, declared table sizes) are
// capped here, so that a damaged or hostile file cannot make a reader loop
// for hours or allocate without bound. Every list the system keeps in its
// files is far shorter.
inline constexpr int kMaxDeclaredCount = 10000;

class CIniSection {
public:
    explicit CIniSection(LPCTSTR lpszName) : m_strName(lpszName) {}

    const CString& GetName() const { return m_strName; }
    int GetKeyCount() const { return m_keys.GetCount(); }
    // In hash order, which nothing may depend on.
    const CMapStringToString& GetKeys() const { return m_keys; }

    BOOL GetString(LPCTSTR lpszKey, CString& strValue) const;
    BOOL SetString(LPCTSTR lpszKey, LPCTSTR lpszValue);
    // atoi rules: no digits read as 0 and still succeed.
    BOOL GetInt(LPCTSTR lpszKey, int& nValue) const;
    BOOL SetInt(LPCTSTR lpszKey, int nValue);
    // Written as a signed number: all bits set is "-1".
    BOOL GetUInt(LPCTSTR lpszKey, UINT& nValue) const;
    BOOL SetUInt(LPCTSTR lpszKey, UINT nValue);
    BOOL GetLong(LPCTSTR lpszKey, LONG& lValue) const;
    BOOL SetLong(LPCTSTR lpszKey, LONG lValue);
    BOOL GetFloat(LPCTSTR lpszKey, float& fValue) const;
    BOOL SetFloat(LPCTSTR lpszKey, float fValue);
    BOOL GetDouble(LPCTSTR lpszKey, double& dValue) const;
    BOOL SetDouble(LPCTSTR lpszKey, double dValue);
    // "x,y"
    BOOL GetPoint(LPCTSTR lpszKey, POINT& point) const;
    BOOL SetPoint(LPCTSTR lpszKey, POINT point);
    BOOL GetSize(LPCTSTR lpszKey, SIZE& size) const;
    BOOL SetSize(LPCTSTR lpszKey, SIZE size);
    // "left,top,right,bottom"
    BOOL GetRect(LPCTSTR lpszKey, RECT& rect) const;
    BOOL SetRect(LPCTSTR lpszKey, const RECT& rect);
    // "red,green,blue"
    BOOL GetColor(LPCTSTR lpszKey, CRgbColor& color) const;
    BOOL SetColor(LPCTSTR lpszKey, const CRgbColor& color);
    // Appends every piece between delimiters, empty ones too; an empty value
    // fails. Setting an empty array writes an empty value.
    BOOL GetStringList(LPCTSTR lpszKey, CStringArray& array, TCHAR chDelimiter) const;
    void SetStringList(LPCTSTR lpszKey, const CStringArray& array, TCHAR chDelimiter);
    // A local time as "year,month,day,hour,minute,second"; a value with an
    // impossible field (a year outside 1970-2037, a 31st of April ...) fails.
    BOOL GetTime(LPCTSTR lpszKey, CTime& time) const;
    BOOL SetTime(LPCTSTR lpszKey, const CTime& time);

private:
    CString m_strName;
    CMapStringToString m_keys;
};

class CIniFile {
public:
    CIniFile();
    explicit CIniFile(LPCTSTR lpszPath);
    virtual ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    CString GetPath() const { return m_strPath; }
    void SetPath(LPCTSTR lpszPath) { m_strPath = lpszPath; }

    // Appends the file's sections to those held (callers that reload call
    // RemoveAll first). 1 when the whole file was read; a read that fails
    // part-way keeps what it read and returns 0.
    BOOL Read();
    // Replaces the file with every section, or leaves it as it was when the
    // write cannot be completed; 1 on success.
    BOOL Write();
    void RemoveAll();

    // The first section of that name, or null; creates nothing.
    CIniSection* FindSection(LPCTSTR lpszSection) const;
    // The first section of that name, appended empty when missing.
    CIniSection* GetSection(LPCTSTR lpszSection);
    BOOL HasSection(LPCTSTR lpszSection) const { return FindSection(lpszSection) != nullptr; }
    int GetSectionCount() const { return m_sections.GetCount(); }
    // The sections in file order, duplicates included, for readers to whom
    // every section is one record.
    POSITION GetFirstSectionPosition() const { return m_sections.GetHeadPosition(); }
    CIniSection* GetNextSection(POSITION& position) const { return m_sections.GetNext(position); }
    // Changed only by a failure, never reset: "No error" until the first.
    const CString& GetErrorText() const { return m_strError; }
    int GetKeyCount(LPCTSTR lpszSection) { return GetSection(lpszSection)->GetKeyCount(); }

    // The one file-level getter that creates no section. Every other
    // file-level call goes through GetSection, so even a read makes a
    // missing section, which the next Write writes as a bare header.
    BOOL GetString(LPCTSTR lpszSection, LPCTSTR lpszKey, CString& strValue) const;
    BOOL SetString(LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue)
    {
        return GetSection(lpszSection)->SetString(lpszKey, lpszValue);
    }
    BOOL GetInt(LPCTSTR section, LPCTSTR key, int& value) { return GetSection(section)->GetInt(key, value); }
    BOOL SetInt(LPCTSTR section, LPCTSTR key, int value) { return GetSection(section)->SetInt(key, value); }
    BOOL GetUInt(LPCTSTR section, LPCTSTR key, UINT& value) { return GetSection(section)->GetUInt(key, value); }
    BOOL SetUInt(LPCTSTR section, LPCTSTR key, UINT value) { return GetSection(section)->SetUInt(key, value); }
    BOOL GetLong(LPCTSTR section, LPCTSTR key, LONG& value) { return GetSection(section)->GetLong(key, value); }
    BOOL SetLong(LPCTSTR section, LPCTSTR key, LONG value) { return GetSection(section)->SetLong(key, value); }
    BOOL GetFloat(LPCTSTR section, LPCTSTR key, float& value) { return GetSection(section)->GetFloat(key, value); }
    BOOL SetFloat(LPCTSTR section, LPCTSTR key, float value) { return GetSection(section)->SetFloat(key, value); }
    BOOL GetDouble(LPCTSTR section, LPCTSTR key, double& value) { return GetSection(section)->GetDouble(key, value); }
    BOOL SetDouble(LPCTSTR section, LPCTSTR key, double value) { return GetSection(section)->SetDouble(key, value); }
    BOOL GetPoint(LPCTSTR section, LPCTSTR key, POINT& value) { return GetSection(section)->GetPoint(key, value); }
    BOOL SetPoint(LPCTSTR section, LPCTSTR key, POINT value) { return GetSection(section)->SetPoint(key, value); }
    BOOL GetSize(LPCTSTR section, LPCTSTR key, SIZE& value) { return GetSection(section)->GetSize(key, value); }
    BOOL SetSize(LPCTSTR section, LPCTSTR key, SIZE value) { return GetSection(section)->SetSize(key, value); }
    BOOL GetRect(LPCTSTR section, LPCTSTR key, RECT& value) { return GetSection(section)->GetRect(key, value); }
    BOOL SetRect(LPCTSTR section, LPCTSTR key, const RECT& value) { return GetSection(section)->SetRect(key, value); }
    BOOL GetColor(LPCTSTR section, LPCTSTR key, CRgbColor& value) { return GetSection(section)->GetColor(key, value); }
    BOOL SetColor(LPCTSTR section, LPCTSTR key, const CRgbColor& value)
    {
        return GetSection(section)->SetColor(key, value);
    }
    BOOL GetStringList(LPCTSTR section, LPCTSTR key, CStringArray& value, TCHAR delimiter)
    {
        return GetSection(section)->GetStringList(key, value, delimiter);
    }
    void SetStringList(LPCTSTR section, LPCTSTR key, const CStringArray& value, TCHAR delimiter)
    {
        GetSection(section)->SetStringList(key, value, delimiter);
    }
    BOOL GetTime(LPCTSTR section, LPCTSTR key, CTime& value) { return GetSection(section)->GetTime(key, value); }
    BOOL SetTime(LPCTSTR section, LPCTSTR key, const CTime& value) { return GetSection(section)->SetTime(key, value); }

private:
    // Appended after the others; lookups reach it only when it is the first
    // of its name.
    CIniSection* AddSection(LPCTSTR lpszSection);
    void TakeLine(const CString& strLine, CIniSection*& pCurrent);
    void WriteSections(CStdioFile& file) const;

    CTypedPtrList<CPtrList, CIniSection*> m_sections;
    CMapStringToPtr m_firstByName;  // the first section of each name
    CString m_strError;
    CString m_strPath;
};
