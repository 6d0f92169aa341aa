// The "Color Convert" filter ({32EDFAC2-2540-11D6-919F-00A0CCA0F7C6}) and the
// two methods of its private control interface.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/ColorConvert.h"

class CColorConvertWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    // Method 3, respectively 4, of the control interface with `value`. The
    // HRESULT itself: the failing query's when the filter lacks the
    // interface, else the method's.
    HRESULT Call3(LONG value);
    HRESULT Call4(LONG value);
    static FilterDescriptor s_descriptor;

private:
    HRESULT Call(HRESULT (IColorConvertControl::*method)(LONG), LONG value);
};
