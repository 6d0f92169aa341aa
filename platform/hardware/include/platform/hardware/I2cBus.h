// The I2C bus of a simulated board: chips answer at 7-bit addresses, callers
// name them by the 8-bit wire address (bit 0 is the read flag and does not
// change which chip answers). Every transaction is logged so that tests can
// compare the bytes a driver sent with what the code above it means to send.
#pragma once

#include <windef.h>
#include <winerror.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::hardware {

// No chip acknowledged the address. A code of its own, so that a test can
// tell an absent chip from an injected E_FAIL.
inline constexpr HRESULT kNoAcknowledge = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);
// The board was unplugged: ERROR_DEVICE_NOT_CONNECTED, as a driver reports a
// vanished USB device.
inline constexpr HRESULT kDeviceGone = HRESULT_FROM_WIN32(1167);

inline constexpr BYTE BusAddress(BYTE wireAddress) { return static_cast<BYTE>(wireAddress >> 1); }

// A chip on the bus. The bus calls it with its own lock held, one transaction
// at a time; a chip that is also reached from outside (a test presses a key)
// guards its state with a lock of its own.
class I2cChip {
public:
    virtual ~I2cChip() = default;
    // The bytes after the address byte. `stopped` is false when a repeated
    // start follows (the write half of a write-then-read): data that a chip
    // commits only at a stop is then dropped. False does not acknowledge.
    virtual bool Write(std::span<const BYTE> bytes, bool stopped) = 0;
    virtual void Read(std::span<BYTE> bytes) = 0;
};

enum class TransferKind { Write, Read, WriteRead };

// One logged transaction.
struct Transfer {
    BYTE address = 0;  // as the caller named it
    TransferKind kind = TransferKind::Write;
    std::vector<BYTE> written;  // what the caller asked to write
    std::vector<BYTE> read;     // what reached the caller
    size_t asked = 0;           // payload bytes asked for (see TransferResult)
    size_t moved = 0;           // payload bytes that really moved
    HRESULT result = S_OK;
    uint64_t tick = 0;          // platform time of the transfer, so that tests can check pauses
};

// "C0 w 05 8A CE 01", "C1 r : 42", "A0 wr 10 : 48 4C", with " short" when
// fewer bytes moved than asked and " !nack", " !E_FAIL", " !S_FALSE",
// " !gone" or " !0x........" for any result but S_OK.
std::string Describe(const Transfer& transfer);

// `moved` counts the payload: the bytes written for a write, the bytes read
// for a read or a write-then-read. A short transfer reports S_OK with fewer
// bytes moved, as a careless driver would; the caller has to notice.
struct TransferResult {
    HRESULT result = S_OK;
    size_t moved = 0;
};

class I2cBus {
public:
    I2cBus() = default;
    I2cBus(const I2cBus&) = delete;
    I2cBus& operator=(const I2cBus&) = delete;

    // Puts a chip at an address, replacing whatever answered there.
    void Attach(BYTE wireAddress, std::shared_ptr<I2cChip> chip);
    void Detach(BYTE wireAddress);
    std::shared_ptr<I2cChip> ChipAt(BYTE wireAddress) const;

    // start, address, bytes, stop.
    TransferResult Write(BYTE wireAddress, std::span<const BYTE> bytes);
    // start, address, bytes read, stop.
    TransferResult Read(BYTE wireAddress, std::span<BYTE> bytes);
    // start, address, bytes, repeated start, address, bytes read, stop.
    TransferResult WriteRead(BYTE wireAddress, std::span<const BYTE> bytes, std::span<BYTE> reply);

    // One register of a chip, as the drivers offer it: the register number
    // goes out as one byte (width 8) or two bytes high first (width 16).
    // E_INVALIDARG for another width, E_POINTER without an out byte; neither
    // reaches the bus. A short read answers S_OK and leaves *value alone.
    HRESULT WriteRegister(BYTE wireAddress, int widthBits, unsigned reg, BYTE value);
    HRESULT ReadRegister(BYTE wireAddress, int widthBits, unsigned reg, BYTE* value);

    // Fault injection. Rules are consumed in the order given; a transfer
    // takes the first rule whose address matches (no address: any).
    // The next `count` transfers fail with `result`; nothing reaches a chip.
    void FailNext(int count, HRESULT result = E_FAIL, std::optional<BYTE> wireAddress = {});
    // The next `count` transfers move only `bytes` payload bytes.
    void ShortenNext(size_t bytes, int count = 1, std::optional<BYTE> wireAddress = {});
    // A closed transport answers every transfer with S_FALSE and moves nothing.
    void SetTransportOpen(bool open);
    void ClearFaults();
    // From now on every transfer fails with kDeviceGone.
    void Disconnect();

    std::vector<Transfer> Log() const;
    std::vector<std::string> DescribeLog() const;
    void ClearLog();

private:
    struct FaultRule {
        std::optional<BYTE> busAddress;
        int remaining = 0;
        HRESULT result = S_OK;
        std::optional<size_t> shortTo;
    };
    std::optional<FaultRule> TakeFault(BYTE busAddress);
    TransferResult Run(BYTE wireAddress, TransferKind kind, std::span<const BYTE> bytes, std::span<BYTE> reply);
    void Record(Transfer transfer);

    mutable std::mutex m_lock;
    std::map<BYTE, std::shared_ptr<I2cChip>> m_chips;  // by 7-bit address
    std::vector<FaultRule> m_faults;
    bool m_transportOpen = true;
    bool m_connected = true;
    std::deque<Transfer> m_log;
};

}  // namespace platform::hardware
