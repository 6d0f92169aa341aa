// Puts a test at a chosen local time: a fixed zone (UTC+8, no daylight
// saving, so that local and UTC fields differ) and the virtual clock. The
// zone and the real clock come back when the object goes.
#pragma once

#include <afx.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace testing_support {

class LocalClock {
public:
    LocalClock(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
    {
        if (const char* zone = std::getenv("TZ")) m_savedZone = zone;
        setenv("TZ", "CST-8", 1);
        platform::UseVirtualClock(int64_t{At(nYear, nMonth, nDay, nHour, nMinute, nSecond).GetTime()} * 1000);
    }
    ~LocalClock()
    {
        platform::UseRealClock();
        if (m_savedZone) {
            setenv("TZ", m_savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }
    LocalClock(const LocalClock&) = delete;
    LocalClock& operator=(const LocalClock&) = delete;

    // A local time in the test's zone.
    static CTime At(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
    {
        return CTime(nYear, nMonth, nDay, nHour, nMinute, nSecond);
    }

private:
    std::optional<std::string> m_savedZone;
};

}  // namespace testing_support
