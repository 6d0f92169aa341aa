// The MPEG-2 demultiplexer: output pins made with fixed media types (MPEG-2
// video 720 x 480 4:3, MPEG-1 Layer II stereo sound at 48 kHz) and the MPEG
// stream ids mapped to them.
#pragma once

#include <string>

#include "FilterDescriptor.h"
#include "bdaiface.h"

class CMpeg2DemuxWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMpeg2DemuxWrapper() override;
    BOOL Init() override;

    // The pin joins the wrapper's records at the next refresh of its pins.
    BOOL CreateOutputPin(const std::string& name, BOOL audio);
    BOOL DeleteOutputPin(const std::string& name);
    BOOL SetOutputPinMediaType(const std::string& name, AM_MEDIA_TYPE* type);
    // The first MPEG audio (0xC0) or video (0xE0) stream, as elementary
    // stream, to the pin of that name; 0 when the wrapper has no such pin.
    BOOL MapStreamId(const std::string& pinName, BOOL audio);

    static FilterDescriptor s_descriptor;

private:
    IMpeg2Demultiplexer* m_pDemux = nullptr;
};
