// The tuners whose chip (at C2) is loaded with firmware: every standard
// selection resets the chip and runs a base script and a standard script
// (FirmwareScripts.h); a frequency is a command pair in 15.625 kHz steps.
// The four models differ in how they pulse the chip when tuning, where they
// read lock, which loader they use and how they ask for a signal; the first
// two decide by the kind of bus their device opened:
//   direct group  bus kind 0 or 13 (a device that records no kind, the Raptor
//                 card): no GPIO pulse, status over I2C, loader 2, the
//                 device's picture lock;
//   bridge group  bus kind 12 or 14 (the USB register boxes): lock register.
#pragma once

#include "TunerModels.h"

class CXCEIVE2028 : public CModelTuner {
public:
    explicit CXCEIVE2028(CBusAccess* bus) : CXCEIVE2028(bus, 91) {}

    // Frequency not checked against the band: prepare, pulse, 20 ms, the
    // step count, 10 ms. 1 when the second write answered.
    int SetTVFrequency(float kHz) override;
    // The code is 1 when locked, 0 otherwise.
    int ReadTVStatus(int* code) override;
    int SetVideoStandard(int standard) override;
    int IsSignalPresent(int* locked) override;

    // Runs one script; the status of its last reset or write (0 without one),
    // 0 at the first failure.
    int RunScript(const BYTE* script);
    int PulseReset();
    int PulseGpio();
    int PulseAuxLine();
    // Register 58, bit 0 clear while locked.
    int ReadLockRegister(int* locked);
    int ReadI2CStatus(int* locked);
    // Loader 1: reset, base, 100 ms, standard; 0 for a standard without images.
    int LoadStandardFirmware(int standard);
    // Loader 2: reset, base, standard at once; 1 and nothing sent for a
    // standard without images.
    int LoadStandardFirmwareAlt(int standard);
    int IsRaptorBus();
    int IsUsbBridgeBus();
    // Reset, 100 ms, the NTSC base and, when it went out, 100 ms and the
    // second series' B/G/I image.
    void LoadBaseFirmware();
    // Drives the chip's reset line low and leaves it there; the bus's
    // result, 0 without a bus.
    int SetResetLine();
    // Three status bytes from the chip; 1 when the read succeeded.
    int ReadStatusBytes();

protected:
    enum class Pulse { GpioUnlessDirect, Gpio, AuxLine };
    enum class Choice { ByBusGroup, LockRegister, I2C, Loader1, Loader2, DevicePicture };
    struct Variant {
        Pulse pulse;
        Choice status;
        Choice loader;
        Choice signal;
        int chunk;  // data bytes per transfer of a write record
    };
    CXCEIVE2028(CBusAccess* bus, int type, Variant variant = {Pulse::GpioUnlessDirect, Choice::ByBusGroup,
                                                               Choice::ByBusGroup, Choice::ByBusGroup, 63});

private:
    int BusKind() const;
    int WriteBytes(std::initializer_list<BYTE> bytes);

    const Variant m_variant;
};

class CXCEIVE3028 : public CXCEIVE2028 {
public:
    explicit CXCEIVE3028(CBusAccess* bus) : CXCEIVE2028(bus, 90) {}
};

class CXCEIVE3028AF : public CXCEIVE2028 {
public:
    explicit CXCEIVE3028AF(CBusAccess* bus)
        : CXCEIVE2028(bus, 136, {Pulse::Gpio, Choice::LockRegister, Choice::Loader1, Choice::LockRegister, 63})
    {
    }
};

// Sends at most 7 data bytes per transfer, so a standard change takes about
// ten seconds.
class CXCEIVE3028SIF : public CXCEIVE2028 {
public:
    explicit CXCEIVE3028SIF(CBusAccess* bus)
        : CXCEIVE2028(bus, 137, {Pulse::AuxLine, Choice::I2C, Choice::Loader2, Choice::DevicePicture, 7})
    {
    }
};
