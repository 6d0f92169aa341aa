#include "DSoundRendererWrapper.h"

FilterDescriptor CDSoundRendererWrapper::s_descriptor{121, &CLSID_DSoundRender, nullptr, "Direct Sound Filter",
                                                      CreateFilterWrapper<CDSoundRendererWrapper>};
