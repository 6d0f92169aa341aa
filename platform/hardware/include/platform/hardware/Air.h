// The air: the stations a simulated antenna receives. Every board of a
// machine hears the same air; a channel scan finds exactly these stations.
#pragma once

#include <windef.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::hardware {

// Analog video standards as the media framework's AnalogVideoStandard flags,
// so that a station's standard compares directly with what a tuner offers.
struct StandardName {
    DWORD flag;
    const char* name;
};
inline constexpr StandardName kStandards[] = {
    {0x00001, "NTSC-M"},  {0x00002, "NTSC-J"},  {0x00004, "NTSC-4.43"}, {0x00010, "PAL-B"},   {0x00020, "PAL-D"},
    {0x00040, "PAL-G"},   {0x00080, "PAL-H"},   {0x00100, "PAL-I"},     {0x00200, "PAL-M"},   {0x00400, "PAL-N"},
    {0x00800, "PAL-60"},  {0x01000, "SECAM-B"}, {0x02000, "SECAM-D"},   {0x04000, "SECAM-G"}, {0x08000, "SECAM-H"},
    {0x10000, "SECAM-K"}, {0x20000, "SECAM-K1"}, {0x40000, "SECAM-L"},  {0x80000, "SECAM-L1"},
};
// The name of a radio station's "standard" in hardware.ini.
inline constexpr const char* kRadioStandardName = "FM";

// Case-insensitive; nullopt for an unknown name.
std::optional<DWORD> StandardFromName(std::string_view name);
// Empty for anything but a single known flag.
std::string_view StandardToName(DWORD flag);
// The 525-line standards, whose pictures a video decoder reports as 60 Hz.
bool IsSixtyHertz(DWORD flag);

struct Station {
    int frequencyKHz = 0;  // picture carrier, or the carrier of a radio station
    DWORD standard = 0;    // one AnalogVideoStandard flag; 0 for radio
    bool radio = false;
    std::string name;

    bool operator==(const Station&) const = default;
};

class Air {
public:
    explicit Air(std::vector<Station> stations = {});

    // A user edits the stations while programs run; boards see the change at once.
    void Replace(std::vector<Station> stations);
    std::vector<Station> Stations() const;
    // The station of that kind nearest to the frequency, if any.
    std::optional<Station> Nearest(double frequencyKHz, bool radio) const;

private:
    mutable std::mutex m_lock;
    std::vector<Station> m_stations;
};

}  // namespace platform::hardware
