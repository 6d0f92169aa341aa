#include "VKICodecV1Wrapper.h"

FilterDescriptor CVKICodecV1Wrapper::s_descriptor{56, nullptr, &CLSID_VideoCompressorCategory,
                                                  "Microsoft MPEG-4  VKI  Codec V1",
                                                  CreateFilterWrapper<CVKICodecV1Wrapper>};
