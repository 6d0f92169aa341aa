// The largest picture of one kind that a capture pin offers for a video
// standard, as the USB cards' drivers list their capture sizes.
#pragma once

#include <dshow.h>

class CRootGraph;

// Among the stream configuration's capabilities that are VIDEOINFOHEADER
// pictures of `subtype` for a video standard, the one of the largest
// cropping area (of equal ones the first), as width and height; 1 when one
// was found. The capabilities are read in order while the driver has them,
// each into a record as long as the driver says it writes.
int FindLargestCaptureSize(IAMStreamConfig* config, const GUID& subtype, int out[2]);
// The same on the capture pin of `filter`; 0 without filter or graph.
int FindLargestPinCaptureSize(CRootGraph* graph, IBaseFilter* filter, const GUID& subtype, int out[2]);
