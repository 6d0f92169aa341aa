// The stand-in filter graph manager, as tests see it.
//
// Connect is a plain match of pin media types: no converter is ever
// inserted, so two pins without a common type do not connect. Render and
// RenderEx connect an output pin to a free input pin of a filter already in
// the graph; they add no filter.
//
// Run, Pause and Stop go to every filter, renderers first; a filter that
// refuses Run or Pause makes the graph stop all filters again and return the
// refusal. While the graph runs, its sources stream on the platform clock:
// on the virtual clock a test advances time and the samples of that span
// have moved through the graph before AdvanceClock returns.
//
// Events: filters report them through IMediaEventSink; each queued event
// posts the message set with IMediaEventEx::SetNotifyWindow (wParam 0,
// lParam the instance data) once, unless AM_MEDIAEVENT_NONOTIFY is set. A
// completed Pause queues EC_PAUSED. Nothing is handled by default: every
// event reaches GetEvent.
//
// IVideoWindow, IBasicVideo and IBasicAudio go to the first filter of the
// graph that has them (E_NOINTERFACE without one); IMediaSeeking likewise,
// except that the current position is the graph's stream time.
#pragma once

#include "platform/dshow/CallLog.h"
#include "unknwn.h"

namespace platform::dshow {

// The ordered log of a stand-in graph (any interface of it): AddFilter,
// RemoveFilter, ConnectDirect, Disconnect, Run, Pause, Stop with filter and
// pin names, and the entries of its filters. Null for anything else.
CallLog* GraphLog(IUnknown* graph);

}  // namespace platform::dshow
