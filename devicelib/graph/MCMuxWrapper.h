// The MainConcept MPEG multiplexer: its stream type, parameters and output
// file, through the multiplexer's private interfaces and IFileSinkFilter.
// Init needs all three; each operation gives 0 without its interface, else
// whether the filter's answer is not negative.
#pragma once

#include "FilterDescriptor.h"
#include "MCMuxForwarders.h"
#include "platform/outside/MainConceptFilters.h"

class CMCMuxWrapper : public CFilterWrapper, public MCMuxForwarders {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMCMuxWrapper() override;
    BOOL Init() override;

    // MC_STREAM_MPEG1, MC_STREAM_VCD, MC_STREAM_MPEG2, MC_STREAM_SVCD or MC_STREAM_DVD.
    BOOL SetStreamType(LONG type);
    // A null name is passed on as null.
    BOOL SetFileName(const char* name);
    // Into `out` (MAX_PATH characters): cut to MAX_PATH - 1 and terminated,
    // empty when the filter has no file.
    BOOL GetFileName(char* out);
    // Sound waits for the first video sample.
    BOOL SetAudioSyncOnFirstVideo(LONG on);

    BOOL MuxParams3(LONG id, LONG* value);
    BOOL MuxParams4(LONG id, LONG value);

    static FilterDescriptor s_descriptor;

private:
    void ReleaseInterfaces();

    IMCMuxParams* m_pMuxParams = nullptr;
    IFileSinkFilter* m_pFileSink = nullptr;
};
