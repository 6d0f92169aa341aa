// Device-interface lists: a snapshot of the present interfaces of one class,
// held in the handle table until SetupDiDestroyDeviceInfoList.
#include <cstddef>
#include <cstring>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "platform/device_interfaces.h"
#include "platform/handles.h"
#include "setupapi.h"
#include "winerror.h"

namespace {

using platform::devices::DeviceInterface;

class DeviceInfoSet final : public platform::KernelObject {
public:
    explicit DeviceInfoSet(std::vector<DeviceInterface> members) : m_members(std::move(members)) {}
    const std::vector<DeviceInterface>& Members() const { return m_members; }

private:
    std::vector<DeviceInterface> m_members;
};

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::shared_ptr<DeviceInfoSet> FindSet(HDEVINFO set)
{
    if (set == INVALID_HANDLE_VALUE) return nullptr;
    return platform::FindHandleAs<DeviceInfoSet>(set);
}

// Reserved carries the member's place in its set, counted from 1 so that a
// record that was never filled names no member.
const DeviceInterface* MemberOf(const DeviceInfoSet& set, const SP_DEVICE_INTERFACE_DATA& data)
{
    if (data.Reserved == 0 || data.Reserved > set.Members().size()) return nullptr;
    return &set.Members()[data.Reserved - 1];
}

}  // namespace

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags)
{
    if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<DeviceInterface> members;
    if (flags & DIGCF_DEVICEINTERFACE) {
        members = flags & DIGCF_ALLCLASSES ? platform::devices::PresentInterfaces()
                                           : platform::devices::PresentInterfaces(*classGuid);
    }
    SetLastError(ERROR_SUCCESS);
    return platform::AddHandle(std::make_shared<DeviceInfoSet>(std::move(members)));
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set)
{
    if (!FindSet(set)) return Fail(ERROR_INVALID_HANDLE);
    return CloseHandle(set);
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA deviceInfo, const GUID* interfaceClass,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA interfaceData)
{
    std::shared_ptr<DeviceInfoSet> found = FindSet(set);
    if (!found) return Fail(ERROR_INVALID_HANDLE);
    if (!interfaceClass || !interfaceData) return Fail(ERROR_INVALID_PARAMETER);
    if (interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
    DWORD seen = 0;
    const std::vector<DeviceInterface>& members = found->Members();
    for (size_t at = 0; at < members.size(); ++at) {
        if (!IsEqualGUID(members[at].interfaceClass, *interfaceClass)) continue;
        if (seen++ != memberIndex) continue;
        interfaceData->InterfaceClassGuid = members[at].interfaceClass;
        interfaceData->Flags = SPINT_ACTIVE;
        interfaceData->Reserved = at + 1;
        return TRUE;
    }
    return Fail(ERROR_NO_MORE_ITEMS);
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD detailSize,
                                      PDWORD requiredSize, PSP_DEVINFO_DATA deviceInfo)
{
    std::shared_ptr<DeviceInfoSet> found = FindSet(set);
    if (!found) return Fail(ERROR_INVALID_HANDLE);
    if (!interfaceData || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return Fail(ERROR_INVALID_USER_BUFFER);
    const DeviceInterface* member = MemberOf(*found, *interfaceData);
    if (!member) return Fail(ERROR_INVALID_PARAMETER);
    if (!detail && detailSize) return Fail(ERROR_INVALID_USER_BUFFER);
    const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) +
                                            member->path.size() + 1);
    if (requiredSize) *requiredSize = needed;
    if (!detail) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return Fail(ERROR_INVALID_USER_BUFFER);
    if (detailSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(detail->DevicePath, member->path.c_str(), member->path.size() + 1);
    if (deviceInfo && deviceInfo->cbSize == sizeof(SP_DEVINFO_DATA)) {
        deviceInfo->ClassGuid = member->interfaceClass;
        deviceInfo->DevInst = static_cast<DWORD>(interfaceData->Reserved);
    }
    return TRUE;
}
