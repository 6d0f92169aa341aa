// The country names of the channel page and the frequencies of a scan.
#include "CountryList.h"
#include "FreqTables.h"
#include "ScanFrequencies.h"
#include "TVManager.h"

namespace {

// The string naming code 1201, the country the system has no plan for.
constexpr UINT kOtherCountryNameId = 45276;

}  // namespace

BOOL CTVManager::LoadCountryList()
{
    CString strOther;
    strOther.LoadString(kOtherCountryNameId);
    return LoadCountryNames(m_countryNames, strOther);
}

BOOL CTVManager::ApplyFrequencyTable()
{
    const CString strCountry = m_countryNames.GetText(static_cast<UINT>(m_nCountryCode));
    const FreqTableChoice choice = ChooseFreqTable(m_nCountryCode, strCountry, m_nTVInput, &m_freqPoints);
    switch (choice.source) {
    case FreqSource::PointSection: {
        float* pValues = nullptr;
        int nCount = 0;
        m_freqPoints.Find(m_nCountryCode, strCountry, m_nTVInput, pValues, nCount);
        return SetFrequencyTable(pValues, nCount);
    }
    case FreqSource::CountryTable:
    case FreqSource::StandardTable: {
        // Memory short: the device keeps the table it has.
        int nCount = 0;
        float* pValues = BuildBuiltInFreqTable(choice.nTable, nCount);
        return pValues ? InstallFrequencyTable(pValues, nCount) : FALSE;
    }
    case FreqSource::None: break;
    }
    return FALSE;
}
