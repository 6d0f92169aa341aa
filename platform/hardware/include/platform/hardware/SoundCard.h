// A simulated sound card's recording side: its source lines, each carrying a
// steady tone of its own (so that what is recorded tells which line was
// heard), and the settings of its mixer's recording destination and of each
// source line: mute and volume (0 to 65535). The card's capture filter mixes
// what it records from these; its mixer device changes them.
#pragma once

#include <windef.h>

#include <mutex>
#include <string>
#include <vector>

namespace platform::hardware {

struct SoundLine {
    std::string name;       // "Line In"
    std::string shortName;  // "Line"
    DWORD componentType;    // MIXERLINE_COMPONENTTYPE_SRC_...
    double toneHz;
};

struct LineSetting {
    bool mute = false;
    DWORD volume = 0xFFFF;

    bool operator==(const LineSetting&) const = default;
};

class SoundCard {
public:
    SoundCard();
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    // Microphone 440 Hz, Line In 1000 Hz, CD Audio 2500 Hz.
    const std::vector<SoundLine>& Lines() const { return m_lines; }

    LineSetting Destination() const;
    void SetDestination(LineSetting setting);
    // Lines by index; an index past the lines reads the default and is not kept.
    LineSetting Line(size_t index) const;
    void SetLine(size_t index, LineSetting setting);

private:
    const std::vector<SoundLine> m_lines;
    mutable std::mutex m_mutex;
    LineSetting m_destination;
    std::vector<LineSetting> m_settings;
};

}  // namespace platform::hardware
