// How the tuner models whose module carries an IF demodulator beside the PLL
// differ from the plain ones. Each such model has one form: which of the five
// operations it replaces and how, and the demodulator's three mode registers
// for each standard. A form changes nothing else about the model.
#pragma once

#include <windows.h>

#include <array>
#include <span>

enum class TvProgramming {
    Pll,      // the plain PLL write, refusing frequencies outside the band
    Shifted,  // the plain write 250 kHz higher
    Clamped,  // never refuses: out-of-band frequencies go to the nearer limit
};

// A sixth byte after the PLL bytes of a clamped write.
enum class AuxiliaryByte {
    None,
    BySecamL,  // 20 under SECAM-L and -L1, A0 otherwise
    Fixed50,
};

// Where the TV status code comes from: the PLL's status byte, or the
// demodulator's four-bit AFC field read through one of four decodings.
enum class TvStatus { Pll, DecodingA, DecodingB, DecodingC, DecodingD };

// How a standard reaches the demodulator's registers 0, 1 and 2. Every form
// reports success only when every write it made answered S_OK.
enum class StandardWrites {
    None,              // the model has no standard selection of its own
    Bytes,             // three register writes, all made
    Blocks,            // three 3-byte block writes, all made
    BlocksUntilFailure,  // the same, ending at the first failure
};

enum class RadioProgramming {
    Pll,
    RadioModeBytes,   // the PLL write, then the demodulator into radio by register writes
    RadioModeBlocks,  // the same by block writes, ending at the first failure
    Prepared,         // preparing writes, then the PLL on a 50 kHz grid
};

enum class RadioStatus {
    Pll,
    Demodulator,  // the PLL status, overridden by the demodulator's when it has a carrier
    AfcWindow,    // the demodulator's AFC inside its window
};

// Registers 0, 1 and 2 for the standards that share them.
struct DemodSetting {
    int standards;  // flags; a value matches when it is one of them alone
    std::array<BYTE, 3> registers;
};

struct IfDemodForm {
    int type;
    TvProgramming tv;
    int secamL1IfKHz;  // replaces the IF under SECAM-L1 when nonzero
    AuxiliaryByte auxiliary;
    TvStatus status;
    StandardWrites writes;
    BYTE demodAddress;  // 8-bit write address
    DWORD pauseMs;      // after the standard's writes
    std::array<BYTE, 3> otherStandards;  // for 0, combinations and standards not listed
    std::span<const DemodSetting> settings;
    RadioProgramming radio;
    RadioStatus radioStatus;
};

// Null for a model without a demodulator form.
const IfDemodForm* FindIfDemodForm(int type);

// The registers a form writes for `standard`.
const std::array<BYTE, 3>& DemodRegistersFor(const IfDemodForm& form, int standard);
