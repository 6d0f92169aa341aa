// The tuner chip that runs firmware loaded into it after every reset. Each
// I2C write starts with a prefix byte:
//   01  image data, appended to the image being loaded;
//   02  settings data, after an image or as a standard image;
//   00  commands: 00 02 00 00 prepares a tune, 00 00 hi lo tunes to the
//       frequency hi lo x 15.625 kHz, 00 02 asks for the status that the next
//       read answers (4 bytes; the second is 1 while a station is locked).
//
// A load, counted from the last reset, is the first base part (2512 image
// bytes), its settings, a reset, the second base part (3856 or 3836 image
// bytes), 55 bytes of its settings, then a standard image: settings data
// whose first byte counts the image's bytes. Each image's bytes sum to 0
// (mod 256). The chip tunes only once a whole load arrived in that order; any
// byte out of place spoils the load until the next reset.
//
// The reset line is driven from outside (Reset); the chip acknowledges every
// write, loaded or not, as the real one does.
#pragma once

#include <windef.h>

#include <memory>
#include <mutex>
#include <span>

#include "platform/hardware/I2cBus.h"
#include "platform/hardware/Reception.h"

namespace platform::hardware {

class FirmwareTuner : public I2cChip {
public:
    static constexpr double kStepKHz = 15.625;

    explicit FirmwareTuner(std::shared_ptr<Reception> reception);

    // The end of a reset pulse.
    void Reset();
    bool Write(std::span<const BYTE> bytes, bool stopped) override;
    void Read(std::span<BYTE> bytes) override;

    // A whole load arrived since the last reset.
    bool Loaded() const;

private:
    enum class Stage {
        FirstPart,      // image bytes of the first base part
        FirstSettings,  // settings after it, until a reset
        SecondPart,
        SecondSettings,
        Standard,       // the standard image
        Loaded,
        Spoiled,
    };

    void TakeImage(std::span<const BYTE> data);
    void TakeSettings(std::span<const BYTE> data);
    void TakeCommand(std::span<const BYTE> data);
    // Ends the image being received when it is whole and sums to 0.
    bool ImageComplete(size_t expected);

    const std::shared_ptr<Reception> m_reception;
    mutable std::mutex m_lock;
    Stage m_stage = Stage::FirstPart;
    size_t m_count = 0;  // bytes of the current image or settings
    BYTE m_sum = 0;
    size_t m_standardSize = 0;
};

}  // namespace platform::hardware
