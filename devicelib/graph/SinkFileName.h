// The output file's name through a filter's IFileSinkFilter, for the
// wrappers whose filters write a file. Names are in the system code page; a
// null name is passed on as null; a name read back is cut to MAX_PATH - 1
// characters and terminated (empty when the filter has none). Each gives 0
// without the interface.
#pragma once

#include <dshow.h>

// The IFileSinkFilter that another interface of the filter leads to, or null.
IFileSinkFilter* QueryFileSink(IUnknown* face);

// 1 when the filter's answer is not negative.
BOOL SetSinkFileName(IFileSinkFilter* sink, const char* name);
BOOL GetSinkFileName(IFileSinkFilter* sink, char* out);
// 1 only when the filter answers S_OK.
BOOL SetSinkFileNameExactly(IFileSinkFilter* sink, const char* name);
BOOL GetSinkFileNameExactly(IFileSinkFilter* sink, char* out);
