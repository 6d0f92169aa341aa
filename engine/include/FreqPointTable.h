// The frequency points of ChannelPoint.ini, read-only: per country and
// input kind a list of frequencies in MHz that replaces the country's
// built-in table. The file is its own line format:
//
//   [<country code>,<input kind>,<count>,<name>]
//   <MHz>  or  <anything>=<MHz>
//
// after trimming; empty lines and lines starting with ";", "//" or "\\" are
// comments.
#pragma once

#include <afx.h>

#include <vector>

class CFreqPointSection {
public:
    CFreqPointSection(int nCountryCode, int nInputKind, int nCount, LPCTSTR lpszName);
    virtual ~CFreqPointSection() = default;

    // Stores at the next position, growing the list once the declared count
    // is used up; values past kMaxDeclaredCount are dropped.
    void Append(float fValue);

    float* GetValues() { return m_values.data(); }
    int GetCount() const { return static_cast<int>(m_values.size()); }
    int GetInputKind() const { return m_nInputKind; }
    int GetCountryCode() const { return m_nCountryCode; }
    const CString& GetName() const { return m_strName; }

private:
    std::vector<float> m_values;
    int m_nInputKind;
    int m_nCountryCode;
    CString m_strName;
    size_t m_nNext = 0;
};

class CFreqPointTable {
public:
    CFreqPointTable() = default;
    ~CFreqPointTable() { RemoveAll(); }
    CFreqPointTable(const CFreqPointTable&) = delete;
    CFreqPointTable& operator=(const CFreqPointTable&) = delete;

    // Replaces the sections with the file's. 0 when the file cannot be
    // opened (the sections stay) or breaks off (what was read stays).
    BOOL Load(LPCTSTR lpszPath);
    // The first section of the input kind whose code is the country code or
    // whose name is the country name without regard to case. The values stay
    // the table's; callers may reorder them in place.
    BOOL Find(int nCountryCode, LPCTSTR lpszCountryName, int nInputKind, float*& pValues, int& nCount) const;
    void RemoveAll();

private:
    void TakeLine(CString strLine, CFreqPointSection*& pCurrent);

    CTypedPtrArray<CPtrArray, CFreqPointSection*> m_sections;
};
