// Puts an event into a filter graph's queue as one of its filters would
// report it, for tests of what the programs make of graph events.
#pragma once

#include <dshow.h>

namespace testing_support {

inline bool QueueGraphEvent(IGraphBuilder* graph, LONG code, LONG_PTR param1, LONG_PTR param2)
{
    IMediaEventSink* sink = nullptr;
    if (!graph || FAILED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)))) return false;
    const bool queued = SUCCEEDED(sink->Notify(code, param1, param2));
    sink->Release();
    return queued;
}

}  // namespace testing_support
