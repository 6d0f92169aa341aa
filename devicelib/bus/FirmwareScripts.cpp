#include "FirmwareScripts.h"

#include <array>
#include <cstddef>

namespace {

// The first byte of each write record: image data, or a register block.
constexpr BYTE kImagePrefix = 0x01;
constexpr BYTE kRegisterPrefix = 0x02;
constexpr int kBasePause = 100;

// The register blocks after each base part, and the standard images' blocks.
constexpr int kBaseTail[] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 2, 3, 4, 4};
constexpr int kStandardASizes[] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 13};
constexpr int kStandardBSizes[] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 12, 12};

template <size_t Size>
class ScriptWriter {
public:
    constexpr explicit ScriptWriter(BYTE seed) : m_seed(seed) {}

    constexpr void Word(int value)
    {
        m_bytes[m_at++] = static_cast<BYTE>(value >> 8);
        m_bytes[m_at++] = static_cast<BYTE>(value);
    }
    constexpr void Reset() { Word(0); }
    constexpr void Pause(int ms) { Word(0x8000 | ms); }
    // A write record of `length` bytes: the prefix, then data. `first`
    // replaces the first data byte when set; `balanced` makes the last one
    // bring the image's sum to 0.
    constexpr void Write(BYTE prefix, int length, int first = -1, bool balanced = false)
    {
        Word(length);
        m_bytes[m_at++] = prefix;
        for (int index = 1; index < length; ++index) {
            auto value = static_cast<BYTE>(m_seed + index * 31 + m_at);
            if (index == 1 && first >= 0) value = static_cast<BYTE>(first);
            if (index == length - 1 && balanced) value = static_cast<BYTE>(-m_sum);
            m_sum = static_cast<BYTE>(m_sum + value);
            m_bytes[m_at++] = value;
        }
    }
    // The data of one image: its bytes sum to 0.
    constexpr void Image(int length)
    {
        m_sum = 0;
        Write(kImagePrefix, length, -1, true);
    }
    constexpr void End() { Word(0xFFFF); }
    constexpr std::array<BYTE, Size> Done() const
    {
        if (m_at != Size) throw "the script does not fill its size";
        return m_bytes;
    }

private:
    BYTE m_seed;
    BYTE m_sum = 0;
    std::array<BYTE, Size> m_bytes{};
    size_t m_at = 0;
};

template <size_t Size>
constexpr std::array<BYTE, Size> BaseScript(int secondPart, BYTE seed)
{
    ScriptWriter<Size> script(seed);
    script.Reset();
    script.Image(2513);
    for (int length : {2, 2, 2, 4}) script.Write(kRegisterPrefix, length);
    script.Pause(kBasePause);
    script.Reset();
    script.Image(secondPart);
    for (int length : kBaseTail) script.Write(kRegisterPrefix, length);
    script.End();
    return script.Done();
}

template <size_t Size, size_t Records>
constexpr std::array<BYTE, Size> StandardScript(const int (&sizes)[Records], BYTE seed)
{
    // The chip learns the image's size from its first data byte.
    int dataBytes = 0;
    for (int length : sizes) dataBytes += length - 1;
    ScriptWriter<Size> script(seed);
    for (size_t record = 0; record < Records; ++record)
        script.Write(kRegisterPrefix, sizes[record], record == 0 ? dataBytes : -1, record == Records - 1);
    script.End();
    return script.Done();
}

constexpr auto kBase1 = BaseScript<6503>(3857, 0x11);
constexpr auto kBase2 = BaseScript<6483>(3837, 0x22);
constexpr auto kANtsc = StandardScript<171>(kStandardASizes, 0x31);
constexpr auto kABg = StandardScript<171>(kStandardASizes, 0x32);
constexpr auto kADk = StandardScript<171>(kStandardASizes, 0x33);
constexpr auto kAI = StandardScript<171>(kStandardASizes, 0x34);
constexpr auto kAL = StandardScript<171>(kStandardASizes, 0x35);
constexpr auto kBNtsc = StandardScript<163>(kStandardBSizes, 0x41);
constexpr auto kBBgi = StandardScript<163>(kStandardBSizes, 0x42);
constexpr auto kBDk = StandardScript<163>(kStandardBSizes, 0x43);
constexpr auto kBL = StandardScript<163>(kStandardBSizes, 0x44);

}  // namespace

std::span<const BYTE> ScriptBytes(FirmwareScript script)
{
    switch (script) {
    case FirmwareScript::Base1: return kBase1;
    case FirmwareScript::Base2: return kBase2;
    case FirmwareScript::ANtsc: return kANtsc;
    case FirmwareScript::ABg: return kABg;
    case FirmwareScript::ADk: return kADk;
    case FirmwareScript::AI: return kAI;
    case FirmwareScript::AL: return kAL;
    case FirmwareScript::BNtsc: return kBNtsc;
    case FirmwareScript::BBgi: return kBBgi;
    case FirmwareScript::BDk: return kBDk;
    case FirmwareScript::BL: return kBL;
    }
    return kBase1;
}
