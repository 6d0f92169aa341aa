// A bus back-end for device tests: a GPIO word that can refuse to be read,
// and a set of I2C addresses that answer a one-byte read.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <vector>

#include "BusAccess.h"

class FakeBus final : public CBusAccess {
public:
    ~FakeBus() override
    {
        if (onDelete) onDelete();
    }
    HRESULT Attach(IUnknown*, ULONG_PTR) override { return S_OK; }
    HRESULT I2C_ReadByte(BYTE, int, BYTE*) override { return E_FAIL; }
    HRESULT I2C_WriteByte(BYTE, int, BYTE) override { return E_FAIL; }
    HRESULT I2C_ReadSeq(BYTE* buffer, int) override { return answering.count(buffer[0]) ? S_OK : E_FAIL; }
    HRESULT I2C_WriteSeq(BYTE*, int) override { return acceptWrites ? S_OK : E_FAIL; }
    HRESULT GPIO_Read(DWORD* value) override
    {
        ++gpioReads;
        if (failReads) return E_FAIL;
        *value = word;
        return S_OK;
    }
    HRESULT GPIO_Write(DWORD value, DWORD mask) override
    {
        writes.push_back({value, mask});
        word = (word & ~mask) | (value & mask);
        return S_OK;
    }

    struct Write {
        DWORD value;
        DWORD mask;
        bool operator==(const Write&) const = default;
    };

    std::atomic<DWORD> word{0};
    std::atomic<int> gpioReads{0};
    // Runs as the bus is being deleted, while it can still be read.
    std::function<void()> onDelete;
    bool failReads = false;
    bool acceptWrites = false;  // I2C block writes answer S_OK
    std::set<BYTE> answering;
    std::vector<Write> writes;
};
