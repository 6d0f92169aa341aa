// The analog tuner modules a board can carry, by tuner type id: what the
// module's PLL synthesiser and IF demodulator do with the bytes they receive.
// The values describe the physical module (its address, band switch, IF and
// the AFC codes its status byte gives), so the chip models decode writes the
// way the hardware would, independently of the code that programs them.
//
// A new module is one row of the table in TunerModules.cpp. The row's chip
// says which model the board carries: a classic PLL synthesiser (with the
// demodulators the row names), the firmware-loaded tuner (FirmwareTuner.h)
// or the silicon tuner behind its gate demodulator (SiliconTuner.h); the PLL
// fields mean nothing to the other two.
#pragma once

#include <windef.h>

#include <array>
#include <optional>
#include <span>

namespace platform::hardware {

// Where the station lies relative to the tuned frequency: "up" means the
// station is above it, so a search has to step up.
enum class AfcOffset { UpFar, UpNear, Centred, DownNear, DownFar };

// The three-bit codes the module's status byte gives for each offset.
struct AfcCodes {
    int upFar = 4;
    int upNear = 3;
    int centred = 2;
    int downNear = 1;
    int downFar = 0;

    int For(AfcOffset offset) const;
};

// Band switch ranges in kHz. The low band reaches up to lowUpper, the mid band
// from midLower to midUpper, the high band from highLower; where a module's
// ranges overlap both band bytes receive.
struct BandPlan {
    int minKHz;
    int lowUpperKHz;
    int midLowerKHz;
    int midUpperKHz;
    int highLowerKHz;
    int maxKHz;
};

struct FmSection {
    int startKHz;
    int endKHz;
    int ifKHz;
    double stepKHz;  // synthesiser step in radio mode
    BYTE control;
    BYTE band;
};

// The IF demodulator chips the module carries.
enum class DemodulatorSite { None, At86, At56, At86AndB6 };

enum class TunerChip { Pll, FirmwareScript, Silicon };

struct TunerModule {
    int type;
    char maker;  // the maker letter a board's EEPROM records beside the type
    BYTE address;  // 8-bit write address of the synthesiser
    int ifKHz;
    BandPlan bands;
    BYTE control;
    std::array<BYTE, 3> bandBytes;  // low, mid, high
    std::optional<FmSection> fm;
    AfcCodes afc;
    int fmLockedCode;
    DemodulatorSite demodulator;
    TunerChip chip = TunerChip::Pll;
};

// The synthesiser step of television tuning.
inline constexpr double kTelevisionStepKHz = 62.5;

// Null for a type without a simulated module.
const TunerModule* FindTunerModule(int type);
std::span<const TunerModule> TunerModules();

}  // namespace platform::hardware
