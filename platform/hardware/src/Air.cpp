#include "platform/hardware/Air.h"

#include <cmath>
#include <strings.h>
#include <utility>

namespace platform::hardware {

std::optional<DWORD> StandardFromName(std::string_view name)
{
    for (const StandardName& standard : kStandards) {
        std::string_view known = standard.name;
        if (known.size() == name.size() && strncasecmp(known.data(), name.data(), name.size()) == 0)
            return standard.flag;
    }
    return std::nullopt;
}

std::string_view StandardToName(DWORD flag)
{
    for (const StandardName& standard : kStandards)
        if (standard.flag == flag) return standard.name;
    return {};
}

bool IsSixtyHertz(DWORD flag)
{
    constexpr DWORD kSixtyHertz = 0x00001 | 0x00002 | 0x00004 | 0x00200 | 0x00800;
    return (flag & kSixtyHertz) != 0;
}

Air::Air(std::vector<Station> stations) : m_stations(std::move(stations)) {}

void Air::Replace(std::vector<Station> stations)
{
    std::lock_guard lock(m_lock);
    m_stations = std::move(stations);
}

std::vector<Station> Air::Stations() const
{
    std::lock_guard lock(m_lock);
    return m_stations;
}

std::optional<Station> Air::Nearest(double frequencyKHz, bool radio) const
{
    std::lock_guard lock(m_lock);
    const Station* nearest = nullptr;
    for (const Station& station : m_stations) {
        if (station.radio != radio) continue;
        const double distance = std::fabs(station.frequencyKHz - frequencyKHz);
        if (!nearest || distance < std::fabs(nearest->frequencyKHz - frequencyKHz)) nearest = &station;
    }
    if (!nearest) return std::nullopt;
    return *nearest;
}

}  // namespace platform::hardware
