// The on-board controller that several PCI TV cards carry behind their GPIO
// word: it presents remote keys and answers commands that the host writes
// with a byte on some of the lines. The cards differ only in which lines carry
// the byte and in a few limits; CGpioControllerCard does the exchanges once
// for all of them, each card giving its wiring.
//
// Bits 9-11 hold the transfer state (0x600 a key, 0x400 the high byte of a
// reply, 0x200 its low byte; bit 11 the strobe), bit 15 and bits 9-10 are the
// idle level 0x8600 that frames every command.
#pragma once

#include "CaptureDevice.h"

// Where a card's controller byte travels.
struct GpioControllerWiring {
    DWORD (*toGpio)(BYTE byte);
    BYTE (*fromGpio)(DWORD word);
    DWORD commandMask;  // the data lines, bit 15 and bits 9-10
    DWORD replyMask;    // applied to a readiness reply before its byte is taken
    bool remoteLock;    // sends and readiness queries hold "Mutex_Remote_Control"
    int noBusSequence;  // what a framed write answers without a bus
};

// The byte in bits 16-23 (Conexant 2388x and Harnix cards).
extern const GpioControllerWiring kHighByteWiring;
// The byte split over bits 19-23 and 25-27 (713x and PhTVTune cards).
extern const GpioControllerWiring kLaneWiring;
extern const GpioControllerWiring kLaneWiringNoBusOk;

// The controller's two readiness queries and the answers it gives.
struct ControllerQuery {
    BYTE question;
    BYTE answer;
};
inline constexpr ControllerQuery kReadyQueries[2] = {{0x20, 0x5A}, {0x21, 0xA5}};

class CGpioControllerCard : public CCaptureDevice {
public:
    CGpioControllerCard(CRootGraph* graph, const CLSID* clsid, const GpioControllerWiring& wiring);
    CGpioControllerCard(CRootGraph* graph, const GUID* category, const char* name, int mode,
                        const GpioControllerWiring& wiring);

    // A key follows while the state stays 0x600 (at most KeyTimeoutMs); the
    // key is the byte of the word before the one that ended it, inverted.
    int ReadRemoteKey(BYTE* key) override;
    // Idle frame, the command with its pause, idle frame.
    int WriteGpioSequence(DWORD value, DWORD mask, int pauseMs) override;
    // The last word with the strobe (bit 11) low before it rises; 500 ms.
    int ReadGpioStrobed(DWORD* word) override;
    int SendControlWord(DWORD word) override;
    int ReadControlWord(DWORD* word) override;
    int WaitControlReady(int which) override;
    // As ReadGpioStrobed with "armed" meaning (word & mask) == value.
    int ReadGpioMatch(DWORD* word, DWORD mask, DWORD value);

    DWORD GpioDataByte(DWORD x, int toGpio) const;

protected:
    virtual DWORD KeyTimeoutMs() const { return 1000; }
    // One command and its strobed reply.
    bool Exchange(DWORD command, DWORD* reply);

    const GpioControllerWiring& m_wiring;
};

// The 300 ms settling, the GPIO read and the masked write of the input and
// mute lines (mask 0x7000, bit 14 written back as read): kinds 0-2 select
// bits 12-13, enable 0 sets both. Nothing is written after a failed read,
// which would clear the mute line.
HRESULT SwitchInputLines(CCaptureDevice& device, int kind, int enable, DWORD mask);
