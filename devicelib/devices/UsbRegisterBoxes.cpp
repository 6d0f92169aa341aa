/*
 * Brings up USB capture boxes on two kinds of bus, gives access to their tuner and reads remote
 * control keys. Opening a bridge box runs in a fixed order: the filter first, then, under a named
 * mutex, the bus, the capture pins, the stored tuner bytes and last the tuner itself. The Sablon
 * code sets its EEPROM address and offsets, leaves the opening to the base classes and supplies
 * its own bus object.
 */
#include "UsbRegisterBoxes.h"

#include <new>

#include "BusAccess.h"
#include "ConexantAccess.h"
#include "FirmwareScriptTuners.h"
#include "NamedMutex.h"
#include "UsbBridgeAccess.h"

namespace {

constexpr int kSablonBus = 15;
constexpr int kFirmwareTunerType = 91;
constexpr BYTE kSablonKeyDevice = 0x5D;  // 8-bit BA / BB
constexpr BYTE kKeyWaiting = 0x30;
constexpr BYTE kKeyRegister = 0x31;
constexpr int kFewPins = 5;

}  // namespace

BOOL CUsbRegisterBoxDevice::Init()
{
    // Cleared before the first step that can fail, so an early return leaves no tuner and a type
    // of 0.
    m_pBus = nullptr;
    m_pTuner = nullptr;
    m_nTunerMaker = 'N';
    m_nTunerType = 0;
    if (!CFilterWrapper::Init()) return 0;
    CNamedMutex opening("Mutex_Remote_Control", FALSE);
    if (!opening.Lock()) return 0;
    // The bus result is not tested; Init answers with the result of CreateSavedTuner, which runs
    // after LoadTunerInfo has set the maker and type.
    OpenBus();
    FindCapturePins();
    LoadTunerInfo();
    const BOOL result = CreateSavedTuner();
    opening.Unlock();
    return result;
}

HRESULT CUsbRegisterBoxDevice::OpenBus()
{
    m_pBus = new (std::nothrow) CUsbBridgeAccess;
    m_nBusKind = BridgeBusKind();
    if (!m_pBus) return E_OUTOFMEMORY;
    return m_pBus->Attach(m_pFilter, reinterpret_cast<ULONG_PTR>(this));
}

int CUsbRegisterBoxDevice::SetVideoInput(int kind, int enable) { return 0; }

int CUsbRegisterBoxDevice::LoadTunerInfo()
{
    m_nTunerMaker = 'N';
    m_nTunerType = 0;
    return ReadTunerInfo(&m_nTunerMaker, &m_nTunerType);
}

int CUsbRegisterBoxDevice::ProbeI2CAddress(BYTE address) { return address & 0xC0; }

// The tuner factory makes a CXCEIVE2028 for type 91 alone, and the model code
// a tuner carries is the type it was made for.
CXCEIVE2028* CUsbRegisterBoxDevice::FirmwareTuner()
{
    // The cast below has no check at run time, so the recorded type and the tuner object's own
    // model code must both be 91 first.
    if (GetTunerType() != kFirmwareTunerType || !m_pTuner || m_pTuner->Parameters().modelCode != kFirmwareTunerType)
        return nullptr;
    return static_cast<CXCEIVE2028*>(m_pTuner);
}

int CUsbRegisterBoxDevice::ReloadTunerFirmware()
{
    if (CXCEIVE2028* tuner = FirmwareTuner()) tuner->LoadBaseFirmware();
    return 0;
}

int CUsbRegisterBoxDevice::SetTunerResetLine()
{
    CXCEIVE2028* tuner = FirmwareTuner();
    return tuner ? tuner->SetResetLine() : GetTunerType();
}

BOOL CSablonCapture::Init()
{
    m_strName = "Orvane Sablon TvTuner";
    m_byEepromAddr = 0xA2;
    m_byMakerOffset = 160;
    m_byTypeOffset = 161;
    if (!CFilterWrapper::Init()) return 0;
    return CCaptureDevice::Init();
}

HRESULT CSablonCapture::OpenBus()
{
    m_pBus = new (std::nothrow) CConexantAccess2;
    m_nBusKind = kSablonBus;
    if (!m_pBus) return E_OUTOFMEMORY;
    return m_pBus->Attach(m_pFilter, 0);
}

int CSablonCapture::ReadRemoteKey(BYTE* key)
{
    if (!key) return 0;
    DWORD waiting = 0;
    ConexantI2CRead(m_pFilter, kSablonKeyDevice, conexant::kReadRegister, kKeyWaiting, &waiting);
    // Just the low byte counts. The variable starts at 0, so a read that stores nothing is taken
    // as no key.
    if ((waiting & 0xFF) != 1) return 0;
    DWORD pressed = 0;
    if (!ConexantI2CRead(m_pFilter, kSablonKeyDevice, conexant::kReadRegister, kKeyRegister, &pressed)) return 0;
    *key = static_cast<BYTE>(pressed);
    return 1;
}

int CSablonCrossbar::HasManyPins() { return m_nPinCount > kFewPins ? 1 : 0; }

CAPTURE_CARD(CDrummetCapture, 410, "Drummet Capture");
CROSSBAR_CARD(CDrummetCrossbar, 411, "Drummet Crossbar");
CAPTURE_CARD(CFallowinCapture, 412, "Fallowin Capture");
CROSSBAR_CARD(CFallowinCrossbar, 413, "Fallowin Crossbar");
CAPTURE_CARD(CSablonCapture, 414, "Orvane Sablon Device");
CROSSBAR_CARD(CSablonCrossbar, 415, "Orvane Sablon Crossbar");
