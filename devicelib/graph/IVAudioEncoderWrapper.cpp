#include "IVAudioEncoderWrapper.h"

FilterDescriptor CIVAudioEncoderWrapper::s_descriptor{65, &CLSID_IVAudioEncoder, nullptr, "InterVideo Audio Encoder for Orvane", CreateFilterWrapper<CIVAudioEncoderWrapper>};
