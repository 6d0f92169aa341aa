// The channel tables of ChannelAddress.ini, read-only: per country code the
// named tables (one per city or cable network), per table the channel names
// by frequency.
//
//   [General]        Total, CountryCode-0 .. CountryCode-(Total-1)
//   [<code>]         Total, Table-0 .. Table-(Total-1)
//   [<table name>]   Total, Channel-0 .. = "name,kHz"
//   ("<code>-Default" stands for the country's table without a name)
#pragma once

#include <afx.h>

#include "IniFile.h"

// Frequency in kHz to channel name.
typedef CMap<LONG, LONG, CString, LPCTSTR> CFreqNameMap;

class CChannelTableDb {
public:
    CChannelTableDb() = default;
    virtual ~CChannelTableDb() = default;

    // Forgets what was read before; the result of reading the file.
    BOOL Load(LPCTSTR lpszPath);

    // Appends the listed country codes; nonzero when any was appended.
    BOOL GetCountryCodes(CUIntArray& codes);
    // Appends the names of the country's tables; nonzero when any was appended.
    BOOL GetTables(UINT nCountryCode, CStringArray& tables);
    // Enters the channels of a table (the country's default table for an
    // empty name); a later channel on the same frequency replaces the name.
    // Nonzero when any channel was entered.
    BOOL GetChannelMap(UINT nCountryCode, LPCTSTR lpszTable, CFreqNameMap& channels);

private:
    // "Total" of the section, capped; 0 when missing.
    int GetTotal(LPCTSTR lpszSection);

    CIniFile m_ini;
};
