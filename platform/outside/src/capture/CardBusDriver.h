// The drivers' private property sets as the stand-in card drivers answer
// them, shared by the capture, TV tuner and TV audio filters of a card.
#pragma once

#include <windef.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/hardware/Board.h"
#include "platform/outside/KsCapture.h"
#include "synchapi.h"
#include "vfwmsgs.h"

namespace platform::outside {

using hardware::Board;
using hardware::TransferResult;

inline constexpr DWORD kPayload = 24;

// Copies bytes instead of casting the pointer, since a field may sit at an unaligned address.
// There is no bounds check: the caller must know that offset + 4 bytes exist.
inline DWORD DwordAt(const void* buffer, DWORD offset)
{
    DWORD value;
    std::memcpy(&value, static_cast<const BYTE*>(buffer) + offset, sizeof value);
    return value;
}

inline void PutDwordAt(void* buffer, DWORD offset, DWORD value)
{
    std::memcpy(static_cast<BYTE*>(buffer) + offset, &value, sizeof value);
}

// A failed transfer keeps its own error code, while one that reports S_OK but stops short becomes
// E_FAIL: 3 bytes moved of 4 asked is a failure.
inline HRESULT MovedAll(const TransferResult& done, size_t asked)
{
    if (done.result != S_OK) return done.result;
    return done.moved == asked ? S_OK : E_FAIL;
}

inline bool PictureLocked(const Board& board)
{
    std::optional<hardware::Signal> signal = board.Receiving();
    return signal && signal->pictureLocked;
}


// The card bus property set: I2C, GPIO, registers and notification of one
// board, as the driver of a ks-property card maps them (the BlackBird driver
// maps its own set the same way). While notification runs (property 8 after
// an event was handed over with property 7), each key the board's GPIO
// controller receives signals that event.
class CardBusDriver {
public:
    // The listener holds only a weak reference, so a board that outlives this driver neither keeps
    // Notify alive nor reaches into a destroyed object; a key that comes later finds nothing to
    // lock and does nothing.
    explicit CardBusDriver(std::shared_ptr<Board> board) : m_board(std::move(board)), m_notify(std::make_shared<Notify>())
    {
        if (const auto& keys = m_board->GpioKeys()) {
            keys->SetKeyListener([weak = std::weak_ptr<Notify>(m_notify)] {
                if (auto notify = weak.lock()) notify->Signal();
            });
        }
    }

    // The buffer is both question and answer: addresses and masks are read from it and the result
    // is written back into it. A supported property checks the length before touching a field, and
    // m_lock is held throughout so that calls do not interleave.
    HRESULT Get(DWORD id, BYTE* data, DWORD length)
    {
        std::lock_guard lock(m_lock);
        switch (id) {
        case 0:
            if (length < 28) return E_INVALIDARG;
            PutWord(data, 24, kChipFamily);
            PutWord(data, 26, kChipRevision);
            return S_OK;
        case 2: {
            if (length < 33) return E_INVALIDARG;
            // Only the low byte of the DWORD counts, so 0x1FF addresses 0xFF. The 33 bytes asked
            // for end with the single data byte at 32.
            const BYTE sub = static_cast<BYTE>(DwordAt(data, 28));
            return MovedAll(m_board->Bus().WriteRead(data[24], {&sub, 1}, {data + 32, 1}), 1);
        }
        case 4: {
            if (length < 32) return E_INVALIDARG;
            DWORD word = 0;
            HRESULT result = m_board->Gpio().Read(&word);
            // The mask at 24 picks the lines to report: 0xF3 read under mask 0xF0 gives 0xF0.
            // After a failed read the buffer is left alone.
            if (result == S_OK) PutDwordAt(data, 28, word & DwordAt(data, 24));
            return result;
        }
        case 5: {
            if (length < 32) return E_INVALIDARG;
            DWORD value = 0;
            HRESULT result = ReadRegister(DwordAt(data, 24), &value);
            if (result == S_OK) PutDwordAt(data, 28, value);
            return result;
        }
        case 6: {
            std::optional<int> count = BlockLength(data, length);
            if (!count) return E_INVALIDARG;
            // The byte at 24 is the device address on the way in and is then overwritten by the
            // first byte received.
            return MovedAll(m_board->Bus().Read(data[24], {data + 24, static_cast<size_t>(*count)}),
                            static_cast<size_t>(*count));
        }
        default: return E_PROP_ID_UNSUPPORTED;
        }
    }

    HRESULT Set(DWORD id, const BYTE* data, DWORD length)
    {
        std::lock_guard lock(m_lock);
        switch (id) {
        case 2: {
            if (length < 33) return E_INVALIDARG;
            const BYTE bytes[2] = {static_cast<BYTE>(DwordAt(data, 28)), data[32]};
            return MovedAll(m_board->Bus().Write(data[24], bytes), 2);
        }
        case 4:
            if (length < 32) return E_INVALIDARG;
            return m_board->Gpio().Write(DwordAt(data, 28), DwordAt(data, 24));
        case 5:
            if (length < 32) return E_INVALIDARG;
            return WriteRegister(DwordAt(data, 24), DwordAt(data, 28));
        case 6: {
            std::optional<int> count = BlockLength(data, length);
            // The count includes the address byte, so 1 would leave nothing to send; a count of 3
            // sends the 2 bytes from offset 25.
            if (!count || *count < 2) return E_INVALIDARG;
            const size_t moving = static_cast<size_t>(*count - 1);
            return MovedAll(m_board->Bus().Write(data[24], {data + 25, moving}), moving);
        }
        case 7: {
            if (length < kPayload + sizeof(ULONG_PTR)) return E_INVALIDARG;
            ULONG_PTR handle;
            std::memcpy(&handle, data + kPayload, sizeof handle);
            // The handle is stored as given, not duplicated, so its owner has to keep it open
            // while notification can still signal it.
            std::lock_guard notifyLock(m_notify->lock);
            m_notify->event = reinterpret_cast<HANDLE>(handle);
            return S_OK;
        }
        case 8:
        case 10: {
            if (length < 28) return E_INVALIDARG;
            m_notifyValues[id] = DwordAt(data, kPayload);
            std::lock_guard notifyLock(m_notify->lock);
            if (id == 8) m_notify->started = true;
            return S_OK;
        }
        case 9: {
            // The event stays stored, so a later property 8 resumes with the same handle.
            m_notifyValues.erase(8);
            std::lock_guard notifyLock(m_notify->lock);
            m_notify->started = false;
            return S_OK;
        }
        default: return E_PROP_ID_UNSUPPORTED;
        }
    }

    HANDLE NotifyEvent() const
    {
        std::lock_guard lock(m_notify->lock);
        return m_notify->event;
    }

private:
    // Shared with the key listener, and under a lock of its own so that a key need not wait for
    // m_lock while a property call is busy on the bus.
    struct Notify {
        std::mutex lock;
        HANDLE event = nullptr;
        bool started = false;
        void Signal()
        {
            std::lock_guard guard(lock);
            if (started && event) SetEvent(event);
        }
    };

    // Our own chip identification values.
    static constexpr WORD kChipFamily = 0x7134;
    static constexpr WORD kChipRevision = 0x0002;
    static constexpr DWORD kGpioSelect = 0x1B0;
    static constexpr DWORD kGpioData = 0x1B4;
    static constexpr DWORD kStrobe = 0x80000000;

    static void PutWord(BYTE* data, DWORD offset, WORD value)
    {
        data[offset] = static_cast<BYTE>(value);
        data[offset + 1] = static_cast<BYTE>(value >> 8);
    }

    // The block payload length at 280: 1 to 256 bytes.
    static std::optional<int> BlockLength(const BYTE* data, DWORD length)
    {
        if (length < 284) return std::nullopt;
        const DWORD count = DwordAt(data, 280);
        // The block starts at 24, so the limit of 256 ends it exactly at 280, where the count
        // itself lies.
        if (count < 1 || count > 256) return std::nullopt;
        return static_cast<int>(count);
    }

    HRESULT ReadRegister(DWORD reg, DWORD* value)
    {
        if (reg == kGpioData) return m_board->Gpio().Read(value);
        // Reads 0 when the picture is locked and 0x10000 when it is not, taken from the live
        // signal; a value written to this register is never reported.
        if (reg == kLockRegister) {
            *value = PictureLocked(*m_board) ? 0 : 0x10000;
            return S_OK;
        }
        if (reg == kGpioSelect) {
            *value = m_select;
            return S_OK;
        }
        auto found = m_registers.find(reg);
        *value = found == m_registers.end() ? 0 : found->second;
        return S_OK;
    }

    // The data register changes the GPIO lines the select register names.
    HRESULT WriteRegister(DWORD reg, DWORD value)
    {
        if (reg == kGpioSelect) {
            m_select = value;
            return S_OK;
        }
        if (reg == kGpioData) return m_board->Gpio().Write(value, m_select & ~kStrobe);
        m_registers[reg] = value;
        return S_OK;
    }

    const std::shared_ptr<Board> m_board;
    mutable std::mutex m_lock;
    DWORD m_select = 0;
    std::map<DWORD, DWORD> m_registers;
    std::map<DWORD, DWORD> m_notifyValues;
    const std::shared_ptr<Notify> m_notify;
};


}  // namespace platform::outside
