#include "VKICodecV2Wrapper.h"

FilterDescriptor CVKICodecV2Wrapper::s_descriptor{55, nullptr, &CLSID_VideoCompressorCategory,
                                                  "Microsoft MPEG-4  VKI  Codec V2",
                                                  CreateFilterWrapper<CVKICodecV2Wrapper>};
