/*
 * Simulates an I2C bus that routes transfers to attached chips and can be made to fail. The public
 * transfer calls all end in Run, which checks the connection, the transport and the queued faults
 * before it reaches a chip, then records the outcome. One lock covers chips, faults and log, and
 * it is held while a chip handles its transfer.
 */
#include "platform/hardware/I2cBus.h"

#include <cstdio>
#include <utility>

#include "platform/clock.h"
#include "platform/hardware/Hardware.h"

namespace platform::hardware {

namespace {

// Enough for a whole channel scan; a program that polls its key controller
// for hours must not grow without bound.
constexpr size_t kLogLimit = 16384;

void AppendHex(std::string& text, std::span<const BYTE> bytes)
{
    char hex[4];
    for (BYTE byte : bytes) {
        std::snprintf(hex, sizeof hex, " %02X", byte);
        text += hex;
    }
}

std::string ResultName(HRESULT result)
{
    switch (result) {
    case kNoAcknowledge: return "nack";
    case kDeviceGone: return "gone";
    case E_FAIL: return "E_FAIL";
    case S_FALSE: return "S_FALSE";
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
        return text;
    }
    }
}

}  // namespace

// Puts a transfer on one line: writing 00 12 to A0 gives "A0 w 00 12", and a write-read adds the
// reply after a colon, as in "A0 wr 00 : 48". A failure ends in " !" and its name.
std::string Describe(const Transfer& transfer)
{
    // Indexed by the enum's value, so the order must match that of TransferKind.
    static const char* const kKinds[] = {"w", "r", "wr"};
    char head[8];
    std::snprintf(head, sizeof head, "%02X %s", transfer.address, kKinds[static_cast<int>(transfer.kind)]);
    std::string text = head;
    AppendHex(text, transfer.written);
    if (transfer.kind != TransferKind::Write) {
        text += " :";
        AppendHex(text, transfer.read);
    }
    if (transfer.result == S_OK && transfer.moved < transfer.asked) text += " short";
    if (transfer.result != S_OK) text += " !" + ResultName(transfer.result);
    return text;
}

// A chip already at that bus address is replaced.
void I2cBus::Attach(BYTE wireAddress, std::shared_ptr<I2cChip> chip)
{
    std::lock_guard lock(m_lock);
    m_chips[BusAddress(wireAddress)] = std::move(chip);
}

void I2cBus::Detach(BYTE wireAddress)
{
    std::lock_guard lock(m_lock);
    m_chips.erase(BusAddress(wireAddress));
}

std::shared_ptr<I2cChip> I2cBus::ChipAt(BYTE wireAddress) const
{
    std::lock_guard lock(m_lock);
    auto found = m_chips.find(BusAddress(wireAddress));
    return found == m_chips.end() ? nullptr : found->second;
}

TransferResult I2cBus::Write(BYTE wireAddress, std::span<const BYTE> bytes)
{
    return Run(wireAddress, TransferKind::Write, bytes, {});
}

TransferResult I2cBus::Read(BYTE wireAddress, std::span<BYTE> bytes)
{
    return Run(wireAddress, TransferKind::Read, {}, bytes);
}

TransferResult I2cBus::WriteRead(BYTE wireAddress, std::span<const BYTE> bytes, std::span<BYTE> reply)
{
    return Run(wireAddress, TransferKind::WriteRead, bytes, reply);
}

// Sends the register number high byte first: width 16, register 0x1234 and value 0x56 go out as 12
// 34 56. With width 8 only the low byte of the number is sent.
HRESULT I2cBus::WriteRegister(BYTE wireAddress, int widthBits, unsigned reg, BYTE value)
{
    if (widthBits != 8 && widthBits != 16) return E_INVALIDARG;
    BYTE bytes[3];
    size_t count = 0;
    if (widthBits == 16) bytes[count++] = static_cast<BYTE>(reg >> 8);
    bytes[count++] = static_cast<BYTE>(reg);
    bytes[count++] = value;
    return Write(wireAddress, std::span<const BYTE>(bytes, count)).result;
}

HRESULT I2cBus::ReadRegister(BYTE wireAddress, int widthBits, unsigned reg, BYTE* value)
{
    if (widthBits != 8 && widthBits != 16) return E_INVALIDARG;
    if (!value) return E_POINTER;
    BYTE bytes[2];
    size_t count = 0;
    if (widthBits == 16) bytes[count++] = static_cast<BYTE>(reg >> 8);
    bytes[count++] = static_cast<BYTE>(reg);
    BYTE reply = 0;
    TransferResult done = WriteRead(wireAddress, std::span<const BYTE>(bytes, count), std::span<BYTE>(&reply, 1));
    // A shortened read returns S_OK but moves no byte, and then *value keeps what the caller had
    // in it.
    if (done.result == S_OK && done.moved == 1) *value = reply;
    return done.result;
}

// Queues a rule for the next count matching transfers; without an address it matches every one.
void I2cBus::FailNext(int count, HRESULT result, std::optional<BYTE> wireAddress)
{
    if (count <= 0) return;
    std::lock_guard lock(m_lock);
    std::optional<BYTE> busAddress;
    if (wireAddress) busAddress = BusAddress(*wireAddress);
    m_faults.push_back({busAddress, count, result, std::nullopt});
}

void I2cBus::ShortenNext(size_t bytes, int count, std::optional<BYTE> wireAddress)
{
    if (count <= 0) return;
    std::lock_guard lock(m_lock);
    std::optional<BYTE> busAddress;
    if (wireAddress) busAddress = BusAddress(*wireAddress);
    // S_OK marks a rule that shortens a transfer and does not fail it; Run tells the two apart by
    // this.
    m_faults.push_back({busAddress, count, S_OK, bytes});
}

void I2cBus::SetTransportOpen(bool open)
{
    std::lock_guard lock(m_lock);
    m_transportOpen = open;
}

// Reopens the transport but does not undo Disconnect.
void I2cBus::ClearFaults()
{
    std::lock_guard lock(m_lock);
    m_faults.clear();
    m_transportOpen = true;
}

void I2cBus::Disconnect()
{
    std::lock_guard lock(m_lock);
    m_connected = false;
}

std::vector<Transfer> I2cBus::Log() const
{
    std::lock_guard lock(m_lock);
    return {m_log.begin(), m_log.end()};
}

std::vector<std::string> I2cBus::DescribeLog() const
{
    std::vector<std::string> lines;
    // Log returns a copy, so the formatting runs without holding the lock.
    for (const Transfer& transfer : Log()) lines.push_back(Describe(transfer));
    return lines;
}

void I2cBus::ClearLog()
{
    std::lock_guard lock(m_lock);
    m_log.clear();
}

// The oldest matching rule applies, and one call uses up one of its transfers. The caller must
// hold m_lock.
std::optional<I2cBus::FaultRule> I2cBus::TakeFault(BYTE busAddress)
{
    for (auto rule = m_faults.begin(); rule != m_faults.end(); ++rule) {
        if (rule->busAddress && *rule->busAddress != busAddress) continue;
        // Copied first, because the rule may be erased on the next line.
        FaultRule taken = *rule;
        if (--rule->remaining == 0) m_faults.erase(rule);
        return taken;
    }
    return std::nullopt;
}

TransferResult I2cBus::Run(BYTE wireAddress, TransferKind kind, std::span<const BYTE> bytes, std::span<BYTE> reply)
{
    std::lock_guard lock(m_lock);
    // For a write-read only the reply counts, here and in the moved total.
    const size_t asked = kind == TransferKind::Write ? bytes.size() : reply.size();
    Transfer logged{wireAddress, kind, {bytes.begin(), bytes.end()}, {}, asked, 0, S_OK, platform::TickMs()};
    const BYTE busAddress = BusAddress(wireAddress);
    std::optional<FaultRule> fault;
    if (!m_connected) {
        logged.result = kDeviceGone;
    } else if (!m_transportOpen) {
        logged.result = S_FALSE;
    } else if ((fault = TakeFault(busAddress)) && fault->result != S_OK) {
        logged.result = fault->result;
    }
    if (logged.result != S_OK) {
        HRESULT result = logged.result;
        Record(std::move(logged));
        return {result, 0};
    }

    auto found = m_chips.find(busAddress);
    I2cChip* chip = found == m_chips.end() ? nullptr : found->second.get();
    std::optional<size_t> shortTo;
    if (fault) shortTo = fault->shortTo;

    // The write half. A short write stops after the bytes that made it.
    std::span<const BYTE> sent = bytes;
    // Only a plain write is cut here. A write-read sends all its bytes and has its reply shortened
    // instead.
    if (kind == TransferKind::Write && shortTo && *shortTo < sent.size()) sent = sent.first(*shortTo);
    bool acknowledged = chip != nullptr;
    if (acknowledged && kind != TransferKind::Read) acknowledged = chip->Write(sent, kind == TransferKind::Write);
    // An empty address and a chip that refuses the write look the same to the caller.
    if (!acknowledged) {
        logged.result = kNoAcknowledge;
        Record(std::move(logged));
        return {kNoAcknowledge, 0};
    }

    if (kind == TransferKind::Write) {
        logged.moved = sent.size();
    } else {
        std::span<BYTE> received = reply;
        if (shortTo && *shortTo < received.size()) received = received.first(*shortTo);
        chip->Read(received);
        logged.read.assign(received.begin(), received.end());
        logged.moved = received.size();
    }
    TransferResult done{S_OK, logged.moved};
    Record(std::move(logged));
    return done;
}

// Called with m_lock held. At the limit the oldest entry makes room for the new one.
void I2cBus::Record(Transfer transfer)
{
    if (!KeepingBusLogs()) return;
    if (m_log.size() == kLogLimit) m_log.pop_front();
    m_log.push_back(std::move(transfer));
}

}  // namespace platform::hardware
