#include "SinkFileName.h"

#include <string>

#include "InterfaceCall.h"
#include "TextConversion.h"

namespace {

HRESULT SetName(IFileSinkFilter* sink, const char* name)
{
    std::u16string wide = AnsiToWide(name);
    return sink->SetFileName(name ? wide.c_str() : nullptr, nullptr);
}

HRESULT GetName(IFileSinkFilter* sink, char* out)
{
    if (!out) return E_POINTER;
    LPOLESTR name = nullptr;
    HRESULT result = sink->GetCurFile(&name, nullptr);
    if (SUCCEEDED(result)) WideToAnsi(name, out, MAX_PATH);
    CoTaskMemFree(name);
    return result;
}

}  // namespace

IFileSinkFilter* QueryFileSink(IUnknown* face)
{
    IFileSinkFilter* sink = nullptr;
    if (face && FAILED(face->QueryInterface(IID_PPV_ARGS(&sink)))) ReleaseInterface(sink);
    return sink;
}

BOOL SetSinkFileName(IFileSinkFilter* sink, const char* name) { return sink && SUCCEEDED(SetName(sink, name)); }
BOOL GetSinkFileName(IFileSinkFilter* sink, char* out) { return sink && SUCCEEDED(GetName(sink, out)); }
BOOL SetSinkFileNameExactly(IFileSinkFilter* sink, const char* name) { return sink && SetName(sink, name) == S_OK; }
BOOL GetSinkFileNameExactly(IFileSinkFilter* sink, char* out) { return sink && GetName(sink, out) == S_OK; }
