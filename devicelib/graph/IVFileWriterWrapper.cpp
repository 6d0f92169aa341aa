/*
 * Holds one IIVFileWriter from a successful Init until the destructor or the next Init, and the
 * two property calls answer 0 while it is not held.
 */
#include "IVFileWriterWrapper.h"

#include "InterfaceCall.h"
#include "SinkFileName.h"

FilterDescriptor CIVFileWriterWrapper::s_descriptor{63, &CLSID_IVFileWriter, nullptr,
                                                    "InterVideo File Writer for Orvane",
                                                    CreateFilterWrapper<CIVFileWriterWrapper>};

CIVFileWriterWrapper::~CIVFileWriterWrapper() { ReleaseInterface(m_pFileWriter); }

BOOL CIVFileWriterWrapper::Init()
{
    // A repeated Init gives up the earlier reference first; otherwise the query below would
    // overwrite the pointer and leak it.
    ReleaseInterface(m_pFileWriter);
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pFileWriter))) ? 1 : 0;
}

BOOL CIVFileWriterWrapper::SetFileName(const char* name)
{
    // The sink is a reference of its own, taken for this call and released whether or not the name
    // was accepted.
    IFileSinkFilter* sink = QueryFileSink(m_pFileWriter);
    BOOL result = SetSinkFileName(sink, name);
    ReleaseInterface(sink);
    return result;
}

BOOL CIVFileWriterWrapper::SetParam1280(LONGLONG value)
{
    return CallSucceeded(m_pFileWriter, &IIVFileWriter::SetProperty, IV_FILE_WRITER_LIMIT, &value);
}

BOOL CIVFileWriterWrapper::GetParam1280(LONGLONG* value)
{
    return CallSucceeded(m_pFileWriter, &IIVFileWriter::GetProperty, IV_FILE_WRITER_LIMIT, value);
}
