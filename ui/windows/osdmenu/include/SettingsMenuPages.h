// The on-screen menu's record settings page (snapshot format, record format,
// quality, display quality, JPEG quality), video settings page (preview size,
// high quality, noise reduction and its strength, half frame rate, scheduled
// power-off) and the power-off time page below the video page.
#pragma once

#include <afx.h>

#include "MenuFrame.h"

class MRecordFrame : public MFrame {
public:
    MRecordFrame();
    BOOL InitItems() override;
    void Refresh() override;
    MFrame* GetChildFrame() override { return FirstChild(); }
    int OnCodeOK(int nCode, LPARAM lParam) override;

    enum { ROW_SNAPSHOT, ROW_FORMAT, ROW_QUALITY, ROW_DISPLAY, ROW_JPEG };

private:
    void ApplyRecordFormat(int nFormat);
};

class MVideoFrame : public MFrame {
public:
    MVideoFrame();
    BOOL InitItems() override;
    void Refresh() override;
    MFrame* GetChildFrame() override { return FirstChild(); }
    int OnCodeOK(int nCode, LPARAM lParam) override;

    enum { ROW_SIZE, ROW_HIGH_QUALITY, ROW_NOISE, ROW_HALF_RATE, ROW_STRENGTH, ROW_POWER_OFF };

private:
    void FillSizes();
    void ApplySize();
};

class MTimerFrame : public MFrame {
public:
    MTimerFrame();
    BOOL InitItems() override;
    void Refresh() override;
    int OnCodeOK(int nCode, LPARAM lParam) override;

    enum { ROW_DATE, ROW_TIME, ROW_SWITCH };

private:
    CTime m_time;
};

// The ranges of the date numbers (year, month, day) and the time numbers
// (hour, minute, second). The last year is 2037: the schedule file and the
// settings keep times as 32-bit seconds since 1970.
extern const int kMenuDateRanges[3][2];
extern const int kMenuTimeRanges[3][2];

// The date and time of two rows of three numbers (date row: year, month,
// day; time row: hour, minute, second at the items 1, 3 and 5), made a local
// time. A day past the month's end is taken as the month's last day.
CTime MenuTimeFromRows(const MFrame& page, int nDateRow, int nTimeRow);
// The time's date and time of day into the same rows.
void MenuTimeToRows(const MFrame& page, int nDateRow, int nTimeRow, const CTime& time);
