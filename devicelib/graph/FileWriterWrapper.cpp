#include "FileWriterWrapper.h"

#include <string>

#include "InterfaceCall.h"
#include "TextConversion.h"

FilterDescriptor CFileWriterWrapper::s_descriptor{59, &CLSID_FileWriter, nullptr, "File Write Filter",
                                                  CreateFilterWrapper<CFileWriterWrapper>};

CFileWriterWrapper::~CFileWriterWrapper() { ReleaseInterface(m_pFileSink); }

BOOL CFileWriterWrapper::Init()
{
    ReleaseInterface(m_pFileSink);
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pFileSink))) && m_pFileSink;
}

BOOL CFileWriterWrapper::SetFileName(const char* name)
{
    std::u16string wide = AnsiToWide(name);
    return CallSucceeded(m_pFileSink, &IFileSinkFilter::SetFileName, name ? wide.c_str() : nullptr, nullptr);
}

BOOL CFileWriterWrapper::GetFileName(char* out)
{
    if (!m_pFileSink || !out) return 0;
    LPOLESTR name = nullptr;
    if (m_pFileSink->GetCurFile(&name, nullptr) != S_OK) return 0;
    WideToAnsi(name, out, MAX_PATH);
    CoTaskMemFree(name);
    return 1;
}
