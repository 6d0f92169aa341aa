// The media-graph stand-in's own interface, for stand-in modules and tests:
// filter and pin bases, devices, graphs, call logs and fault switches,
// scripted private interfaces, kernel-streaming devices.
#pragma once

#include "platform/dshow/CallLog.h"
#include "platform/dshow/Devices.h"
#include "platform/dshow/Filter.h"
#include "platform/dshow/Graphs.h"
#include "platform/dshow/KsDevice.h"
#include "platform/dshow/MediaType.h"
#include "platform/dshow/ScriptedInterface.h"
