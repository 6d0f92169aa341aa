#include "platform/dshow/filters/FileSinkFilter.h"

#include <cstring>

#include "../Text.h"
#include "errhandlingapi.h"
#include "evcode.h"
#include "fileapi.h"
#include "handleapi.h"

namespace platform::dshow {

FileSinkFilter::FileSinkFilter(REFCLSID clsid, std::string className, std::string inputName, bool offersMode)
    : Implements(clsid, std::move(className)), m_offersMode(offersMode)
{
    AddInput(std::move(inputName));
}

FileSinkFilter::~FileSinkFilter() { CloseFile(); }

IUnknown* FileSinkFilter::FurtherInterface(REFIID iid)
{
    if (!m_offersMode && IsEqualIID(iid, IID_IFileSinkFilter2)) return nullptr;
    return Implements::FurtherInterface(iid);
}

HRESULT FileSinkFilter::SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* type)
{
    if (std::optional<HRESULT> refused = Faults().Check("SetFileName")) return *refused;
    if (!file) return E_POINTER;
    std::lock_guard lock(m_mutex);
    m_fileName = file;
    m_hasName = true;
    m_fileType = type ? MediaType(*type) : MediaType();
    Record("SetFileName(" + Narrow(m_fileName) + ")");
    return S_OK;
}

HRESULT FileSinkFilter::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type)
{
    if (!file) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *file = nullptr;
    if (type) std::memset(type, 0, sizeof *type);
    if (!m_hasName) return S_OK;
    *file = TaskMemoryCopy(m_fileName);
    if (!*file) return E_OUTOFMEMORY;
    return type ? m_fileType.CopyTo(type) : S_OK;
}

HRESULT FileSinkFilter::SetMode(DWORD flags)
{
    std::lock_guard lock(m_mutex);
    m_mode = flags;
    return S_OK;
}

HRESULT FileSinkFilter::GetMode(DWORD* flags)
{
    if (!flags) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *flags = m_mode;
    return S_OK;
}

HRESULT FileSinkFilter::OnRun(REFERENCE_TIME)
{
    std::lock_guard lock(m_mutex);
    if (m_file) return S_OK;  // running again after a pause
    if (!m_hasName || m_fileName.empty()) return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    HANDLE file = CreateFileA(Narrow(m_fileName).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    m_file = file;
    m_writeFailed = false;
    return S_OK;
}

void FileSinkFilter::OnStop()
{
    std::lock_guard lock(m_mutex);
    CloseFile();
}

void FileSinkFilter::CloseFile()
{
    if (!m_file) return;
    CloseHandle(m_file);
    m_file = nullptr;
}

HRESULT FileSinkFilter::OnReceive(Pin&, IMediaSample* sample)
{
    std::span<const BYTE> payload = PayloadOf(sample);
    HRESULT failure = S_OK;
    {
        std::lock_guard lock(m_mutex);
        if (!m_file || m_writeFailed) return S_FALSE;
        DWORD written = 0;
        if (WriteFile(m_file, payload.data(), static_cast<DWORD>(payload.size()), &written, nullptr)) return S_OK;
        failure = HRESULT_FROM_WIN32(GetLastError());
        m_writeFailed = true;
    }
    NotifyEvent(EC_ERRORABORT, failure, 0);
    return failure;
}

}  // namespace platform::dshow
