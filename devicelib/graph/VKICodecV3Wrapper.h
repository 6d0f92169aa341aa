// The MPEG-4 video codec "Microsoft MPEG-4  VKI  Codec V3", found by its
// name among the video compressors (two blanks on each side of "VKI").
#pragma once

#include "FilterDescriptor.h"
#include "VfwCompressorWrapper.h"

class CVKICodecV3Wrapper : public CVfwCompressorWrapper {
public:
    using CVfwCompressorWrapper::CVfwCompressorWrapper;
    static FilterDescriptor s_descriptor;
};
