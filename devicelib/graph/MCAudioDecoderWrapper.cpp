/*
 * Only ties the decoder's class id to the factory for its wrapper.
 */
#include "MCAudioDecoderWrapper.h"

FilterDescriptor CMCAudioDecoderWrapper::s_descriptor{72, &CLSID_MCAudioDecoder, nullptr,
                                                      "MainConcept Demo MPEG Audio Decoder",
                                                      CreateFilterWrapper<CMCAudioDecoderWrapper>};
