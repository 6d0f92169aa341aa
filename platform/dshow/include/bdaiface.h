// The MPEG-2 demultiplexer's control: output pins made on request, and the
// map from program-stream ids to those pins.
#pragma once

#include "strmif.h"

DEFINE_GUID(IID_IMpeg2Demultiplexer, 0x436EEE9C, 0x264F, 0x4242, 0x90, 0xE1, 0x4E, 0x33, 0x0C, 0x10, 0x75, 0x12);
DEFINE_GUID(IID_IMPEG2StreamIdMap, 0xD0E04C47, 0x25B8, 0x4369, 0x92, 0x5A, 0x36, 0x2A, 0x01, 0xD9, 0x54, 0x44);
DEFINE_GUID(IID_IEnumStreamIdMap, 0x945C1566, 0x6202, 0x46FC, 0x96, 0xC7, 0xD8, 0x7F, 0x28, 0x9C, 0x65, 0x34);

// What a mapped stream id delivers (STREAM_ID_MAP::dwMediaSampleContent).
#define MPEG2_PROGRAM_STREAM_MAP 0x00000000
#define MPEG2_PROGRAM_ELEMENTARY_STREAM 0x00000001
#define MPEG2_PROGRAM_DIRECTORY_PES_PACKET 0x00000002
#define MPEG2_PROGRAM_PACK_HEADER 0x00000003
#define MPEG2_PROGRAM_PES_STREAM 0x00000004
#define MPEG2_PROGRAM_SYSTEM_HEADER 0x00000005
#define SUBSTREAM_FILTER_VAL_NONE 0x10000000

typedef struct {
    ULONG stream_id;
    DWORD dwMediaSampleContent;
    ULONG ulSubstreamFilterValue;
    int iDataOffset;
} STREAM_ID_MAP;

struct IMpeg2Demultiplexer : IUnknown {
    virtual HRESULT CreateOutputPin(AM_MEDIA_TYPE* type, LPWSTR name, IPin** pin) = 0;
    virtual HRESULT SetOutputPinMediaType(LPWSTR name, AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT DeleteOutputPin(LPWSTR name) = 0;
};
COM_INTERFACE_IDENTITY(IMpeg2Demultiplexer, IUnknown, IID_IMpeg2Demultiplexer)

struct IEnumStreamIdMap : IUnknown {
    virtual HRESULT Next(ULONG count, STREAM_ID_MAP* maps, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumStreamIdMap** copy) = 0;
};
COM_INTERFACE_IDENTITY(IEnumStreamIdMap, IUnknown, IID_IEnumStreamIdMap)

struct IMPEG2StreamIdMap : IUnknown {
    virtual HRESULT MapStreamId(ULONG streamId, DWORD content, ULONG substreamFilterValue, int dataOffset) = 0;
    virtual HRESULT UnmapStreamId(ULONG count, ULONG* streamIds) = 0;
    virtual HRESULT EnumStreamIdMap(IEnumStreamIdMap** maps) = 0;
};
COM_INTERFACE_IDENTITY(IMPEG2StreamIdMap, IUnknown, IID_IMPEG2StreamIdMap)
