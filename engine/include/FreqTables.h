// The built-in channel plans the tuner walks in a channel scan when
// ChannelPoint.ini has nothing for the country, and the rules that pick one
// by country code, by the country's analog video standard and by the input
// (TVInput 0 cable, 1 broadcast, 2 no plan: the tuner sweeps its band).
//
// A plan is an array of 32-bit values: the first channel number, the number
// of entries n, the intermediate frequency in Hz, then n picture carriers in
// Hz in channel order; 0 marks a channel number without a carrier.
#pragma once

#include <afx.h>

class CFreqPointTable;

inline constexpr int kBuiltInFreqTableCount = 38;

// Plan 1..38, or null.
const UINT* GetBuiltInFreqTable(int nTable);

// The analog video standard (AnalogVideo_ mask) of a country; NTSC_M for a
// code the system does not know.
DWORD GetCountryVideoStandard(long nCountryCode);

// Where the frequencies of a scan come from.
enum class FreqSource { None, PointSection, CountryTable, StandardTable };

struct FreqTableChoice {
    FreqSource source = FreqSource::None;
    int nTable = 0;  // the built-in plan for CountryTable and StandardTable
};

// The ChannelPoint.ini section for the country (by code or name) and input
// wins; then the country's own plans; then the plans of its video standard.
// TVInput 2 wants no plan at all. `pFreqPoints` may be null.
FreqTableChoice ChooseFreqTable(long nCountryCode, LPCTSTR lpszCountryName, int nTVInput,
                                const CFreqPointTable* pFreqPoints);
