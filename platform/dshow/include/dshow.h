// The media-stream interfaces as system code includes them. Kernel
// streaming (ks.h, ksproxy.h), the sample grabber (qedit.h), the mixer pin
// (mpconfig.h) and the MPEG-2 demultiplexer (bdaiface.h) have headers of
// their own.
#pragma once

#include "windows.h"
#include "objbase.h"
#include "strmif.h"
#include "control.h"
#include "uuids.h"
#include "evcode.h"
#include "vfwmsgs.h"
#include "mmreg.h"
#include "amvideo.h"
#include "dvdmedia.h"
#include "mtype.h"
