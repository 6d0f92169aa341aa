#include "Crossbar.h"

#include <dshow.h>

BOOL CCrossbarBase::Init()
{
    BOOL result = CFilterWrapper::Init();
    if (result) MapInputPins();
    return result;
}

int CCrossbarBase::Route(int input, int output)
{
    IAMCrossbar* crossbar = nullptr;
    if (!m_pFilter || FAILED(m_pFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&crossbar))) ||
        !crossbar)
        return 0;
    LONG outputs = 0;
    LONG inputs = 0;
    int routed = 0;
    if (crossbar->get_PinCounts(&outputs, &inputs) == S_OK && input >= 0 && input < inputs && output >= 0 &&
        output < outputs)
        routed = crossbar->Route(output, input) == S_OK ? 1 : 0;
    crossbar->Release();
    return routed;
}

int CCrossbarBase::RouteVideoInput(int kind)
{
    return Route(kind == 1 || kind == 2 ? m_nVideoPins[kind] : m_nVideoPins[0], 0);
}

int CCrossbarBase::RouteAudioInput(int kind)
{
    return Route(kind == 1 || kind == 2 ? m_nAudioPins[kind] : m_nAudioPins[0], 1);
}

int CCrossbarBase::MapInputPins()
{
    m_nVideoPins[0] = 0;
    m_nVideoPins[1] = 1;
    m_nVideoPins[2] = 2;
    m_nAudioPins[0] = 3;
    m_nAudioPins[1] = 4;
    m_nAudioPins[2] = 5;
    return 5;
}

int CCrossbarWrapper::MapInputPins()
{
    CCrossbarBase::MapInputPins();
    m_nAudioPins[2] = 4;
    return 4;
}

int CCrossbarWrapper::RouteInput(int input, int output) { return Route(input, output); }
