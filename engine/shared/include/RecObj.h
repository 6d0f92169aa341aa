// Entries of the recording schedule: what to record and for how long
// (CRecObj), once at a date and time (COnceObj) or weekly on chosen days at a
// time of day (CTimesObj). Each serialises to a fixed-width record of 32-bit
// little-endian values: the common part, then the start time or the weekly
// days and time of day.
#pragma once

#include <afx.h>

#include "WeekTime.h"

class CRecObj : public CObject {
    DECLARE_SERIAL(CRecObj)
public:
    CRecObj();
    CRecObj(const CRecObj& other);
    CRecObj& operator=(const CRecObj&) = delete;

    // Power-off flag, source, frequency, reserved value, length: 20 bytes.
    void Serialize(CArchive& ar) override;

    virtual CTime GetStartTime() const;
    virtual BOOL GetWeekTime(CWeekTime& weekTime) const;
    virtual BYTE GetDayMask() const;
    virtual BOOL IsOnce() const;
    virtual BOOL IsInHour(int nHour) const;
    virtual BOOL IsOnDate(const CTime& time) const;
    virtual CTime GetEndTime() const;

    CTimeSpan m_tsLength;
    int m_nSource;  // 0 TV, 1 AV, 2 S-Video, 3 FM
    int m_nReserved;
    int m_nFrequency;  // kHz, for the TV and FM sources
    BOOL m_bPowerOff;  // run the power-off countdown when the recording ends
};

class COnceObj : public CRecObj {
    DECLARE_SERIAL(COnceObj)
public:
    // Starts now.
    COnceObj();
    COnceObj(const COnceObj& other);
    // A one-time entry at the other entry's start (a weekly entry's next one).
    explicit COnceObj(const CRecObj& other);

    // The common part, then the start as seconds since 1970 UTC: 24 bytes.
    void Serialize(CArchive& ar) override;

    CTime GetStartTime() const override { return m_tStart; }
    BOOL IsOnce() const override { return TRUE; }
    BOOL IsInHour(int nHour) const override { return m_tStart.GetHour() == nHour; }
    BOOL IsOnDate(const CTime& time) const override;
    CTime GetEndTime() const override { return m_tStart + m_tsLength; }

    // Strictly earlier than the other's start: the order upcoming entries are listed in.
    BOOL IsBefore(const COnceObj& other) const { return m_tStart < other.m_tStart; }
    BOOL IsAt(const COnceObj& other) const { return m_tStart == other.m_tStart; }
    BOOL IsAt(const CTime& time) const { return m_tStart == time; }

    CTime m_tStart;
};

class CTimesObj : public CRecObj {
    DECLARE_SERIAL(CTimesObj)
public:
    // Every day at the current time of day.
    CTimesObj() = default;

    // The common part, then the day mask (only its low 8 bits are read back),
    // hour, minute and second: 36 bytes.
    void Serialize(CArchive& ar) override;
    void Dump(CDumpContext& dc) const override;

    CTime GetStartTime() const override { return m_weekTime.Next(); }
    BOOL GetWeekTime(CWeekTime& weekTime) const override;
    BYTE GetDayMask() const override { return m_weekTime.GetDays(); }
    BOOL IsInHour(int nHour) const override { return m_weekTime.m_nHour == nHour; }
    BOOL IsOnDate(const CTime& time) const override { return m_weekTime.HasDay(time.GetDayOfWeek()); }
    CTime GetEndTime() const override { return m_weekTime.Next() + m_tsLength; }

    CWeekTime m_weekTime;
};
