// Analog video standards, numbered as the media framework's AnalogVideoStandard
// flags: a tuner's list of standards and the standard chosen for it carry
// these values.
#pragma once

namespace video_standard {

inline constexpr int kNtscM = 0x00001;
inline constexpr int kNtscMJ = 0x00002;
inline constexpr int kNtsc433 = 0x00004;
inline constexpr int kPalB = 0x00010;
inline constexpr int kPalD = 0x00020;
inline constexpr int kPalG = 0x00040;
inline constexpr int kPalH = 0x00080;
inline constexpr int kPalI = 0x00100;
inline constexpr int kPalM = 0x00200;
inline constexpr int kPalN = 0x00400;
inline constexpr int kPal60 = 0x00800;
inline constexpr int kSecamB = 0x01000;
inline constexpr int kSecamD = 0x02000;
inline constexpr int kSecamG = 0x04000;
inline constexpr int kSecamH = 0x08000;
inline constexpr int kSecamK = 0x10000;
inline constexpr int kSecamK1 = 0x20000;
inline constexpr int kSecamL = 0x40000;
inline constexpr int kSecamL1 = 0x80000;

}  // namespace video_standard
