// The vendor's MPEG multiplexer: a program stream of what reaches its inputs
// (see ProgramStreamMultiplexer). The stream type decides the syntax: MPEG-1
// packs for MPEG-1 and VCD, MPEG-2 packs for MPEG-2, SVCD and DVD. With
// parameter 37 set, sound is held back until the first video sample has gone
// out.
#include <atomic>

#include "McParameters.h"
#include "ProgramStreamMultiplexer.h"

namespace platform::outside {
namespace {

dshow::PackSyntax SyntaxOf(LONG streamType)
{
    return streamType == MC_STREAM_MPEG1 || streamType == MC_STREAM_VCD ? dshow::PackSyntax::Mpeg1
                                                                        : dshow::PackSyntax::Mpeg2;
}

class McMultiplexer final : public ProgramStreamMultiplexer {
public:
    McMultiplexer()
        : ProgramStreamMultiplexer(CLSID_MCMultiplexer, "MainConcept Demo MPEG Multiplexer", SyntaxOf(MC_STREAM_MPEG2))
    {
        ServeSettings();
        m_parameters.Serve<IMCMuxParams>(*this, IID_IMCMuxParams, "IMCMuxParams");
    }

protected:
    bool SoundWaitsForPicture() const override { return m_parameters.Value(MC_MUX_PARAM_AUDIO_SYNC_ON_FIRST_VIDEO); }

private:
    void ServeSettings()
    {
        dshow::ScriptedInterface& settings = Script<IMCMuxSettings>(IID_IMCMuxSettings, "IMCMuxSettings");
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::Setting4), 1);
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::Setting5), 1);
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::Setting7), 2);
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::SetStreamType), 1);
        settings.Script(com::SlotOf(&IMCMuxSettings::GetStreamType), [this](const dshow::SlotCall& call) {
            auto* type = call.Argument<LONG*>(0);
            if (!type) return E_POINTER;
            *type = m_streamType;
            return S_OK;
        });
        settings.Script(com::SlotOf(&IMCMuxSettings::SetStreamType), [this](const dshow::SlotCall& call) {
            LONG type = call.Argument<LONG>(0);
            if (type < MC_STREAM_MPEG1 || type > MC_STREAM_DVD) return E_INVALIDARG;
            m_streamType = type;
            SetSyntax(SyntaxOf(type));
            return S_OK;
        });
    }

    McParameters m_parameters;
    std::atomic<LONG> m_streamType{MC_STREAM_MPEG2};
};

com::ClassRegistrar s_multiplexerClass{{.clsid = CLSID_MCMultiplexer,
                                        .name = "MainConcept Demo MPEG Multiplexer",
                                        .origin = com::ClassOrigin::Vendor,
                                        .moduleFile = "mcmuxmpeg.ax",
                                        .create = com::CreateInstance<McMultiplexer>}};

}  // namespace
}  // namespace platform::outside
