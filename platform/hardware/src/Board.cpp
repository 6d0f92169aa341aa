#include "platform/hardware/Board.h"

#include <algorithm>
#include <strings.h>
#include <utility>

#include "platform/hardware/FirmwareTuner.h"
#include "platform/hardware/SiliconTuner.h"

namespace platform::hardware {

namespace {

// The GPIO word between controller commands: the idle line and bits 9-10 high.
constexpr DWORD kIdleFrame = 0x8600;
constexpr BYTE kGateDemodulatorAddress = 0x96;

const std::vector<BoardKindInfo>& Kinds()
{
    // The GO7007SB box: a 256-byte EEPROM at A0 recording the tuner at 16
    // (type) and 17 (maker), the key controller at BB, the video decoder at 40.
    static const std::vector<BoardKindInfo> kinds = {
        {BoardKind::Go7007, "go7007", {0xA0, 256, 1, {}}, 16, 17, BYTE{0xBB}, {{ChipKind::Decoder, 0x40}}},
        // The PCI cards: the EEPROM at A0 records the tuner's maker at 32 and
        // its type at 33; keys come in on the GPIO word.
        {BoardKind::KsCommand, "ks-command", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}},
        {BoardKind::KsProperty, "ks-property", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}},
        {BoardKind::KsBoth, "ks-both", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}},
        {BoardKind::KsNeither, "ks-neither", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}},
        // Devices without a capture bus of ours: nothing on their bus.
        {BoardKind::SoundCard, "sound-card", {0, 0, 1, {}}, 0, 0, std::nullopt, {}},
        {BoardKind::DvCamcorder, "dv-camcorder", {0, 0, 1, {}}, 0, 0, std::nullopt, {}},
        // PCI TV cards with their drivers' further filters and the controller
        // that answers on the GPIO word.
        {BoardKind::PciTv, "pci-tv", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}, GpioKeyWiring::LowByte, false, true},
        {BoardKind::Pci713x, "pci-713x", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}, GpioKeyWiring::Lanes, false,
         true, kIdleFrame},
        {BoardKind::Pci2388x, "pci-2388x", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}, GpioKeyWiring::HighByte,
         true, false, kIdleFrame},
        {BoardKind::PhTVTune, "pci-phtvtune", {0xA0, 256, 1, {}}, 161, 160, std::nullopt, {}, GpioKeyWiring::Lanes,
         false, false, kIdleFrame},
        // The Raptor card's key receiver answers at BA with AA (a key waits)
        // and AB (the key); its firmware tuner restarts on GPIO 1.
        {BoardKind::Raptor, "raptor", {0xA0, 256, 1, {}}, 161, 160, BYTE{0xBA}, {}, GpioKeyWiring::None, true, true,
         0x2, 0xAA, 0xAB, 0x2},
        {BoardKind::BlackBird, "blackbird", {0xA0, 256, 1, {}}, 33, 32, std::nullopt, {}, GpioKeyWiring::None, true,
         false},
        {BoardKind::UsbCamera, "usb-camera", {0, 0, 1, {}}, 0, 0, std::nullopt, {}},
        // The USB boxes and the MPEG-2 encoder cards: the EEPROM records the
        // tuner's maker at 32 and type at 33, keys come from the controller at
        // BB, the video decoder answers at 88.
        {BoardKind::Cobrinth, "cobrinth", {0xA0, 256, 1, {}}, 33, 32, BYTE{0xBB}, {{ChipKind::Decoder, 0x88}}},
        {BoardKind::UsbBridge, "usb-bridge", {0xA0, 256, 1, {}}, 33, 32, BYTE{0xBB}, {{ChipKind::Decoder, 0x88}}},
        {BoardKind::Mpeg2Box, "mpeg2-box", {0xA2, 256, 1, {}}, 33, 32, BYTE{0xBB}, {{ChipKind::Decoder, 0x42}}},
        // The 28xx boxes record the tuner at C0 (maker) and C1 (type); the
        // decoder behind the bridge that selects the input answers at 4A.
        {BoardKind::Usb28xx, "usb-28xx", {0xA0, 256, 1, {}}, 0xC1, 0xC0, BYTE{0xBB},
         {{ChipKind::Decoder, 0x42}, {ChipKind::Registers, 0x4A}}},
        {BoardKind::DvbC, "dvb-c", {0xA0, 256, 1, {}}, 33, 32, BYTE{0xBB}, {}},
    };
    return kinds;
}

}  // namespace

const BoardKindInfo& KindInfo(BoardKind kind)
{
    for (const BoardKindInfo& info : Kinds())
        if (info.kind == kind) return info;
    return Kinds().front();
}

const BoardKindInfo* FindBoardKind(std::string_view name)
{
    for (const BoardKindInfo& info : Kinds()) {
        std::string_view known = info.name;
        if (known.size() == name.size() && strncasecmp(known.data(), name.data(), name.size()) == 0) return &info;
    }
    return nullptr;
}

BoardDescription StandardBoard(BoardKind kind, std::string id, std::string name, int tunerType)
{
    const BoardKindInfo& info = KindInfo(kind);
    BoardDescription board;
    board.id = std::move(id);
    board.kind = kind;
    board.name = std::move(name);
    board.tunerType = tunerType;
    board.keys = info.keys;
    board.chips = info.chips;
    board.gpio = info.gpio;
    board.gpioKeys = info.gpioKeys;
    if (info.tunerFilter) board.tunerName = board.name + " Tuner";
    if (info.tvAudio) board.tvAudioName = board.name + " TV Audio";
    if (info.eeprom.size == 0) return board;
    board.eeprom = info.eeprom;
    board.eeprom->contents.assign(info.eeprom.size, Eeprom::kErased);
    if (tunerType > 0) {
        std::vector<BYTE>& contents = board.eeprom->contents;
        const TunerModule* module = FindTunerModule(tunerType);
        if (info.tunerTypeOffset < contents.size()) contents[info.tunerTypeOffset] = static_cast<BYTE>(tunerType);
        if (module && info.tunerMakerOffset < contents.size())
            contents[info.tunerMakerOffset] = static_cast<BYTE>(module->maker);
    }
    return board;
}

Board::Board(BoardDescription description, std::shared_ptr<Air> air)
    : m_description(std::move(description)), m_reception(std::make_shared<Reception>(std::move(air))),
      m_gpio(m_description.gpio)
{
    if (const TunerModule* module = FindTunerModule(m_description.tunerType)) PlaceTuner(*module);
    if (m_description.kind == BoardKind::SoundCard) m_soundCard = std::make_shared<SoundCard>();
    if (m_description.kind == BoardKind::DvCamcorder) m_deck = std::make_shared<DvDeck>();
    if (const std::optional<EepromLayout>& layout = m_description.eeprom) {
        m_eeprom = std::make_shared<Eeprom>(layout->size, layout->addressBytes, layout->contents);
        m_bus.Attach(layout->address, m_eeprom);
    }
    const BoardKindInfo& info = KindInfo(m_description.kind);
    if (m_description.keys) {
        m_keys = std::make_shared<KeyController>(info.keyStatusRegister, info.keyRegister);
        m_bus.Attach(*m_description.keys, m_keys);
    }
    if (m_description.gpioKeys != GpioKeyWiring::None) {
        m_gpioKeys = std::make_shared<GpioController>(m_description.gpioKeys);
        m_gpioKeys->Connect(m_gpio);
    }
    // A driver's GPIO read takes time, so that a loop waiting on the word for
    // a change that never comes still reaches its limit on the virtual clock.
    if (m_description.kind > BoardKind::DvCamcorder) m_gpio.SetReadCost(1);
    for (const ChipPlacement& placement : m_description.chips) {
        switch (placement.kind) {
        case ChipKind::Decoder: {
            auto decoder = std::make_shared<VideoDecoder>(m_reception);
            if (!m_decoder) m_decoder = decoder;
            m_bus.Attach(placement.address, decoder);
            break;
        }
        case ChipKind::Demodulator: {
            auto demodulator = std::make_shared<IfDemodulator>(m_reception);
            if (!m_demodulator) m_demodulator = demodulator;
            m_bus.Attach(placement.address, demodulator);
            break;
        }
        case ChipKind::Registers: m_bus.Attach(placement.address, std::make_shared<RegisterChip>()); break;
        }
    }
}

void Board::PlaceTuner(const TunerModule& module)
{
    switch (module.chip) {
    case TunerChip::Pll: {
        m_tuner = std::make_shared<PllTuner>(module, m_reception);
        m_bus.Attach(module.address, m_tuner);
        const DemodulatorSite site = module.demodulator;
        if (site != DemodulatorSite::None) {
            m_demodulator = std::make_shared<IfDemodulator>(m_reception);
            m_bus.Attach(site == DemodulatorSite::At56 ? 0x56 : 0x86, m_demodulator);
        }
        // The second chip of that module only keeps its mode registers.
        if (site == DemodulatorSite::At86AndB6) m_bus.Attach(0xB6, std::make_shared<RegisterChip>());
        break;
    }
    case TunerChip::FirmwareScript: {
        auto chip = std::make_shared<FirmwareTuner>(m_reception);
        m_bus.Attach(module.address, chip);
        // The chip restarts when its reset line (GPIO 18 on most boards) rises.
        const DWORD line = KindInfo(m_description.kind).firmwareResetLine;
        m_gpio.AddWriteHook([chip, line](DWORD before, DWORD after) {
            if (!(before & line) && (after & line)) chip->Reset();
            return after;
        });
        break;
    }
    case TunerChip::Silicon: {
        auto gate = std::make_shared<GateDemodulator>(m_reception);
        m_bus.Attach(kGateDemodulatorAddress, gate);
        m_bus.Attach(module.address, std::make_shared<SiliconTuner>(gate, m_reception));
        break;
    }
    }
}

std::string Board::CrossbarName() const
{
    return m_description.crossbarName.empty() ? m_description.name + " Crossbar" : m_description.crossbarName;
}

std::vector<BYTE> Board::EepromAddressBytes(size_t offset) const
{
    if (m_description.eeprom->addressBytes == 2) return {static_cast<BYTE>(offset >> 8), static_cast<BYTE>(offset)};
    return {static_cast<BYTE>(offset)};
}

HRESULT Board::ReadEeprom(size_t offset, std::span<BYTE> bytes)
{
    if (!m_eeprom) return E_FAIL;
    if (offset > m_eeprom->Size() || bytes.size() > m_eeprom->Size() - offset) return E_INVALIDARG;
    if (bytes.empty()) return S_OK;
    std::vector<BYTE> address = EepromAddressBytes(offset);
    TransferResult done = m_bus.WriteRead(m_description.eeprom->address, address, bytes);
    if (done.result != S_OK) return done.result;
    return done.moved == bytes.size() ? S_OK : E_FAIL;
}

HRESULT Board::WriteEeprom(size_t offset, std::span<const BYTE> bytes)
{
    if (!m_eeprom) return E_FAIL;
    if (offset > m_eeprom->Size() || bytes.size() > m_eeprom->Size() - offset) return E_INVALIDARG;
    const size_t page = m_eeprom->PageSize();
    while (!bytes.empty()) {
        const size_t chunk = std::min(bytes.size(), page - offset % page);
        std::vector<BYTE> transfer = EepromAddressBytes(offset);
        transfer.insert(transfer.end(), bytes.begin(), bytes.begin() + chunk);
        TransferResult done = m_bus.Write(m_description.eeprom->address, transfer);
        if (done.result != S_OK) return done.result;
        if (done.moved != transfer.size()) return E_FAIL;
        offset += chunk;
        bytes = bytes.subspan(chunk);
    }
    return S_OK;
}

std::optional<Tuning> Board::Tuned() const { return m_reception->Current(); }

std::optional<Signal> Board::Receiving() const { return m_reception->Hear(); }

void Board::TuneFrontEnd(const Tuning& tuning) { m_reception->Tune(tuning); }

void Board::Unplug()
{
    m_plugged = false;
    m_bus.Disconnect();
    m_gpio.Disconnect(kDeviceGone);
}

}  // namespace platform::hardware
