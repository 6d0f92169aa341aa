// The on-board controller of the PCI TV cards that carry their remote keys
// and a command protocol on the GPIO word instead of the I2C bus. It owns
// some lines of the word: what a read reports on them is the controller's,
// and what the host writes on them is a command to it.
//
//   low-byte    the key of the plain PCI cards: while a key waits, bit 8 is
//               low and the low byte holds the key inverted with its nibbles
//               swapped; one read takes it.
//   high-byte   the controller protocol with the data byte in bits 16-23;
//   lanes       the same protocol with the byte split over bits 19-23 (its
//               bits 0-4) and 25-27 (its bits 5-7).
//
// The protocol (bits 9-11 the state, bit 15 the idle line): the host frames
// each command with the idle word 0x8600 and writes it with bit 15 low. State
// 0x400 carries the high byte of a control word, 0x200 its low byte; state
// 0x600 asks a question: 0x01 for the high byte of the stored control word
// (answered in state 0x400), 0x10 for its low byte (state 0x200), and the two
// readiness queries of kReadyQueries (answered in state 0x200). An answer is
// presented with the strobe (bit 11) low for two reads; otherwise the strobe
// reads high. A pressed key is presented in state 0x600 with the key
// inverted on the data lines for three reads, then taken.
#pragma once

#include <windef.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hardware/GpioWord.h"

namespace platform::hardware {

enum class GpioKeyWiring { None, LowByte, HighByte, Lanes };

struct ReadyQuery {
    BYTE question;
    BYTE answer;
};

class GpioController {
public:
    static constexpr BYTE kQueryHigh = 0x01;
    static constexpr BYTE kQueryLow = 0x10;
    static constexpr ReadyQuery kReadyQueries[2] = {{0x20, 0x5A}, {0x21, 0xA5}};
    static constexpr int kKeyReads = 3;
    static constexpr int kAnswerReads = 2;

    explicit GpioController(GpioKeyWiring wiring);

    // Takes over its lines of `gpio`; the word's earlier write hook still runs.
    void Connect(GpioWord& gpio);
    GpioKeyWiring Wiring() const { return m_wiring; }

    // A key press from the remote control; runs the listener afterwards.
    void Press(BYTE key);
    size_t PendingKeys() const;
    void SetKeyListener(std::function<void()> listener);

    WORD ControlWord() const;
    void SetControlWord(WORD word);
    // Every command received, as "query 01", "high 12", "low 34"...
    std::vector<std::string> Transcript() const;

    // The data byte on its lines of a word, and a byte placed on them.
    DWORD Pack(BYTE byte) const;
    BYTE Unpack(DWORD word) const;

private:
    DWORD OwnedLines() const;
    DWORD OnRead(DWORD lines);
    void OnWrite(DWORD before, DWORD after);
    void Answer(DWORD state, BYTE byte);

    const GpioKeyWiring m_wiring;
    mutable std::mutex m_lock;
    std::deque<BYTE> m_keys;
    int m_keyReadsLeft = 0;
    DWORD m_answer = 0;
    int m_answerReadsLeft = 0;
    BYTE m_highByte = 0;
    WORD m_controlWord = 0;
    std::vector<std::string> m_transcript;
    std::function<void()> m_listener;
};

}  // namespace platform::hardware
