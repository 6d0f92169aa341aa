#include "platform/hardware/FirmwareTuner.h"

#include <utility>

namespace platform::hardware {

namespace {

constexpr BYTE kImagePrefix = 0x01;
constexpr BYTE kSettingsPrefix = 0x02;
constexpr BYTE kCommandPrefix = 0x00;

constexpr size_t kFirstPartBytes = 2512;
constexpr size_t kSecondPartBytes[] = {3856, 3836};
constexpr size_t kBaseSettingsBytes = 55;

}  // namespace

FirmwareTuner::FirmwareTuner(std::shared_ptr<Reception> reception) : m_reception(std::move(reception)) {}

void FirmwareTuner::Reset()
{
    std::lock_guard lock(m_lock);
    // The boot loader keeps a first part it took whole, and then waits for
    // the second, through further resets until the second part's first byte
    // (a board whose reset call is itself a full pulse resets twice);
    // otherwise it starts over.
    const bool waitingForSecond =
        m_stage == Stage::FirstSettings || (m_stage == Stage::SecondPart && m_count == 0);
    m_stage = waitingForSecond ? Stage::SecondPart : Stage::FirstPart;
    m_count = 0;
    m_sum = 0;
    m_standardSize = 0;
}

bool FirmwareTuner::Loaded() const
{
    std::lock_guard lock(m_lock);
    return m_stage == Stage::Loaded;
}

bool FirmwareTuner::Write(std::span<const BYTE> bytes, bool)
{
    std::lock_guard lock(m_lock);
    if (bytes.empty()) return true;
    const std::span<const BYTE> data = bytes.subspan(1);
    switch (bytes[0]) {
    case kImagePrefix: TakeImage(data); break;
    case kSettingsPrefix: TakeSettings(data); break;
    case kCommandPrefix: TakeCommand(data); break;
    default: break;
    }
    return true;
}

void FirmwareTuner::TakeImage(std::span<const BYTE> data)
{
    if (m_stage != Stage::FirstPart && m_stage != Stage::SecondPart) {
        m_stage = Stage::Spoiled;
        return;
    }
    for (BYTE value : data) m_sum = static_cast<BYTE>(m_sum + value);
    m_count += data.size();
}

bool FirmwareTuner::ImageComplete(size_t expected)
{
    const bool whole = m_count == expected && m_sum == 0;
    m_count = 0;
    m_sum = 0;
    return whole;
}

void FirmwareTuner::TakeSettings(std::span<const BYTE> data)
{
    switch (m_stage) {
    case Stage::FirstPart:
        m_stage = ImageComplete(kFirstPartBytes) ? Stage::FirstSettings : Stage::Spoiled;
        break;
    case Stage::SecondPart: {
        const size_t size = m_count;
        const bool known = size == kSecondPartBytes[0] || size == kSecondPartBytes[1];
        m_stage = known && ImageComplete(size) ? Stage::SecondSettings : Stage::Spoiled;
        break;
    }
    default: break;
    }
    for (BYTE value : data) {
        if (m_stage == Stage::SecondSettings && ++m_count == kBaseSettingsBytes) {
            m_stage = Stage::Standard;
            m_count = 0;
        } else if (m_stage == Stage::Standard) {
            if (m_count == 0) m_standardSize = value;
            m_sum = static_cast<BYTE>(m_sum + value);
            if (++m_count == m_standardSize) m_stage = m_sum == 0 ? Stage::Loaded : Stage::Spoiled;
        } else if (m_stage == Stage::Loaded) {
            m_stage = Stage::Spoiled;  // more than the image said
        }
    }
}

void FirmwareTuner::TakeCommand(std::span<const BYTE> data)
{
    if (m_stage != Stage::Loaded || data.size() != 3 || data[0] != 0x00) return;
    Tuning tuning;
    tuning.stepKHz = kStepKHz;
    tuning.frequencyKHz = (data[1] << 8 | data[2]) * kStepKHz;
    m_reception->Tune(tuning);
}

void FirmwareTuner::Read(std::span<BYTE> bytes)
{
    std::lock_guard lock(m_lock);
    std::optional<Signal> signal = m_stage == Stage::Loaded ? m_reception->Hear() : std::nullopt;
    const bool locked = signal && signal->pictureLocked;
    for (size_t index = 0; index < bytes.size(); ++index) bytes[index] = index == 1 && locked ? 1 : 0;
}

}  // namespace platform::hardware
