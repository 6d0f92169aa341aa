// The InterVideo audio encoder "InteAudioEx Encoder Filter" (see CIVAudioEncoderBase).
#pragma once

#include "IVAudioEncoderBase.h"

class CAudioExEncoderWrapper : public CIVAudioEncoderBase {
public:
    using CIVAudioEncoderBase::CIVAudioEncoderBase;
    static FilterDescriptor s_descriptor;
};
