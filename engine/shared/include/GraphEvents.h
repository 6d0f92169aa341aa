// The codes graph events reach the windows with, in lParam of
// WM_GRAPH_NOTIFY, and the drain that turns a graph's queued events into
// them. The viewer's engine and the tray companion's box monitor share both,
// so the two programs read a graph's events the same way.
#pragma once

#include <windows.h>

class CRootGraph;

#define WM_GRAPH_NOTIFY 0x3983
#define GRAPH_EVENTS_PENDING 0x1234
#define GRAPH_DISK_FULL 0x1235
#define GRAPH_VIDEO_SIZE_CHANGED 0x1236
#define GRAPH_PAUSED 0x1237
#define GRAPH_ERROR_ABORT 0x1238
#define GRAPH_DEVICE_LOST 0x1239
#define Error_Camera_Open_Again 0x123A

// Takes the graph's events without waiting until none is left: each is
// traced, posted to `window` with its code when the windows care about it
// (the graph is stopped first for a full disk and for a lost or returning
// device) and freed. An error abort ends the drain; later events stay queued
// for the next GRAPH_EVENTS_PENDING. Nothing without the graph's event
// interface.
void DrainGraphEvents(CRootGraph& graph, HWND window);
