#include "TimeShiftWrapper.h"

#include <string>

#include "InterfaceCall.h"

FilterDescriptor CTimeShiftWrapper::s_descriptor{1, &CLSID_OrvaneTimeShift, nullptr, "TimeShift",
                                                 CreateFilterWrapper<CTimeShiftWrapper>};

namespace {

// The data file's name up to the dot of its extension, if the last part of
// the path has one; a dot in a folder name is not an extension.
std::string IndexFileName(const std::string& dataFile)
{
    size_t nameStart = dataFile.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = dataFile.rfind('.');
    size_t stem = dot != std::string::npos && dot >= nameStart ? dot : dataFile.size();
    std::string index = dataFile.substr(0, stem) + ".idx";
    if (index.size() >= MAX_PATH) index.resize(MAX_PATH - 1);
    return index;
}

}  // namespace

CTimeShiftWrapper::~CTimeShiftWrapper() { ReleaseInterface(m_pTimeShift); }

BOOL CTimeShiftWrapper::Init()
{
    ReleaseInterface(m_pTimeShift);
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pTimeShift))) && m_pTimeShift;
}

BOOL CTimeShiftWrapper::SetFiles(const char* dataFile)
{
    if (!dataFile) return 0;
    std::string index = IndexFileName(dataFile);
    return CallReturnsOk(m_pTimeShift, &ITimeShiftControl::SetFiles, dataFile, index.c_str());
}

BOOL CTimeShiftWrapper::SetBufferSize(const LONGLONG* size, int value)
{
    return CallReturnsOk(m_pTimeShift, &ITimeShiftControl::SetBuffer, size, value);
}

BOOL CTimeShiftWrapper::GetPositions(LONGLONG* first, LONGLONG* second, LONGLONG* third)
{
    return CallReturnsOk(m_pTimeShift, &ITimeShiftControl::GetPositions, first, second, third);
}

BOOL CTimeShiftWrapper::Seek(const LONGLONG* position)
{
    return CallReturnsOk(m_pTimeShift, &ITimeShiftControl::Seek, position);
}

BOOL CTimeShiftWrapper::TogglePause() { return CallReturnsOk(m_pTimeShift, &ITimeShiftControl::TogglePause); }
