#include "AudioExEncoderWrapper.h"

FilterDescriptor CAudioExEncoderWrapper::s_descriptor{117, &CLSID_IVAudioExEncoder, nullptr, "InteAudioEx Encoder Filter", CreateFilterWrapper<CAudioExEncoderWrapper>};
