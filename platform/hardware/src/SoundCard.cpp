#include "platform/hardware/SoundCard.h"

namespace platform::hardware {
namespace {

// The component types of the sources, as the mixer reports them.
constexpr DWORD kSourceLine = 0x1002;
constexpr DWORD kSourceMicrophone = 0x1003;
constexpr DWORD kSourceCompactDisc = 0x1005;

}  // namespace

SoundCard::SoundCard()
    : m_lines{{"Microphone", "Mic", kSourceMicrophone, 440},
              {"Line In", "Line", kSourceLine, 1000},
              {"CD Audio", "CD", kSourceCompactDisc, 2500}},
      m_settings(m_lines.size())
{
}

LineSetting SoundCard::Destination() const
{
    std::lock_guard lock(m_mutex);
    return m_destination;
}

void SoundCard::SetDestination(LineSetting setting)
{
    std::lock_guard lock(m_mutex);
    m_destination = setting;
}

LineSetting SoundCard::Line(size_t index) const
{
    std::lock_guard lock(m_mutex);
    return index < m_settings.size() ? m_settings[index] : LineSetting{};
}

void SoundCard::SetLine(size_t index, LineSetting setting)
{
    std::lock_guard lock(m_mutex);
    if (index < m_settings.size()) m_settings[index] = setting;
}

}  // namespace platform::hardware
