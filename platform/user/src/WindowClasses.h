// Window classes: those the process registers, then the system classes every
// process has.
#pragma once

#include <memory>

#include "UserState.h"

namespace platform::user_impl {

// By name (without regard to case) or by atom; state lock held.
std::shared_ptr<const WindowClass> FindClass(UserState& state, LPCSTR nameOrAtom);

}  // namespace platform::user_impl
