// The MainConcept MPEG video decoder of the record and time-shift graphs.
// Init restricts its output to YUY2 (every other format withheld, the first
// refusal failing Init) and writes its parameter 32 as 0. Each operation
// gives 0 without its interface, else whether the filter's answer is not
// negative.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/MainConceptFilters.h"

class CMCVideoDecoderWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMCVideoDecoderWrapper() override;
    BOOL Init() override;

    BOOL DecoderParams3(LONG id, LONG* value);
    BOOL DecoderParams4(LONG id, LONG value);
    BOOL DecoderFormats3(LONG first, LONG second);
    BOOL DecoderFormats4(LONG first, LONG second);
    BOOL DecoderFormats5(LONG first, LONG second);
    BOOL DecoderFormats6(LONG value);
    BOOL DecoderFormats7(MCDecoderFormatRecord record);

    static FilterDescriptor s_descriptor;

private:
    // The interfaces, the output formats and parameter 32.
    BOOL SetUpDecoder();
    void ReleaseInterfaces();

    IMCDecoderParams* m_pDecoderParams = nullptr;
    IMCDecoderFormats* m_pDecoderFormats = nullptr;
};
