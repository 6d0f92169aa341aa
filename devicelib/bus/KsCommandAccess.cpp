#include "KsCommandAccess.h"

#include <cstring>
#include <vector>

#include "CritSecLock.h"

using namespace driver_command;

namespace {

// A block read may take this long per byte before it counts as failed.
constexpr DWORD kReadBudgetPerByteMs = 200;

}  // namespace

class CKsCommandAccess::Request {
public:
    Request(DWORD command, bool longBuffer)
        : m_property(longBuffer ? kLongProperty : kShortProperty),
          m_bytes(longBuffer ? kLongLength : kShortLength, 0)
    {
        PutDword(kCodeOffset, command);
    }

    void PutDword(DWORD offset, DWORD value) { std::memcpy(&m_bytes[offset], &value, sizeof value); }
    DWORD Dword(DWORD offset) const
    {
        DWORD value;
        std::memcpy(&value, &m_bytes[offset], sizeof value);
        return value;
    }
    BYTE& Byte(DWORD offset) { return m_bytes[offset]; }

    // The set, the property and the request flags; the rest as it stands.
    void Head(DWORD flags)
    {
        std::memcpy(m_bytes.data(), &PROPSETID_DriverCommand, sizeof(GUID));
        PutDword(16, m_property);
        PutDword(20, flags);
    }
    BYTE* Data() { return m_bytes.data(); }
    ULONG Size() const { return static_cast<ULONG>(m_bytes.size()); }

private:
    DWORD m_property;
    std::vector<BYTE> m_bytes;
};

HRESULT CKsCommandAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    if (!filter || !context) return E_POINTER;
    IKsObject* object = nullptr;
    if (FAILED(filter->QueryInterface(IID_IKsObject, reinterpret_cast<void**>(&object))) || !object)
        return E_INVALIDARG;
    m_hObject = object->KsGetObjectHandle();
    object->Release();
    return m_hObject ? S_OK : E_FAIL;
}

HRESULT CKsCommandAccess::Send(Request& request)
{
    if (!m_hObject) return E_FAIL;
    ULONG returned = 0;
    request.Head(KSPROPERTY_TYPE_SET);
    HRESULT result = KsSynchronousDeviceControl(m_hObject, IOCTL_KS_PROPERTY, request.Data(), request.Size(),
                                                request.Data(), request.Size(), &returned);
    if (FAILED(result)) return result;
    request.Head(KSPROPERTY_TYPE_GET);
    result = KsSynchronousDeviceControl(m_hObject, IOCTL_KS_PROPERTY, request.Data(), request.Size(),
                                        request.Data(), request.Size(), &returned);
    return FAILED(result) ? result : S_OK;
}

HRESULT CKsCommandAccess::SendByte(DWORD command, BYTE value, BYTE* reply)
{
    Request request(command, false);
    request.Byte(kByteOffset) = value;
    HRESULT result = Send(request);
    if (reply && result == S_OK) *reply = request.Byte(kByteOffset);
    return result;
}

HRESULT CKsCommandAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    if (!value) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    CCritSecLock lock(&m_cs);
    SendByte(kI2CStart);
    SendByte(kI2CWriteByte, device);
    SendByte(kI2CWriteByte, static_cast<BYTE>(subAddress));
    SendByte(kI2CStart);
    SendByte(kI2CWriteByte, device | 0x01);
    HRESULT result = SendByte(kI2CReadByte, 0, value);
    SendByte(kI2CStop);
    return result;
}

HRESULT CKsCommandAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    if (subAddress < 0) return E_INVALIDARG;
    CCritSecLock lock(&m_cs);
    SendByte(kI2CStart);
    SendByte(kI2CWriteByte, device & 0xFE);
    SendByte(kI2CWriteByte, static_cast<BYTE>(subAddress));
    HRESULT result = SendByte(kI2CWriteByte, value);
    SendByte(kI2CStop);
    return result;
}

HRESULT CKsCommandAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    if (!buffer) return E_POINTER;
    if (length < 1) return E_INVALIDARG;
    CCritSecLock lock(&m_cs);
    const DWORD started = GetTickCount();
    SendByte(kI2CStart);
    SendByte(kI2CWriteByte, buffer[0] | 0x01);
    for (int index = 0; index < length; ++index) {
        HRESULT result = SendByte(kI2CReadByte, 0, &buffer[index]);
        if (result != S_OK) return result;
        SendByte(kI2CAfterRead);
    }
    SendByte(kI2CStop);
    const DWORD elapsed = GetTickCount() - started;
    return elapsed > kReadBudgetPerByteMs * static_cast<DWORD>(length) ? E_FAIL : S_OK;
}

HRESULT CKsCommandAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    if (!buffer) return E_POINTER;
    if (length < 2) return E_INVALIDARG;
    CCritSecLock lock(&m_cs);
    SendByte(kI2CStart);
    for (int index = 0; index < length; ++index) {
        HRESULT result = SendByte(kI2CWriteByte, buffer[index]);
        if (result != S_OK) return result;
    }
    SendByte(kI2CStop);
    return S_OK;
}

HRESULT CKsCommandAccess::ReadMode(DWORD* mode)
{
    Request request(kGetMode, true);
    HRESULT result = Send(request);
    *mode = request.Dword(kStatusOffset);
    return result;
}

HRESULT CKsCommandAccess::SetMode(DWORD mode)
{
    Request request(kSetMode, true);
    request.PutDword(kModeOffset, mode);
    return Send(request);
}

HRESULT CKsCommandAccess::GPIO_Read(DWORD* word)
{
    if (!word) return E_POINTER;
    CCritSecLock lock(&m_cs);
    DWORD mode = 0;
    ReadMode(&mode);
    SetMode(0);
    Request request(kGpioRead, true);
    request.PutDword(kGpioReadFlagOffset, 1);
    HRESULT result = Send(request);
    if (result == S_OK) *word = request.Dword(kBlockOffset);
    SetMode(mode);
    return result;
}

HRESULT CKsCommandAccess::GPIO_Write(DWORD value, DWORD mask)
{
    CCritSecLock lock(&m_cs);
    DWORD mode = 0;
    ReadMode(&mode);
    SetMode(0);
    Request request(kGpioWrite, true);
    for (DWORD offset : kGpioWriteFlagOffsets) request.PutDword(offset, 1);
    request.PutDword(kBlockOffset, value);
    request.PutDword(kBlockOffset + 4, mask);
    HRESULT result = Send(request);
    SetMode(mode);
    return result;
}
