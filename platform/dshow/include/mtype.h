// Media-type helpers: copies and frees that look after the format block
// (task memory) and the reference pUnk holds.
#pragma once

#include "strmif.h"

// Frees the format block and releases pUnk; the structure itself stays.
void FreeMediaType(AM_MEDIA_TYPE& type);
// FreeMediaType, then frees the structure (task memory, as enumerators give).
void DeleteMediaType(AM_MEDIA_TYPE* type);
// A deep copy into `target`, whose old contents are not freed. E_OUTOFMEMORY
// leaves target without a format block.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A deep copy in task memory; null when memory runs out.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
