// What the two sound renderers' wrappers share: the renderer's IBasicAudio,
// its volume in a user range (0..100 by default, mapped onto -4500..0
// hundredths of a decibel) and a mute that keeps the volume, and its clock
// as the graph's sync source.
#pragma once

#include "FilterWrapper.h"

class CSoundRendererWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    // Unmutes, so that the renderer keeps the volume the user chose.
    ~CSoundRendererWrapper() override;

    // Resets the range and reads the renderer's volume; 0 without IBasicAudio
    // or when the volume cannot be read.
    BOOL Init() override;

    // Integer arithmetic that truncates. To the renderer: the user range
    // onto -4500..0 (values below the range count as its minimum, values
    // above it are not limited); back: the renderer's value into the range.
    // Results beyond the int range are held at its ends.
    int ScaleVolume(int value, BOOL toFilter);
    // The stored volume (the renderer is not asked); always 1.
    BOOL GetVolume(int* volume, BOOL scaled);
    // Scaled: a user-range value; unscaled: hundredths of a decibel as the
    // renderer takes them. While muted the volume is only stored; it applies
    // at the next unmute. Nothing is stored when the renderer refuses it.
    BOOL SetVolume(int* volume, BOOL scaled);
    // Muting sets the renderer to -10000, unmuting back to the stored volume.
    BOOL SetMute(BOOL mute);
    // Muted when the renderer's volume is below -9999.
    BOOL GetMute(int* muted);
    // Takes the range only when it spans more than 10; returns max.
    int SetVolumeRange(int min, int max);
    // Makes the renderer's clock the sync source of the owning graph.
    BOOL SetGraphClock();

    IBasicAudio* m_pBasicAudio = nullptr;
    LONG m_nVolume = 0;
    int m_nRangeMin = 0;
    int m_nRangeMax = 100;
    BOOL m_bMuted = 0;

protected:
    // A renderer below -9999 is silent.
    static BOOL IsMutedVolume(LONG volume);
};
