#include "platform/hardware/SiliconTuner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace platform::hardware {

namespace {

constexpr BYTE kGateRegister = 0x21;
constexpr BYTE kGateBit = 0x40;
constexpr BYTE kModeRegister = 1;
constexpr BYTE kLevelRegister = 26;
constexpr BYTE kStatusRegister = 27;
constexpr BYTE kAfcRegister = 29;
constexpr BYTE kStartRegister = 8;  // sub-address 0x80
constexpr BYTE kStartBit = 0x08;
constexpr uint64_t kReferenceHz = 16000000;

struct ModeOffset {
    BYTE mode;
    int offsetHz;
};
// The IF of each sound system the demodulator can be set to.
constexpr ModeOffset kModeOffsets[] = {{0x01, 5750000}, {0x02, 6750000}, {0x04, 7750000}, {0x08, 7750000},
                                       {0x10, 7750000}, {0x20, 7750000}, {0x40, 1750000}};

}  // namespace

GateDemodulator::GateDemodulator(std::shared_ptr<const Reception> reception) : m_reception(std::move(reception)) {}

bool GateDemodulator::GateOpen() const { return (Register(kGateRegister) & kGateBit) != 0; }

int GateDemodulator::IfOffsetHz() const
{
    const BYTE mode = Register(kModeRegister) & 0x7F;
    auto found = std::find_if(std::begin(kModeOffsets), std::end(kModeOffsets),
                              [mode](const ModeOffset& row) { return row.mode == mode; });
    return found == std::end(kModeOffsets) ? kModeOffsets[1].offsetHz : found->offsetHz;
}

BYTE GateDemodulator::Deviation(const std::optional<Signal>& signal) const
{
    std::optional<Tuning> tuning = m_reception ? m_reception->Current() : std::nullopt;
    if (!signal || !tuning || tuning->stepKHz <= 0.0) return 0;
    const long steps = std::lround(signal->offsetKHz / tuning->stepKHz);
    return static_cast<BYTE>(std::clamp(steps, -64L, 63L) & 0x7F);
}

BYTE GateDemodulator::OnRead(BYTE reg)
{
    if (reg != kLevelRegister && reg != kStatusRegister && reg != kAfcRegister) return RegisterChip::OnRead(reg);
    std::optional<Signal> signal = m_reception ? m_reception->Hear() : std::nullopt;
    const bool picture = signal && signal->pictureLocked;
    switch (reg) {
    case kLevelRegister: return picture ? 40 : 0;
    case kStatusRegister: return static_cast<BYTE>((picture ? 0x00 : 0x80) | Deviation(signal));
    default: return signal ? 100 : 200;
    }
}

SiliconTuner::SiliconTuner(std::shared_ptr<const GateDemodulator> gate, std::shared_ptr<Reception> reception)
    : m_gate(std::move(gate)), m_reception(std::move(reception))
{
}

bool SiliconTuner::Write(std::span<const BYTE> bytes, bool)
{
    if (!m_gate->GateOpen()) return false;
    std::lock_guard lock(m_lock);
    if (bytes.size() < 2 || (bytes[0] & 0x0F) != 0 || bytes[0] >> 4 >= m_registers.size()) return true;
    const BYTE slot = bytes[0] >> 4;
    m_registers[slot] = bytes[1];
    if (slot == kStartRegister && (bytes[1] & kStartBit)) Retune();
    return true;
}

void SiliconTuner::Read(std::span<BYTE> bytes)
{
    std::fill(bytes.begin(), bytes.end(), BYTE{0xFF});
}

void SiliconTuner::Retune()
{
    const uint64_t divider = static_cast<uint64_t>(m_registers[0]) << 6 | m_registers[1] >> 2;
    const int band = m_registers[4] >> 5;
    const uint64_t multiplier = band <= 3 ? uint64_t{1} << band : 16;
    const double oscillatorHz = static_cast<double>(divider * kReferenceHz) / static_cast<double>(multiplier * 64);
    Tuning tuning;
    tuning.stepKHz = static_cast<double>(kReferenceHz) / 1000.0 / static_cast<double>(multiplier * 64);
    tuning.frequencyKHz = (oscillatorHz - m_gate->IfOffsetHz()) / 1000.0;
    m_reception->Tune(tuning);
}

}  // namespace platform::hardware
