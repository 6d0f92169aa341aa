// The COM runtime as system code includes it.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "guiddef.h"
#include "combaseapi.h"
#include "objidl.h"
#include "oleauto.h"
#include "oaidl.h"
#include "ocidl.h"
