// The frequency list of a channel scan: built from ChannelPoint.ini or a
// built-in plan, sorted, and handed to the graph controller, which keeps
// using the array it was given until it gets the next one.
#pragma once

#include <afx.h>

#include <functional>

class CFreqPointTable;

class CScanFrequencies {
public:
    // Gives the device a sorted list of MHz values; 1 when it took them.
    using DeviceSetter = std::function<BOOL(float* pValues, int nCount)>;

    explicit CScanFrequencies(DeviceSetter setFrequencyTable);
    virtual ~CScanFrequencies();
    CScanFrequencies(const CScanFrequencies&) = delete;
    CScanFrequencies& operator=(const CScanFrequencies&) = delete;

    // 1 when the device took a list for the country and input; TVInput 2
    // (band sweep) and a country without any plan leave its list alone.
    BOOL ApplyFrequencyTable(long nCountryCode, LPCTSTR lpszCountryName, int nTVInput,
                             const CFreqPointTable& freqPoints);
    // Sorts the values in place, ascending, and hands them over; the count
    // is kept when the device took them.
    BOOL SetFrequencyTable(float* pValues, int nCount);

    int GetFreqCount() const { return m_nFreqCount; }
    const float* GetFreqTable() const { return m_pFreqTable; }

protected:
    // Null when memory is short.
    virtual float* AllocateTable(int nCount);

private:
    BOOL ApplyBuiltInTable(int nTable);

    DeviceSetter m_setFrequencyTable;
    float* m_pFreqTable = nullptr;  // the last list built from a built-in plan
    int m_nFreqCount = 0;           // the number of values the device last took
};
