// The InterVideo audio encoder made for this suite (see CIVAudioEncoderBase).
#pragma once

#include "IVAudioEncoderBase.h"

class CIVAudioEncoderWrapper : public CIVAudioEncoderBase {
public:
    using CIVAudioEncoderBase::CIVAudioEncoderBase;
    static FilterDescriptor s_descriptor;
};
