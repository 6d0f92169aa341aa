#include "platform/hardware/GpioController.h"

#include <cstdio>

namespace platform::hardware {

namespace {

constexpr DWORD kStateLines = 0xE00;
constexpr DWORD kStrobe = 0x800;
constexpr DWORD kIdleLine = 0x8000;
constexpr DWORD kNoKeyBit = 0x100;
constexpr DWORD kKeyState = 0x600;
constexpr DWORD kHighState = 0x400;
constexpr DWORD kLowState = 0x200;

std::string Entry(const char* what, BYTE byte)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s %02X", what, byte);
    return text;
}

// The key byte of the plain cards: inverted, nibbles swapped.
BYTE LowByteKeyLines(BYTE key)
{
    const BYTE swapped = static_cast<BYTE>((key << 4) | (key >> 4));
    return static_cast<BYTE>(~swapped);
}

}  // namespace

GpioController::GpioController(GpioKeyWiring wiring) : m_wiring(wiring) {}

void GpioController::Connect(GpioWord& gpio)
{
    gpio.SetReadHook([this](DWORD lines) { return OnRead(lines); });
    gpio.AddWriteHook([this](DWORD before, DWORD after) {
        OnWrite(before, after);
        return after;
    });
}

void GpioController::Press(BYTE key)
{
    std::function<void()> listener;
    {
        std::lock_guard lock(m_lock);
        m_keys.push_back(key);
        listener = m_listener;
    }
    if (listener) listener();
}

size_t GpioController::PendingKeys() const
{
    std::lock_guard lock(m_lock);
    return m_keys.size();
}

void GpioController::SetKeyListener(std::function<void()> listener)
{
    std::lock_guard lock(m_lock);
    m_listener = std::move(listener);
}

WORD GpioController::ControlWord() const
{
    std::lock_guard lock(m_lock);
    return m_controlWord;
}

void GpioController::SetControlWord(WORD word)
{
    std::lock_guard lock(m_lock);
    m_controlWord = word;
}

std::vector<std::string> GpioController::Transcript() const
{
    std::lock_guard lock(m_lock);
    return m_transcript;
}

DWORD GpioController::Pack(BYTE byte) const
{
    if (m_wiring == GpioKeyWiring::HighByte) return static_cast<DWORD>(byte) << 16;
    if (m_wiring == GpioKeyWiring::Lanes) return ((static_cast<DWORD>(byte & 0xE0) << 1) | (byte & 0x1F)) << 19;
    return byte;
}

BYTE GpioController::Unpack(DWORD word) const
{
    if (m_wiring == GpioKeyWiring::HighByte) return static_cast<BYTE>(word >> 16);
    if (m_wiring == GpioKeyWiring::Lanes) return static_cast<BYTE>(((word >> 19) & 0x1F) | (((word >> 25) & 7) << 5));
    return static_cast<BYTE>(word);
}

DWORD GpioController::OwnedLines() const
{
    if (m_wiring == GpioKeyWiring::LowByte) return 0x1FF;
    return Pack(0xFF) | kStateLines;
}

DWORD GpioController::OnRead(DWORD lines)
{
    std::lock_guard lock(m_lock);
    const DWORD host = lines & ~OwnedLines();
    if (m_wiring == GpioKeyWiring::LowByte) {
        if (m_keys.empty()) return host | kNoKeyBit | 0xFF;
        const BYTE key = m_keys.front();
        m_keys.pop_front();
        return host | LowByteKeyLines(key);
    }
    if (m_answerReadsLeft > 0) {
        --m_answerReadsLeft;
        return host | m_answer;
    }
    if (!m_keys.empty()) {
        const DWORD presented = kKeyState | Pack(static_cast<BYTE>(~m_keys.front()));
        if (++m_keyReadsLeft >= kKeyReads) {
            m_keyReadsLeft = 0;
            m_keys.pop_front();
        }
        return host | presented;
    }
    return host | kStrobe;
}

void GpioController::OnWrite(DWORD before, DWORD after)
{
    if (m_wiring == GpioKeyWiring::LowByte || m_wiring == GpioKeyWiring::None) return;
    // A command is the write that takes the idle line low.
    if (!(before & kIdleLine) || (after & kIdleLine)) return;
    std::lock_guard lock(m_lock);
    const BYTE byte = Unpack(after);
    switch (after & kKeyState) {
    case kHighState:
        m_highByte = byte;
        m_transcript.push_back(Entry("high", byte));
        return;
    case kLowState:
        m_controlWord = static_cast<WORD>(m_highByte << 8 | byte);
        m_transcript.push_back(Entry("low", byte));
        return;
    case kKeyState:
        m_transcript.push_back(Entry("query", byte));
        if (byte == kQueryHigh) Answer(kHighState, static_cast<BYTE>(m_controlWord >> 8));
        if (byte == kQueryLow) Answer(kLowState, static_cast<BYTE>(m_controlWord));
        for (const ReadyQuery& query : kReadyQueries)
            if (byte == query.question) Answer(kLowState, query.answer);
        return;
    default: m_transcript.push_back(Entry("unknown", byte));
    }
}

void GpioController::Answer(DWORD state, BYTE byte)
{
    m_answer = state | Pack(byte);
    m_answerReadsLeft = kAnswerReads;
}

}  // namespace platform::hardware
