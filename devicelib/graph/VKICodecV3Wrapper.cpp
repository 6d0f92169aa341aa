#include "VKICodecV3Wrapper.h"

FilterDescriptor CVKICodecV3Wrapper::s_descriptor{54, nullptr, &CLSID_VideoCompressorCategory,
                                                  "Microsoft MPEG-4  VKI  Codec V3",
                                                  CreateFilterWrapper<CVKICodecV3Wrapper>};
