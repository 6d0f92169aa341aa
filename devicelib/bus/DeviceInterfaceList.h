// The present device interfaces of one interface class, found through the
// SetupAPI, so that a back-end can open its driver by path with CreateFile.
#pragma once

#include <windows.h>

#include <setupapi.h>

#include <memory>

class CDeviceInterfaceList {
public:
    // `error` is 0 when the list was built, else the Win32 error.
    CDeviceInterfaceList(const GUID& interfaceClass, DWORD* error);
    ~CDeviceInterfaceList();
    CDeviceInterfaceList(const CDeviceInterfaceList&) = delete;
    CDeviceInterfaceList& operator=(const CDeviceInterfaceList&) = delete;

    void Close();
    HDEVINFO Set() const { return m_set; }
    const GUID& InterfaceClass() const { return m_class; }

private:
    HDEVINFO m_set = INVALID_HANDLE_VALUE;
    GUID m_class;
};

// One interface of a list with its detail block. Indexes count two per
// interface: 0 and 1 name the first, 2 and 3 the second, so that the two
// halves of a dual device reach the same interface.
class CDeviceInterfaceDetail {
public:
    // `error` is 0 when the detail was read, else the Win32 error.
    CDeviceInterfaceDetail(const CDeviceInterfaceList& list, unsigned index, DWORD* error);

    // Null without a detail block.
    const char* DevicePath() const;

private:
    SP_DEVICE_INTERFACE_DATA m_data{};
    std::unique_ptr<BYTE[]> m_detail;
};
