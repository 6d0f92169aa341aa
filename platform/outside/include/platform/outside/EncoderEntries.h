// The encoder's configuration entries as the box's driver exchanges them: the
// capability block the driver fills, the profile block read from the profiles
// file, and the four entry kinds both share. These layouts cross the driver
// boundary byte for byte, so every size and offset is pinned below.
#pragma once

#include <windows.h>

#include <cstddef>

// Kinds as the link table names them.
enum EncoderEntryKind : INT {
    kEntryStream = 1,
    kEntryResolution = 2,
    kEntryBitrate = 3,
    kEntryFrameRate = 4,
};

constexpr size_t kEntryNameSize = 64;
constexpr size_t kEntryDescriptionSize = 256;
constexpr UINT kMaxEntriesPerKind = 30;
constexpr UINT kMaxBoards = 16;
constexpr UINT kMaxLinks = 300;

// Every entry's flags word has one bit per key given in the file.
constexpr DWORD kFlagName = 0x20000000;
constexpr DWORD kFlagDescription = 0x10000000;

struct EntryHead {
    CHAR name[kEntryNameSize];
    CHAR description[kEntryDescriptionSize];
    DWORD flags;
    BYTE reserved[4];
};

struct StreamEntry {
    EntryHead head;
    INT compressMode;
    INT sequenceMode;
    BYTE gopMode;
    BYTE reserved1[3];
    INT gopSize;
    BYTE mpeg4Mode;
    BYTE dvdCompliant;
    BYTE deinterlaceMode;
    BYTE searchRange;
    BYTE gopHeaderEnable;
    BYTE sequenceHeaderEnable;
    BYTE aspectRatio;
    BYTE reserved2[5];
};

struct FrameRateEntry {
    EntryHead head;
    DWORD standardMask;
    INT frameRate;  // frames per 1001 seconds
    INT dropFrame;
    BYTE inverseTelecine;
    BYTE reserved[7];
};

struct ResolutionEntry {
    EntryHead head;
    DWORD standardMask;
    INT width;
    INT height;
    BYTE hSubWindow;
    BYTE vSubWindow;
    BYTE reserved1[2];
    INT hSubOffset;
    INT vSubOffset;
    BYTE hScaleEnable;
    BYTE vScaleEnable;
    BYTE subSample;
    BYTE reserved2;
    INT maxBitrate;
    INT minBitrate;
    BYTE reserved3[4];
};

struct BitrateEntry {
    EntryHead head;
    INT targetBitrate;
    INT peakBitrate;
    INT vbvBuffer;
    BYTE convergeSpeed;
    BYTE lambda;
    BYTE reserved1[2];
    INT initialQ;
    BYTE iQ;
    BYTE pQ;
    BYTE bQ;
    BYTE reserved2;
    DWORD control;  // QMin 0-6, Duplicate 7, QMax 8-14, MBBrc 15, WindowSize 16-31
};

struct LinkRecord {
    INT kindA;
    INT handleA;
    INT kindB;
    INT handleB;  // kAnyHandle: any entry of kindB
    INT exclude;
};
constexpr INT kAnyHandle = -1;

struct BoardRecord {
    CHAR name[kEntryNameSize];
    BYTE reserved1[264];
    DWORD standardMask;
    BYTE reserved2[28];
};

struct CapabilityBlock {
    DWORD boardCount;
    BoardRecord boards[kMaxBoards];
    DWORD streamCount;
    StreamEntry streams[kMaxEntriesPerKind];
    DWORD resolutionCount;
    ResolutionEntry resolutions[kMaxEntriesPerKind];
    DWORD frameRateCount;
    FrameRateEntry frameRates[kMaxEntriesPerKind];
    DWORD linkCount;
    LinkRecord links[kMaxLinks];
};

struct ProfileBlock {
    DWORD streamCount;
    StreamEntry streams[kMaxEntriesPerKind];
    DWORD streamMatch[kMaxEntriesPerKind];  // capability index of each stream entry
    DWORD resolutionCount;
    ResolutionEntry resolutions[kMaxEntriesPerKind];
    DWORD resolutionMatch[kMaxEntriesPerKind];
    DWORD bitrateCount;
    BitrateEntry bitrates[kMaxEntriesPerKind];
    DWORD bitrateUnused[kMaxEntriesPerKind];
    DWORD frameRateCount;
    FrameRateEntry frameRates[kMaxEntriesPerKind];
    DWORD frameRateMatch[kMaxEntriesPerKind];
};

static_assert(sizeof(EntryHead) == 328 && offsetof(EntryHead, flags) == 320);
static_assert(sizeof(StreamEntry) == 356 && offsetof(StreamEntry, gopSize) == 340 &&
              offsetof(StreamEntry, mpeg4Mode) == 344 && offsetof(StreamEntry, aspectRatio) == 350);
static_assert(sizeof(FrameRateEntry) == 348 && offsetof(FrameRateEntry, standardMask) == 328 &&
              offsetof(FrameRateEntry, inverseTelecine) == 340);
static_assert(sizeof(ResolutionEntry) == 368 && offsetof(ResolutionEntry, hSubOffset) == 344 &&
              offsetof(ResolutionEntry, subSample) == 354 && offsetof(ResolutionEntry, maxBitrate) == 356 &&
              offsetof(ResolutionEntry, minBitrate) == 360);
static_assert(sizeof(BitrateEntry) == 356 && offsetof(BitrateEntry, convergeSpeed) == 340 &&
              offsetof(BitrateEntry, initialQ) == 344 && offsetof(BitrateEntry, iQ) == 348 &&
              offsetof(BitrateEntry, control) == 352);
static_assert(sizeof(LinkRecord) == 20);
static_assert(sizeof(BoardRecord) == 360 && offsetof(BoardRecord, standardMask) == 328);
static_assert(sizeof(CapabilityBlock) == 43940 && offsetof(CapabilityBlock, streamCount) == 5764 &&
              offsetof(CapabilityBlock, streams) == 5768 && offsetof(CapabilityBlock, resolutionCount) == 16448 &&
              offsetof(CapabilityBlock, frameRateCount) == 27492 && offsetof(CapabilityBlock, frameRates) == 27496 &&
              offsetof(CapabilityBlock, linkCount) == 37936 && offsetof(CapabilityBlock, links) == 37940);
static_assert(sizeof(ProfileBlock) == 43336 && offsetof(ProfileBlock, streamMatch) == 10684 &&
              offsetof(ProfileBlock, resolutionCount) == 10804 && offsetof(ProfileBlock, resolutionMatch) == 21848 &&
              offsetof(ProfileBlock, bitrateCount) == 21968 && offsetof(ProfileBlock, bitrates) == 21972 &&
              offsetof(ProfileBlock, bitrateUnused) == 32652 && offsetof(ProfileBlock, frameRateCount) == 32772 &&
              offsetof(ProfileBlock, frameRates) == 32776 && offsetof(ProfileBlock, frameRateMatch) == 43216);

// A wanted mask of 0 asks for an entry that names no standard; any other
// wanted mask needs an offer that carries all of its standards.
inline bool MeetsStandard(DWORD wanted, DWORD offered)
{
    if (wanted == 0) return offered == 0;
    return offered != 0 && (offered & wanted) == wanted;
}
