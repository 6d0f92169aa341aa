#include "IoctlAccess.h"

#include <cstring>
#include <vector>

#include <ioapiset.h>

#include "CritSecLock.h"
#include "DeviceInterfaceList.h"

using namespace ioctl_box;

namespace {

constexpr unsigned kIndexLimit = 256;
constexpr BYTE kEvenPort = 3;
constexpr BYTE kOddPort = 4;

// A read request: address, the two count bytes, then what is sent first.
std::vector<BYTE> ReadInput(std::initializer_list<BYTE> header)
{
    std::vector<BYTE> input(kReadInputLength, 0);
    std::copy(header.begin(), header.end(), input.begin());
    return input;
}

}  // namespace

CIoctlAccess::~CIoctlAccess() { CloseDevice(); }

HRESULT CIoctlAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    SetIndex(static_cast<unsigned>(context));
    return OpenDevice() ? 0 : 1;
}

int CIoctlAccess::SetIndex(unsigned index)
{
    if (index >= kIndexLimit) return -1;
    unsigned previous = m_index;
    m_index = index;
    return static_cast<int>(previous);
}

int CIoctlAccess::OpenDevice()
{
    CloseDevice();
    int error = 0;
    m_device = OpenInterface(GUID_IoctlBoxInterface, m_index, &error);
    return m_device != INVALID_HANDLE_VALUE ? 1 : 0;
}

void CIoctlAccess::CloseDevice()
{
    if (m_device != INVALID_HANDLE_VALUE) CloseHandle(m_device);
    m_device = INVALID_HANDLE_VALUE;
}

HANDLE CIoctlAccess::OpenInterface(const GUID& interfaceClass, unsigned index, int* error)
{
    CCritSecLock lock(&m_cs);
    DWORD listError = 0;
    CDeviceInterfaceList list(interfaceClass, &listError);
    if (listError) {
        if (error) *error = static_cast<int>(listError);
        return INVALID_HANDLE_VALUE;
    }
    DWORD detailError = 0;
    CDeviceInterfaceDetail detail(list, index, &detailError);
    if (detailError || !detail.DevicePath()) {
        if (error) *error = static_cast<int>(detailError ? detailError : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE device = CreateFileA(detail.DevicePath(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE && error) *error = static_cast<int>(GetLastError());
    return device;
}

DWORD CIoctlAccess::Control(DWORD code, const void* input, DWORD inputLength, void* output, DWORD outputLength,
                            DWORD* returned)
{
    DWORD count = 0;
    BOOL done = DeviceIoControl(m_device, code, const_cast<void*>(input), inputLength, output, outputLength, &count,
                                nullptr);
    if (returned) *returned = count;
    return done ? ERROR_SUCCESS : GetLastError();
}

DWORD CIoctlAccess::ControlIn(DWORD code, const void* input, DWORD inputLength)
{
    return Control(code, input, inputLength, nullptr, 0, nullptr);
}

// The register value is the second output byte; a driver that filled fewer
// than two bytes has not answered.
DWORD CIoctlAccess::ReadRegisterByte(const BYTE* header, int headerLength, BYTE* value)
{
    std::vector<BYTE> input(kReadInputLength, 0);
    std::memcpy(input.data(), header, headerLength);
    BYTE output[2] = {};
    DWORD returned = 0;
    DWORD error = Control(kRead, input.data(), kReadInputLength, output, sizeof output, &returned);
    if (!error && returned < sizeof output) error = ERROR_INVALID_DATA;
    if (!error && value) *value = output[1];
    return error;
}

HRESULT CIoctlAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    const BYTE header[] = {device, 1, 1, static_cast<BYTE>(subAddress)};
    return static_cast<HRESULT>(ReadRegisterByte(header, sizeof header, value));
}

HRESULT CIoctlAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    std::vector<BYTE> input(kWriteInputLength, 0);
    input[0] = device;
    input[1] = 2;
    input[2] = static_cast<BYTE>(subAddress);
    input[3] = value;
    return static_cast<HRESULT>(ControlIn(kWrite, input.data(), kWriteInputLength));
}

BYTE CIoctlAccess::TunerAddress(bool read) const
{
    const bool odd = m_index & 1;
    if (read) return odd ? 0xC9 : 0xC3;
    return odd ? 0xC8 : 0xC2;
}

HRESULT CIoctlAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!buffer || length < 1 || length > kLongestRead) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> input = ReadInput({TunerAddress(true), 1, static_cast<BYTE>(length)});
    DWORD returned = 0;
    DWORD error = Control(kRead, input.data(), kReadInputLength, buffer, static_cast<DWORD>(length), &returned);
    if (!error && returned < static_cast<DWORD>(length)) error = ERROR_INVALID_DATA;
    return static_cast<HRESULT>(error);
}

HRESULT CIoctlAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!buffer || length < 1 || length > kLongestWrite) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> input(kWriteInputLength, 0);
    input[0] = TunerAddress(false);
    input[1] = static_cast<BYTE>(length);
    std::memcpy(&input[2], buffer, length);
    return static_cast<HRESULT>(ControlIn(kWrite, input.data(), kWriteInputLength));
}

HRESULT CIoctlAccess::GPIO_Read(DWORD* word) { return 1; }

HRESULT CIoctlAccess::GPIO_Write(DWORD value, DWORD mask)
{
    const BYTE input[] = {(m_index & 1) ? kOddPort : kEvenPort, static_cast<BYTE>(value)};
    return static_cast<HRESULT>(ControlIn(kGpio, input, sizeof input));
}

DWORD CIoctlAccess::ReadWord16(BYTE device, BYTE subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    const BYTE header[] = {device, 2, 2, 0, subAddress};
    return ReadRegisterByte(header, sizeof header, value);
}

DWORD CIoctlAccess::WriteWord16(BYTE device, BYTE subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    std::vector<BYTE> input(kWriteInputLength, 0);
    const BYTE bytes[] = {device, 3, 0, subAddress, value};
    std::memcpy(input.data(), bytes, sizeof bytes);
    return ControlIn(kWrite, input.data(), kWriteInputLength);
}
