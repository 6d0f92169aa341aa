/*
 * Looks up the device interfaces that are present for one class and copies the path of a chosen
 * one. The list constructor opens a SetupAPI set, the detail constructor enumerates into it and
 * fills a buffer of its own, and DevicePath points into that buffer. A detail therefore needs the
 * list open only while it is being constructed.
 */
#include "DeviceInterfaceList.h"

#include <new>

CDeviceInterfaceList::CDeviceInterfaceList(const GUID& interfaceClass, DWORD* error) : m_class(interfaceClass)
{
    m_set = SetupDiGetClassDevsA(&m_class, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    if (error) *error = m_set == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
}

CDeviceInterfaceList::~CDeviceInterfaceList() { Close(); }

// Resetting the handle lets the destructor run after an explicit Close without destroying the set
// twice.
void CDeviceInterfaceList::Close()
{
    if (m_set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_set);
    m_set = INVALID_HANDLE_VALUE;
}

CDeviceInterfaceDetail::CDeviceInterfaceDetail(const CDeviceInterfaceList& list, unsigned index, DWORD* error)
{
    DWORD result = ERROR_SUCCESS;
    m_data.cbSize = sizeof m_data;
    DWORD size = 0;
    // Halving maps indexes 4 and 5 to interface 2; past the last interface the enumeration's error
    // is reported.
    if (!SetupDiEnumDeviceInterfaces(list.Set(), nullptr, &list.InterfaceClass(), index / 2, &m_data)) {
        // The size query with no buffer is expected to fail with ERROR_INSUFFICIENT_BUFFER, so
        // only other errors end here.
        result = GetLastError();
    } else if (!SetupDiGetDeviceInterfaceDetailA(list.Set(), &m_data, nullptr, 0, &size, nullptr) &&
               GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        result = GetLastError();
    } else if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
        result = ERROR_INVALID_DATA;
    } else {
        m_detail.reset(new (std::nothrow) BYTE[size]());
        auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(m_detail.get());
        if (!detail) {
            result = ERROR_NOT_ENOUGH_MEMORY;
        } else {
            // SetupAPI wants the size of the fixed structure here, not the size of the allocated
            // block.
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
            if (!SetupDiGetDeviceInterfaceDetailA(list.Set(), &m_data, detail, size, nullptr, nullptr)) {
                result = GetLastError();
                m_detail.reset();
            }
        }
    }
    if (error) *error = result;
}

const char* CDeviceInterfaceDetail::DevicePath() const
{
    if (!m_detail) return nullptr;
    return reinterpret_cast<const SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(m_detail.get())->DevicePath;
}
