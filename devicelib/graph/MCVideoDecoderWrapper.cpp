/*
 * Prepares a video decoder for use and then passes parameter and format calls on to it. Init runs
 * the base set-up and SetUpDecoder, which obtains both interfaces and writes the fixed
 * configuration through them. The forwarders use the same two pointers, so they give 0 until Init
 * has succeeded and again after it has failed.
 */
#include "MCVideoDecoderWrapper.h"

#include "InterfaceCall.h"

FilterDescriptor CMCVideoDecoderWrapper::s_descriptor{68, &CLSID_MCVideoDecoder, nullptr,
                                                      "MainConcept Demo MPEG Video Decoder",
                                                      CreateFilterWrapper<CMCVideoDecoderWrapper>};

namespace {

// Packs four characters with the first in the lowest byte: "YUY2" becomes 0x32595559. The array
// length of 5 counts the terminator, so a code of another length does not compile. The casts to
// BYTE keep a negative char from spreading into the higher bytes.
constexpr DWORD FourCC(const char (&code)[5])
{
    return static_cast<DWORD>(static_cast<BYTE>(code[0])) | static_cast<DWORD>(static_cast<BYTE>(code[1])) << 8 |
           static_cast<DWORD>(static_cast<BYTE>(code[2])) << 16 | static_cast<DWORD>(static_cast<BYTE>(code[3])) << 24;
}

// YUY2 on, then every other format off, in the decoder's order.
struct FormatSetting {
    DWORD fourCC;
    BOOL offered;
};
// YUY2 is first so that one format is on before the others are withheld.
constexpr FormatSetting kOutputFormats[] = {
    {FourCC("YUY2"), TRUE},  {FourCC("BGR4"), FALSE}, {FourCC("BGR3"), FALSE}, {FourCC("R555"), FALSE},
    {FourCC("R565"), FALSE}, {FourCC("UYVY"), FALSE}, {FourCC("YV12"), FALSE},
};

constexpr LONG kParameter32 = 32;

}  // namespace

CMCVideoDecoderWrapper::~CMCVideoDecoderWrapper() { ReleaseInterfaces(); }

void CMCVideoDecoderWrapper::ReleaseInterfaces()
{
    ReleaseInterface(m_pDecoderFormats);
    ReleaseInterface(m_pDecoderParams);
}

BOOL CMCVideoDecoderWrapper::Init()
{
    ReleaseInterfaces();
    // SetUpDecoder runs only after the base Init has succeeded, because it queries m_pFilter.
    if (CFilterWrapper::Init() && SetUpDecoder()) return 1;
    // A wrapper that fails keeps no interface, so that nothing reaches a
    // decoder it could not set up.
    ReleaseInterfaces();
    return 0;
}

// Stops at the first refusal and may leave one or both interfaces held; Init releases them then.
BOOL CMCVideoDecoderWrapper::SetUpDecoder()
{
    if (FAILED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pDecoderParams)))) return 0;
    if (FAILED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pDecoderFormats)))) return 0;
    for (const FormatSetting& format : kOutputFormats) {
        if (FAILED(m_pDecoderFormats->EnableOutputFormat(format.fourCC, format.offered))) return 0;
    }
    return SUCCEEDED(m_pDecoderParams->SetParameter(kParameter32, 0));
}

BOOL CMCVideoDecoderWrapper::DecoderParams3(LONG id, LONG* value)
{
    return CallSucceeded(m_pDecoderParams, &IMCDecoderParams::GetParameter, id, value);
}
BOOL CMCVideoDecoderWrapper::DecoderParams4(LONG id, LONG value)
{
    return CallSucceeded(m_pDecoderParams, &IMCDecoderParams::SetParameter, id, value);
}
BOOL CMCVideoDecoderWrapper::DecoderFormats3(LONG first, LONG second)
{
    return CallSucceeded(m_pDecoderFormats, &IMCDecoderFormats::Format3, first, second);
}
BOOL CMCVideoDecoderWrapper::DecoderFormats4(LONG first, LONG second)
{
    return CallSucceeded(m_pDecoderFormats, &IMCDecoderFormats::Format4, first, second);
}
// Reaches the same interface method as the loop in SetUpDecoder, so a call after Init can change
// which formats are offered.
BOOL CMCVideoDecoderWrapper::DecoderFormats5(LONG first, LONG second)
{
    return CallSucceeded(m_pDecoderFormats, &IMCDecoderFormats::EnableOutputFormat, first, second);
}
BOOL CMCVideoDecoderWrapper::DecoderFormats6(LONG value)
{
    return CallSucceeded(m_pDecoderFormats, &IMCDecoderFormats::Format6, value);
}
BOOL CMCVideoDecoderWrapper::DecoderFormats7(MCDecoderFormatRecord record)
{
    return CallSucceeded(m_pDecoderFormats, &IMCDecoderFormats::Format7, &record);
}
