// Stream headers built from an encoder configuration, for a consumer that
// needs the stream's header before the box sends its first picture.
#pragma once

#include <windows.h>

// An MPEG-4 visual object and video object layer header (simple profile,
// rectangular, progressive) for a picture of `width` x `height`, a frame
// rate of `framesPer1001s` frames every 1001 seconds (the time resolution)
// and the configuration's aspect code (1 square pixels, 2 a 4:3 picture, 3 a
// 16:9 picture; a picture above 480 lines takes the PAL pixel shapes).
// Writes 18 bytes into a buffer of its own, points `header` at it and
// returns the length; the buffer is overwritten by the next call. 0 for a
// size or rate the header cannot carry.
int BuildMpeg4VolHeader(int width, int height, int framesPer1001s, int aspectCode, const BYTE** header);
