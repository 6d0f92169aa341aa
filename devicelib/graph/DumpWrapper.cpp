#include "DumpWrapper.h"

#include <string>

#include "TextConversion.h"

FilterDescriptor CDumpWrapper::s_descriptor{52, &CLSID_Dump, nullptr, "Dump", CreateFilterWrapper<CDumpWrapper>};

BOOL CDumpWrapper::SetFileName(const char* name)
{
    IFileSinkFilter* sink = nullptr;
    if (FAILED(m_pFilter->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink)))) return 0;
    std::u16string wide = AnsiToWide(name);
    HRESULT result = sink->SetFileName(name ? wide.c_str() : nullptr, nullptr);
    sink->Release();
    return SUCCEEDED(result);
}
