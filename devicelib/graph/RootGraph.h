// The library's filter graph: one filter graph with its capture graph
// builder and control interfaces, and the list of filter wrappers in it.
// Filters enter only through it (by CLSID, or by category and friendly name
// through the descriptor registry); it connects and disconnects pins while
// keeping the wrappers' pin records current, runs, pauses and stops, places
// the video window and hands the graph's events to a window.
//
// Everything runs on the thread that called Init, for which the graph holds
// an apartment-threaded COM initialisation while it is initialised.
#pragma once

#include <string>
#include <vector>

#include <dshow.h>

#include "FilterWrapper.h"

// Posted by DrainEvents; lParam tells which event it stands for.
#define WM_ROOTGRAPH_EVENT 0x5832

// The message of the step at which the last Init failed.
extern char g_graphErrorText[1024];

class CRootGraph {
public:
    CRootGraph();
    virtual ~CRootGraph();
    CRootGraph(const CRootGraph&) = delete;
    CRootGraph& operator=(const CRootGraph&) = delete;

    // Life cycle. Init is for a graph that is not initialised (new, or after Uninit).
    BOOL Init();
    void Uninit();

    // Filters. A wrapper that is not valid, or that the filter graph does not
    // take, is deleted and the result is null; a valid one goes to the head
    // of the list. A second filter under a name the graph holds is taken
    // under a changed name.
    CFilterWrapper* AddByClsid(const CLSID* clsid, const char* name);
    CFilterWrapper* AddByName(const GUID* category, const char* friendlyName, const char* name, int mode, int index);
    BOOL AddWrapper(CFilterWrapper* wrapper);
    // Unlinks, disconnects, takes out of the filter graph and deletes the
    // wrapper; one that is not in the list is left alone.
    void Remove(CFilterWrapper* wrapper);
    void RemoveAll();
    virtual void StopAndRemoveAll();
    BOOL RemoveFromGraph(CFilterWrapper* wrapper);
    BOOL RemoveByName(const char* name);
    CFilterWrapper* FindByName(const char* name);
    CFilterWrapper* FindByFilter(IBaseFilter* filter);
    BOOL AdoptFilter(IBaseFilter* filter);
    BOOL AdoptAllFilters();
    // Up to 64 friendly names of a device kind (0 audio input, 1 video input,
    // 2 audio compressor, 3 video compressor), null when none; the table is
    // cleared first in every case, the count is left alone for another kind.
    char (*EnumDeviceNames(int kind, int* count))[128];
    HRESULT EnumDeviceNamesToList(GUID category, std::vector<std::string>* names);
    static HRESULT FindDeviceByName(GUID category, const char* name, IBaseFilter** filter);

    // Pins. ConnectPins links the two records as each other's peer; the
    // connection itself is a plain match of the pins' media types (the
    // stand-in filter graph inserts no converter).
    BOOL ConnectPins(CPinInfo* output, CPinInfo* input);
    BOOL ConnectFilters(CFilterWrapper* source, CFilterWrapper* destination);
    BOOL ConnectFiltersByPin(CFilterWrapper* source, CFilterWrapper* destination, const char* outputName,
                             const char* inputName);
    HRESULT Render(CPinInfo* output);
    BOOL RenderEx(CPinInfo* output, DWORD flags);
    // A pair made by ConnectPins is undone in two visits: the first (from
    // either end) clears both records' peers, the second finds no peer and
    // disconnects both pins. DisconnectAll visits every pin of every wrapper,
    // so after it no pin of the graph's wrappers is connected.
    void DisconnectPin(CPinInfo* record);
    void DisconnectFilter(CFilterWrapper* wrapper);
    void DisconnectAll();

    // State: 0 stopped, 1 running, 2 paused; m_nState keeps what SetState
    // last achieved.
    HRESULT SetState(int state);
    BOOL Run();
    BOOL Pause();
    BOOL Stop();
    int GetState();

    // Video window, events and seeking: the interface call's result, or
    // E_POINTER while the graph is not initialised.
    HRESULT ShowVideoWindow(BOOL show);
    BOOL IsVideoVisible();
    HRESULT SetVideoOwner(HWND owner);
    HRESULT SetMessageDrain(HWND drain);
    HRESULT SetVideoWindowStyle(LONG style);
    HRESULT SetVideoWindowPosition(LONG left, LONG top, LONG right, LONG bottom);
    HRESULT GetVideoWindowPosition(LONG position[2], LONG size[2]);
    HRESULT SetNotifyWindow(HWND window, UINT message, LONG_PTR instance);
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout);
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2);
    void DrainEvents(HWND window);
    HRESULT SetRate(double rate);
    LONGLONG GetCurrentPosition();
    HRESULT SetPosition(LONGLONG position);
    LONGLONG GetDuration();
    LONGLONG GetStopPosition();
    HRESULT GetCurrentImage(LONG* size, LONG* image);
    HRESULT SyncUsingStreamOffset(BOOL use);

    char m_szDeviceNames[64][128];
    CFilterWrapper* m_pWrappers;
    ICaptureGraphBuilder2* m_pBuilder;
    IGraphBuilder* m_pFilterGraph;
    IMediaEventEx* m_pMediaEvent;
    IMediaControl* m_pMediaControl;
    IVideoWindow* m_pVideoWindow;
    IMediaSeeking* m_pMediaSeeking;
    IBasicVideo* m_pBasicVideo;
    IAMGraphStreams* m_pGraphStreams;
    int m_nState;
    BOOL m_bComInit;

private:
    CFilterWrapper* Adopt(CFilterWrapper* wrapper, const char* name);
    BOOL AddToGraph(CFilterWrapper* wrapper);
    void DisconnectPinRetry(IPin* pin);
};
