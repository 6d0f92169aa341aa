// A simulated capture board: its I2C bus with the chips it carries (tuner
// synthesiser and IF demodulator of its tuner module, EEPROM, video decoder,
// remote-key controller, further register chips), its GPIO word, and what its
// tuner receives from the air.
//
// A stand-in driver forwards into a board in one call each: an I2C transfer
// at an address (Bus().Write / Read / WriteRead, or Bus().WriteRegister /
// ReadRegister for register-style access), EEPROM access (ReadEeprom /
// WriteEeprom) and GPIO access (Gpio().Read / Write).
//
// A new kind of board is a value of BoardKind and a row of the kind table in
// Board.cpp (its name in hardware.ini and the chips it carries unless its
// description says otherwise).
#pragma once

#include <windef.h>
#include <winerror.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hardware/Air.h"
#include "platform/hardware/Eeprom.h"
#include "platform/hardware/GpioController.h"
#include "platform/hardware/GpioWord.h"
#include "platform/hardware/I2cBus.h"
#include "platform/hardware/IfDemodulator.h"
#include "platform/hardware/KeyController.h"
#include "platform/hardware/PllTuner.h"
#include "platform/hardware/Reception.h"
#include "platform/hardware/SoundCard.h"
#include "platform/hardware/DvDeck.h"
#include "platform/hardware/VideoDecoder.h"

namespace platform::hardware {

enum class BoardKind {
    Go7007,      // the USB box with the GO7007SB hardware MPEG encoder
    KsCommand,   // a PCI card whose driver takes numbered bus commands
    KsProperty,  // a PCI card whose driver offers the card bus property set
    KsBoth,      // a PCI card whose driver offers both
    KsNeither,   // a PCI card whose driver offers neither (an unsupported card)
    SoundCard,   // a sound card: a wave-in capture filter and its mixer
    DvCamcorder, // a DV camcorder on the 1394 bus: its deck's transport and timecode
    PciTv,       // a PCI TV card: the card bus set on its capture filter, keys in the GPIO low byte
    Pci713x,     // a 713x card: the card bus set, the GPIO controller with the split byte, TV audio
    Pci2388x,    // a 2388x card: the card bus set on its TV tuner filter, the controller with bits 16-23
    PhTVTune,    // a PhTVTune card: tuner bytes at 160 and 161, the controller with the split byte
    Raptor,      // the Raptor card: its own property set, key receiver at BA, tuner, crossbar and TV audio
    BlackBird,   // the BlackBird card: its property set on the TV tuner filter
    UsbCamera,   // a plain USB camera: a capture filter with proc-amp and stream formats, no bus
    Cobrinth,    // the Cobrinth USB box: I/O controls on its device interface, keys at BB
    UsbBridge,   // a USB box whose bridge takes vendor requests through the capture filter's tunnel
    Mpeg2Box,    // an MPEG-2 encoder card: the Conexant encoder set with its I2C tunnel and firmware
    Usb28xx,     // a USB 28xx bridge box: the bridge's private interface on its video filter
    DvbC,        // the DVB-C card: its control interface and its own library (EEPROM, port, keys)
};

// Further chips a description can place (addresses in the 8-bit write form).
enum class ChipKind { Decoder, Demodulator, Registers };

struct ChipPlacement {
    ChipKind kind = ChipKind::Registers;
    BYTE address = 0;

    bool operator==(const ChipPlacement&) const = default;
};

struct EepromLayout {
    BYTE address = 0xA0;
    size_t size = 256;
    int addressBytes = 1;
    std::vector<BYTE> contents;  // the whole memory, `size` bytes

    bool operator==(const EepromLayout&) const = default;
};

struct BoardDescription {
    std::string id;    // the board's section in hardware.ini; stays the same while it is plugged
    BoardKind kind = BoardKind::Go7007;
    std::string name;  // friendly name of its capture filter
    int tunerType = 0; // 0: no tuner
    std::optional<EepromLayout> eeprom;
    std::optional<BYTE> keys;  // address of the remote-key controller
    std::vector<ChipPlacement> chips;
    DWORD gpio = 0;            // the GPIO word at power-on
    GpioKeyWiring gpioKeys = GpioKeyWiring::None;  // the controller on the GPIO word
    // Friendly names of the driver's further filters; empty: none (the
    // crossbar: "<name> Crossbar").
    std::string crossbarName;
    std::string tunerName;
    std::string tvAudioName;

    bool operator==(const BoardDescription&) const = default;
};

// What a kind of board is called in hardware.ini and what it carries.
struct BoardKindInfo {
    BoardKind kind;
    const char* name;
    EepromLayout eeprom;  // contents empty: erased, then the tuner bytes below; size 0: none
    size_t tunerTypeOffset;   // the EEPROM byte that records the tuner type
    size_t tunerMakerOffset;  // and the one that records its maker letter
    std::optional<BYTE> keys;
    std::vector<ChipPlacement> chips;
    GpioKeyWiring gpioKeys = GpioKeyWiring::None;
    bool tunerFilter = false;  // the driver installs a TV tuner filter ("<name> Tuner")
    bool tvAudio = false;      // and a TV audio filter ("<name> TV Audio")
    DWORD gpio = 0;            // the GPIO word at power-on
    BYTE keyStatusRegister = KeyController::kStatusRegister;
    BYTE keyRegister = KeyController::kKeyRegister;
    DWORD firmwareResetLine = 0x40000;  // the GPIO line that restarts a firmware tuner
};

const BoardKindInfo& KindInfo(BoardKind kind);
// Case-insensitive; null for an unknown name.
const BoardKindInfo* FindBoardKind(std::string_view name);

// A board of that kind as it leaves the factory: the kind's chips, and an
// EEPROM that records the tuner type and its maker.
BoardDescription StandardBoard(BoardKind kind, std::string id, std::string name, int tunerType);

class Board {
public:
    Board(BoardDescription description, std::shared_ptr<Air> air);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    const BoardDescription& Description() const { return m_description; }
    const std::string& FriendlyName() const { return m_description.name; }
    BoardKind Kind() const { return m_description.kind; }
    int TunerType() const { return m_description.tunerType; }

    I2cBus& Bus() { return m_bus; }
    GpioWord& Gpio() { return m_gpio; }

    // The chips by role; null where the board has none (a tuner that is not
    // a PLL is reached only through the bus).
    const std::shared_ptr<PllTuner>& Tuner() const { return m_tuner; }
    const std::shared_ptr<IfDemodulator>& Demodulator() const { return m_demodulator; }
    const std::shared_ptr<VideoDecoder>& Decoder() const { return m_decoder; }
    const std::shared_ptr<KeyController>& Keys() const { return m_keys; }
    // The controller on the GPIO word; null on boards without one.
    const std::shared_ptr<GpioController>& GpioKeys() const { return m_gpioKeys; }
    // The friendly names of the driver's crossbar, TV tuner and TV audio
    // filters; empty where it installs none.
    std::string CrossbarName() const;
    const std::string& TunerName() const { return m_description.tunerName; }
    const std::string& TvAudioName() const { return m_description.tvAudioName; }
    const std::shared_ptr<Eeprom>& EepromChip() const { return m_eeprom; }
    // The recording side of a sound card, the deck of a DV camcorder; null
    // on other boards.
    const std::shared_ptr<SoundCard>& SoundMixer() const { return m_soundCard; }
    const std::shared_ptr<DvDeck>& Deck() const { return m_deck; }

    // EEPROM bytes through the bus, as a driver moves them (logged, subject to
    // injected faults): a read is one pointer write and a sequential read, a
    // write goes page by page. E_FAIL without an EEPROM or when fewer bytes
    // moved than asked, E_INVALIDARG past its end.
    HRESULT ReadEeprom(size_t offset, std::span<BYTE> bytes);
    HRESULT WriteEeprom(size_t offset, std::span<const BYTE> bytes);

    // What the tuner's synthesiser was last programmed to; nullopt before that.
    std::optional<Tuning> Tuned() const;
    // Tunes a front end that its driver sets directly rather than over the
    // bus, as the DVB-C card's driver does.
    void TuneFrontEnd(const Tuning& tuning);
    // The station the tuner hears now, if any; the video source names it and
    // shows a picture when `pictureLocked`.
    std::optional<Signal> Receiving() const;

    bool Plugged() const { return m_plugged; }
    // Every access fails with kDeviceGone from now on.
    void Unplug();

private:
    void PlaceTuner(const TunerModule& module);
    std::vector<BYTE> EepromAddressBytes(size_t offset) const;

    const BoardDescription m_description;
    const std::shared_ptr<Reception> m_reception;
    I2cBus m_bus;
    GpioWord m_gpio;
    std::shared_ptr<PllTuner> m_tuner;
    std::shared_ptr<IfDemodulator> m_demodulator;
    std::shared_ptr<VideoDecoder> m_decoder;
    std::shared_ptr<KeyController> m_keys;
    std::shared_ptr<GpioController> m_gpioKeys;
    std::shared_ptr<Eeprom> m_eeprom;
    std::shared_ptr<SoundCard> m_soundCard;
    std::shared_ptr<DvDeck> m_deck;
    std::atomic<bool> m_plugged = true;
};

}  // namespace platform::hardware
