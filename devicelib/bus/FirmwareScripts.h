// The firmware scripts of the firmware-loaded tuner chip, as constant data.
// A script is a list of records, values big-endian:
//   FF FF            end
//   00 00            pulse the chip's reset line
//   w (bit 15 set)   pause w & 0x7FFF ms
//   w (1..0x7FFF)    write: w bytes follow; the first heads every I2C
//                    transfer of the record, the others are its data
// The images are our own synthetic ones in the chip's layout: a base image in
// two parts (the second part differs between the two bases) and a small image
// per group of standards, in two series (A for the first loader, B for the
// second). The chip checks what it receives: the bytes of each image sum to 0
// (mod 256), and a standard image's first data byte counts its data bytes.
#pragma once

#include <windows.h>

#include <span>

enum class FirmwareScript { Base1, Base2, ANtsc, ABg, ADk, AI, AL, BNtsc, BBgi, BDk, BL };

std::span<const BYTE> ScriptBytes(FirmwareScript script);
