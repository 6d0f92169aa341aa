/*
 * Turns register, block and GPIO transfers into property calls on the BlackBird driver. Each
 * operation fills a Call buffer at fixed offsets and sends it with Get or Set through the
 * interface that Attach obtained. The reads hand data back only on success, except GetChipIds.
 * Until Attach has stored an interface, every transfer returns a failure.
 */
#include "BlackBirdAccess.h"

#include "BusPropertySet.h"
#include "CritSecLock.h"
#include "InterfaceCall.h"

using namespace card_bus;

namespace {

constexpr DWORD kGpioSettleMs = 100;

Call BlackBirdCall(Property id) { return Call(id, PROPSETID_BlackBird); }

}  // namespace

CBlackBirdAccess::~CBlackBirdAccess() { ReleaseInterface(m_pProperties); }

HRESULT CBlackBirdAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    // Dropped before the null check, so that even a refused Attach ends the previous binding.
    ReleaseInterface(m_pProperties);
    if (!filter) return E_POINTER;
    HRESULT result = filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pProperties));
    if (FAILED(result)) return result;
    DWORD support = 0;
    // The support flags are not looked at; only the result code counts.
    return m_pProperties->QuerySupported(PROPSETID_BlackBird, kChipIds, &support);
}

HRESULT CBlackBirdAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    if (!m_pProperties) return E_FAIL;
    if (!value) return E_POINTER;
    // The cast below would turn -1 into register 0xFFFFFFFF.
    if (subAddress < 0) return E_INVALIDARG;
    Call call = BlackBirdCall(kI2CRegister);
    call.PutByte(24, device);
    call.PutDword(28, static_cast<DWORD>(subAddress));
    HRESULT result = call.Get(m_pProperties);
    if (SUCCEEDED(result)) *value = call.Byte(32);
    return result;
}

HRESULT CBlackBirdAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    if (!m_pProperties) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    Call call = BlackBirdCall(kI2CRegister);
    call.PutByte(24, device);
    call.PutDword(28, static_cast<DWORD>(subAddress));
    call.PutByte(32, value);
    return call.Set(m_pProperties);
}

HRESULT CBlackBirdAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    if (length < 1 || length > kLongestBlock) return E_INVALIDARG;
    Call call = BlackBirdCall(kI2CBlock);
    // The request carries the whole buffer because buffer[0] holds the device address; the answer
    // comes back at the same offset, so a length of 4 sends four bytes and overwrites all four.
    call.PutBytes(kPayload, buffer, length);
    call.PutDword(kBlockLength, static_cast<DWORD>(length));
    HRESULT result = call.Get(m_pProperties);
    if (SUCCEEDED(result)) call.CopyOut(kPayload, buffer, length);
    return result;
}

HRESULT CBlackBirdAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    // The shortest write is the address and one data byte.
    if (length < 2 || length > kLongestBlock) return E_INVALIDARG;
    // An address of 0xA1 goes out as 0xA0.
    buffer[0] &= 0xFE;
    Call call = BlackBirdCall(kI2CBlock);
    call.PutBytes(kPayload, buffer, length);
    call.PutDword(kBlockLength, static_cast<DWORD>(length));
    return call.Set(m_pProperties);
}

HRESULT CBlackBirdAccess::GPIO_Read(DWORD* word)
{
    CCritSecLock lock(&m_cs);
    if (!word) return E_POINTER;
    if (!m_pProperties) return E_FAIL;
    Call call = BlackBirdCall(kGpio);
    call.PutDword(24, kGpioReadMask);
    call.PutDword(28, 0);
    HRESULT result = call.Get(m_pProperties);
    if (SUCCEEDED(result)) *word = call.Dword(28);
    return result;
}

HRESULT CBlackBirdAccess::GPIO_Write(DWORD value, DWORD mask)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    Call call = BlackBirdCall(kGpio);
    // The mask goes first in the buffer, the reverse of the parameter order.
    call.PutDword(24, mask);
    call.PutDword(28, value);
    HRESULT result = call.Set(m_pProperties);
    Sleep(kGpioSettleMs);
    return result;
}

HRESULT CBlackBirdAccess::GetChipIds(DWORD* first, DWORD* second)
{
    if (!m_pProperties) return E_FAIL;
    Call call = BlackBirdCall(kChipIds);
    HRESULT result = call.Get(m_pProperties);
    // Either pointer may be null to skip that id; the result must be checked before the ids are
    // used.
    if (first) *first = call.Word(24);
    if (second) *second = call.Word(26);
    return result;
}
