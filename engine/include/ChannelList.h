// One TV channel or FM station, and the ordered list of them that the
// windows step through.
//
// The channel table file ("TVChannel.tvc" and exported lists) is text with CR
// LF line ends: a commented header, then one "id,flags,kHz,name" line per
// channel. Lines shorter than 5 characters and lines that begin with ";",
// "//" or two backslashes are comments; a line is a channel when it has four
// fields, an id other than 0 and a frequency above 0. The name is the rest of
// the line from its fourth field, so it may hold commas and blanks.
//
// The ini form keeps only name, frequency and the favourite bit:
//     [General] Total=<n>      [Channel] Channel-0=<name>,<kHz>,<3 favourite | 1>
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include "ChannelTableDb.h"

// Flag bits of a channel.
enum ChannelFlag : DWORD {
    kChannelCreated = 1,    // set on every channel the system makes
    kChannelFavourite = 2,  // reached by next/previous in favourites-only mode
    kChannelSkip = 4,       // never reached by next/previous
};

class CChannel {
public:
    CChannel(int nId, LONG lFrequency, LPCTSTR lpszName, DWORD dwFlags);
    CChannel(const CChannel& other) = default;
    CChannel& operator=(const CChannel& other) = default;
    virtual ~CChannel() = default;

    void Assign(const CChannel& other) { *this = other; }
    void SetFavourite(BOOL bOn) { SetFlag(kChannelFavourite, bOn); }
    void SetSkip(BOOL bOn) { SetFlag(kChannelSkip, bOn); }
    BOOL IsFavourite() const { return (m_dwFlags & kChannelFavourite) != 0; }
    BOOL IsSkipped() const { return (m_dwFlags & kChannelSkip) != 0; }

    CString ToText() const;
    BOOL ParseText(LPCTSTR lpszLine);
    CString ToIni() const;
    BOOL ParseIni(LPCTSTR lpszValue);

    int m_nId;
    LONG m_lFrequency;  // kHz
    CString m_strName;
    DWORD m_dwFlags;

private:
    void SetFlag(DWORD dwBit, BOOL bOn);
};

class CChannelList : public CArray<CChannel*, CChannel*> {
public:
    CChannelList() = default;
    // Frees only the array: owners delete the channels with RemoveAll first.
    ~CChannelList() override = default;
    CChannelList(const CChannelList&) = delete;
    CChannelList& operator=(const CChannelList&) = delete;

    void SetKind(int nKind);
    void RemoveAll();
    void Copy(const CChannelList& other);
    void CopyChannels(const CChannelList& other);

    CChannel* GetAt(int nIndex) const;
    int IndexOf(const CChannel* pChannel) const;
    int IndexOfId(int nId) const;
    int FindFrequency(LONG lKHz) const;
    int FindExactFrequency(LONG lKHz) const;
    int GetMaxId() const;
    int GetSelectableCount() const;

    void SetCurrent(CChannel* pChannel);
    CChannel* GetCurrent() const;
    CChannel* Next(LONG lKHz);
    CChannel* Prev(LONG lKHz);
    CChannel* TuneCurrentOrNearest();
    int Tune(LONG lKHz);
    void GetFreqRange(LONG& lLowest, LONG& lHighest) const;

    void Merge(const CChannelList& other);
    void ApplyNames(const CFreqNameMap& names);
    BOOL LookupName(const CFreqNameMap& names, LONG lKHz, CString& strName) const;

    BOOL SaveText(LPCTSTR lpszPath);
    BOOL LoadText(LPCTSTR lpszPath);
    BOOL SaveIni(LPCTSTR lpszPath);
    BOOL LoadIni(LPCTSTR lpszPath);

    LONG m_nCurFreq = 0;
    BOOL m_bFavouritesOnly = FALSE;
    BOOL m_bKeepOldNames = TRUE;
    int m_nKind = 0;  // 0 TV, any other value FM
    LONG m_nTolerance = 1000;
    int m_nCurIndex = -1;
    LONG m_nPrevFreq = 0;
    BOOL m_bModified = FALSE;

private:
    BOOL IsSelectable(const CChannel* pChannel) const;
    // The header and one line per channel; throws CFileException.
    void WriteTable(CStdioFile& file) const;
    // The first selectable channel of at most count steps from nStart; step
    // +1 walks forward, -1 backward, wrapping.
    CChannel* Step(LONG lKHz, int nDirection);
    // Adds a channel the list then owns; the array grows by its own size, so
    // that a long table is copied a bounded number of times as it loads.
    void Append(CChannel* pChannel);
    void AppendCopy(const CChannel& channel) { Append(new CChannel(channel)); }
};
