// A renderer that writes what reaches its one input pin into a file named
// through IFileSinkFilter(2): the file is made afresh when the filter runs
// from stopped, every sample's payload is appended as it arrives, and the
// file is closed when the filter stops. The file goes through the Win32 file
// calls, so Windows paths and drive quotas apply. A write that fails (a full
// disk) keeps what was written, reports EC_ERRORABORT with the failure and
// drops the rest of the run.
#pragma once

#include <mutex>
#include <string>

#include "platform/dshow/Filter.h"

namespace platform::dshow {

class FileSinkFilter : public Implements<Filter, IFileSinkFilter2> {
public:
    // IFileSinkFilter
    HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override;
    // IFileSinkFilter2: the flags are kept; the file is made afresh either way.
    HRESULT SetMode(DWORD flags) override;
    HRESULT GetMode(DWORD* flags) override;

protected:
    // `offersMode`: whether IFileSinkFilter2 is answered besides IFileSinkFilter.
    FileSinkFilter(REFCLSID clsid, std::string className, std::string inputName, bool offersMode);
    ~FileSinkFilter() override;

    HRESULT OnRun(REFERENCE_TIME start) override;
    void OnStop() override;
    HRESULT OnReceive(Pin& input, IMediaSample* sample) override;
    IUnknown* FurtherInterface(REFIID iid) override;

private:
    void CloseFile();

    const bool m_offersMode;
    std::mutex m_mutex;
    std::u16string m_fileName;
    bool m_hasName = false;
    MediaType m_fileType;
    DWORD m_mode = 0;
    HANDLE m_file = nullptr;
    bool m_writeFailed = false;
};

}  // namespace platform::dshow
