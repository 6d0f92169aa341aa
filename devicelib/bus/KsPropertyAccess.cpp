#include "KsPropertyAccess.h"

#include "BusPropertySet.h"
#include "CritSecLock.h"
#include "InterfaceCall.h"

using namespace card_bus;

namespace {

// What the second back-end's driver needs to settle the lines before the end.
constexpr DWORD kSettledWriteMs = 120;

}  // namespace

CKsPropertyAccess::~CKsPropertyAccess() { ReleaseInterface(m_pProperties); }

HRESULT CKsPropertyAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    if (!filter) return E_POINTER;
    ReleaseInterface(m_pProperties);
    return filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pProperties));
}

HRESULT CKsPropertyAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    if (!value) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    Call call(kI2CRegister);
    call.PutByte(24, device);
    call.PutDword(28, static_cast<DWORD>(subAddress));
    HRESULT result = call.Get(m_pProperties);
    if (result != S_OK) return result;
    *value = call.Byte(32);
    return S_OK;
}

HRESULT CKsPropertyAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    Call call(kI2CRegister);
    call.PutByte(24, device);
    call.PutDword(28, static_cast<DWORD>(subAddress));
    call.PutByte(32, value);
    return call.Set(m_pProperties);
}

HRESULT CKsPropertyAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    if (length < 1 || length > kLongestBlock) return E_INVALIDARG;
    buffer[0] |= 0x01;
    Call call(kI2CBlock);
    call.PutBytes(kPayload, buffer, length);
    call.PutDword(kBlockLength, static_cast<DWORD>(length));
    HRESULT result = call.Get(m_pProperties);
    if (result != S_OK) return result;
    call.CopyOut(kPayload, buffer, length);
    return S_OK;
}

HRESULT CKsPropertyAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    if (length < 2 || length > kLongestBlock) return E_INVALIDARG;
    buffer[0] &= 0xFE;
    Call call(kI2CBlock);
    call.PutBytes(kPayload, buffer, length);
    call.PutDword(kBlockLength, static_cast<DWORD>(length));
    return call.Set(m_pProperties);
}

HRESULT CKsPropertyAccess::GPIO_Read(DWORD* word)
{
    CCritSecLock lock(&m_cs);
    if (!word) return E_POINTER;
    HRESULT result = SetRegister32(kGpioSelect, kGpioReadSelect);
    if (result == S_OK) result = SetRegister32(kGpioSelect, kGpioReadSelect | kGpioStrobe);
    if (result == S_OK) result = GetRegister32(kGpioData, word);
    return result;
}

HRESULT CKsPropertyAccess::GPIO_Write(DWORD value, DWORD mask)
{
    CCritSecLock lock(&m_cs);
    return WriteGpioSequence(value, mask, 0);
}

HRESULT CKsPropertyAccess::GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs)
{
    CCritSecLock lock(&m_cs);
    return WriteGpioSequence(value, mask, pauseMs);
}

HRESULT CKsPropertyAccess::WriteGpioSequence(DWORD value, DWORD mask, DWORD pauseMs)
{
    HRESULT result = SetRegister32(kGpioSelect, mask);
    if (result == S_OK) result = SetRegister32(kGpioSelect, mask | kGpioStrobe);
    if (result == S_OK) result = SetRegister32(kGpioData, value);
    if (result != S_OK) return result;
    if (pauseMs) Sleep(pauseMs);
    return SetRegister32(kGpioSelect, kGpioSelectIdle);
}

HRESULT CKsPropertyAccess::SetValue(DWORD id, DWORD value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    Call call(static_cast<Property>(id));
    call.PutDword(kPayload, value);
    return call.Set(m_pProperties);
}

HRESULT CKsPropertyAccess::SetNotifyEvent(HANDLE event)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    Call call(kNotifyEvent);
    const ULONG_PTR handle = reinterpret_cast<ULONG_PTR>(event);
    call.PutBytes(kPayload, reinterpret_cast<const BYTE*>(&handle), sizeof handle);
    return call.Set(m_pProperties);
}

HRESULT CKsPropertyAccess::StartNotify(DWORD value) { return SetValue(kNotifyStart, value); }

HRESULT CKsPropertyAccess::StopNotify()
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    return Call(kNotifyStop).Set(m_pProperties);
}

HRESULT CKsPropertyAccess::SetNotifyParam(DWORD value) { return SetValue(kNotifyParam, value); }

HRESULT CKsPropertyAccess::SetResetLine(int level)
{
    DWORD select = 0;
    DWORD data = 0;
    HRESULT result = GetRegister32(kGpioSelect, &select);
    if (result == S_OK) result = GetRegister32(kGpioData, &data);
    if (result != S_OK) return result;
    data = (data & ~kResetLine) | (level ? kResetLine : 0);
    result = SetRegister32(kGpioSelect, select | kResetLine);
    if (result == S_OK) result = SetRegister32(kGpioData, data);
    return result;
}

HRESULT CKsPropertyAccess::ReadRegister(DWORD reg, BYTE* value)
{
    if (!value) return E_POINTER;
    DWORD word = 0;
    HRESULT result = GetRegister32(reg & ~3u, &word);
    if (result == S_OK) *value = static_cast<BYTE>(word >> ((reg & 3) * 8));
    return result;
}

HRESULT CKsPropertyAccess::GetRegister32(DWORD reg, DWORD* value)
{
    if (!m_pProperties) return E_FAIL;
    if (!value) return E_POINTER;
    Call call(kRegister32);
    call.PutDword(24, reg);
    HRESULT result = call.Get(m_pProperties);
    if (FAILED(result)) return result;
    *value = call.Dword(28);
    return S_OK;
}

HRESULT CKsPropertyAccess::SetRegister32(DWORD reg, DWORD value)
{
    if (!m_pProperties) return E_FAIL;
    Call call(kRegister32);
    call.PutDword(24, reg);
    call.PutDword(28, value);
    return call.Set(m_pProperties);
}

HRESULT CKsPropertyAccess2::GPIO_Write(DWORD value, DWORD mask)
{
    CCritSecLock lock(&m_cs);
    return WriteGpioSequence(value, mask, kSettledWriteMs);
}

HRESULT CKsPropertyAccess2::GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs)
{
    return CBusAccess::GPIO_WriteWait(value, mask, pauseMs);
}

HRESULT CKsPropertyAccess2::SetNotifyEvent(HANDLE event) { return CBusAccess::SetNotifyEvent(event); }

HRESULT CKsPropertyAccess2::StartNotify(DWORD value) { return CBusAccess::StartNotify(value); }

HRESULT CKsPropertyAccess2::StopNotify() { return CBusAccess::StopNotify(); }

HRESULT CKsPropertyAccess2::SetNotifyParam(DWORD value) { return CBusAccess::SetNotifyParam(value); }

HRESULT CKsPropertyAccess2::SetResetLine(int level)
{
    CCritSecLock lock(&m_cs);
    return CKsPropertyAccess::SetResetLine(level);
}

HRESULT CKsPropertyAccess2::ReadRegister(DWORD reg, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    return CKsPropertyAccess::ReadRegister(reg, value);
}

HRESULT CPhTVTuneAccess::SetResetLine(int level) { return CBusAccess::SetResetLine(level); }
