#include "GpioLockAccess.h"

#include "BusPropertySet.h"
#include "InterfaceCall.h"

using namespace card_bus;

namespace {

constexpr DWORD kGpioSettleMs = 100;
constexpr DWORD kKeptLines = 0x7000;

}  // namespace

CGpioLockAccess::CGpioLockAccess() : m_gpioLock("GPIO_LOCK", FALSE) {}

CGpioLockAccess::~CGpioLockAccess() { ReleaseInterface(m_pProperties); }

template <typename Action>
HRESULT CGpioLockAccess::Locked(Action action)
{
    if (!m_gpioLock.Lock()) return E_FAIL;
    HRESULT result = action();
    m_gpioLock.Unlock();
    return result;
}

HRESULT CGpioLockAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    ReleaseInterface(m_pProperties);
    if (!filter) return E_POINTER;
    return filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pProperties));
}

HRESULT CGpioLockAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    if (!m_pProperties) return E_FAIL;
    if (!value) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    Call call(kI2CRegister);
    call.PutByte(24, device);
    call.PutDword(28, static_cast<DWORD>(subAddress));
    HRESULT result = Locked([&] { return call.Get(m_pProperties); });
    if (result == S_OK) *value = call.Byte(32);
    return result;
}

HRESULT CGpioLockAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    if (!m_pProperties) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    Call call(kI2CRegister);
    call.PutByte(24, device);
    call.PutDword(28, static_cast<DWORD>(subAddress));
    call.PutByte(32, value);
    return Locked([&] { return call.Set(m_pProperties); });
}

HRESULT CGpioLockAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    if (length < 1 || length > kLongestBlock) return E_INVALIDARG;
    Call call(kI2CBlock);
    call.PutBytes(kPayload, buffer, length);
    call.PutDword(kBlockLength, static_cast<DWORD>(length));
    HRESULT result = Locked([&] { return call.Get(m_pProperties); });
    if (result == S_OK) call.CopyOut(kPayload, buffer, length);
    return result;
}

HRESULT CGpioLockAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    if (length < 2 || length > kLongestBlock) return E_INVALIDARG;
    buffer[0] &= 0xFE;
    Call call(kI2CBlock);
    call.PutBytes(kPayload, buffer, length);
    call.PutDword(kBlockLength, static_cast<DWORD>(length));
    return Locked([&] { return call.Set(m_pProperties); });
}

HRESULT CGpioLockAccess::GPIO_Read(DWORD* word)
{
    if (!word) return E_POINTER;
    if (!m_pProperties) return E_FAIL;
    Call call(kGpio);
    call.PutDword(24, kGpioReadMask);
    call.PutDword(28, 0);
    HRESULT result = Locked([&] { return call.Get(m_pProperties); });
    if (result == S_OK) *word = call.Dword(28);
    return result;
}

HRESULT CGpioLockAccess::GPIO_Write(DWORD value, DWORD mask)
{
    if (!m_pProperties) return E_FAIL;
    Call call(kGpio);
    call.PutDword(24, mask);
    call.PutDword(28, value);
    return Locked([&] {
        HRESULT result = call.Set(m_pProperties);
        Sleep(kGpioSettleMs);
        return result;
    });
}

HRESULT CGpioLockAccess::GetChipIds(DWORD* first, DWORD* second)
{
    if (!m_pProperties) return E_FAIL;
    Call call(kChipIds);
    HRESULT result = Locked([&] { return call.Get(m_pProperties); });
    if (first) *first = call.Word(24);
    if (second) *second = call.Word(26);
    return result;
}

HRESULT CGpioLockKeepAccess::GPIO_Write(DWORD value, DWORD mask) { return GPIO_WriteWait(value, mask, 0); }

HRESULT CGpioLockKeepAccess::GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs)
{
    if (!m_pProperties) return E_FAIL;
    return Locked([&] {
        Call read(kGpio);
        read.PutDword(24, kGpioReadMask);
        read.PutDword(28, 0);
        HRESULT result = read.Get(m_pProperties);
        if (result != S_OK) return result;
        const DWORD current = read.Dword(28);
        Call write(kGpio);
        write.PutDword(24, mask | kKeptLines);
        write.PutDword(28, value | (current & ~mask & kKeptLines));
        result = write.Set(m_pProperties);
        if (pauseMs) Sleep(pauseMs);
        return result;
    });
}
