#include "TridentCards.h"

#include <new>

#include "BusAccess.h"
#include "FilterDescriptor.h"
#include "IoctlAccess.h"
#include "NamedMutex.h"
#include "UsbRequestAccess.h"

namespace {

constexpr int kTridentUsbBus = 17;
constexpr BYTE kKeyController = 0xBB;
constexpr BYTE kKeyWaiting = 0x30;
constexpr BYTE kKeyRegister = 0x31;
constexpr BYTE kEepromByte = 3;
constexpr int kUnknownTypeFallback = 133;
constexpr int kCobrinthTuner = 91;

// A key waits while register 30 reads 1; register 31 holds it.
int ReadKeyAtBB(CBusAccess* bus, BYTE* key)
{
    if (!bus || !key) return 0;
    BYTE waiting = 0;
    if (bus->I2C_ReadByte(kKeyController, kKeyWaiting, &waiting) != S_OK || waiting != 1) return 0;
    BYTE pressed = 0;
    if (bus->I2C_ReadByte(kKeyController, kKeyRegister, &pressed) != S_OK) return 0;
    *key = pressed;
    return 1;
}

template <typename Access>
HRESULT AttachNew(CCaptureDevice& device, int busKind, ULONG_PTR context)
{
    device.m_pBus = new (std::nothrow) Access;
    device.m_nBusKind = busKind;
    if (!device.m_pBus) return E_OUTOFMEMORY;
    return device.m_pBus->Attach(device.m_pFilter, context);
}

}  // namespace

BOOL CTridentDevice::Init()
{
    m_pBus = nullptr;
    m_pTuner = nullptr;
    m_nTunerMaker = 'N';
    m_nTunerType = 0;
    if (!CFilterWrapper::Init()) return 0;
    CNamedMutex opening("Mutex_Remote_Control", FALSE);
    if (!opening.Lock()) return 0;
    BOOL result = 0;
    if (OpenBus() == S_OK) {
        FindCapturePins();
        LoadTunerInfo();
        result = CreateSavedTuner();
    }
    opening.Unlock();
    return result;
}

int CTridentDevice::ReadRemoteKey(BYTE* key) { return ReadKeyAtBB(m_pBus, key); }

int CTridentDevice::ReadEepromByte7()
{
    if (!m_pBus) return 0;
    BYTE value = 0;
    const HRESULT result = m_pBus->I2C_ReadByte(m_byEepromAddr, kEepromByte, &value);
    return static_cast<int>((static_cast<DWORD>(result) & 0xFFFFFF00u) | value);
}

int CTridentDevice::IsReg58Bit0Clear()
{
    BYTE value = 0;
    if (!m_pBus || m_pBus->ReadRegister(58, &value) != S_OK) return 1;
    return (value & 1) ? 0 : 1;
}

int CTridentDevice::IsReg60Bit0Set()
{
    BYTE value = 0;
    if (!m_pBus || m_pBus->ReadRegister(60, &value) != S_OK) return 1;
    return value & 1;
}

int CTridentDevice::WriteRegister128(int value) { return WriteChipRegister(128, value); }

int CTridentDevice::WriteChipRegister(int address, int value)
{
    if (!m_pBus) return 0;
    return m_pBus->WriteRegister(static_cast<DWORD>(address), static_cast<DWORD>(value)) == S_OK ? 1 : 0;
}

int CTridentDevice::WriteKeyRegister()
{
    return m_pBus && m_pBus->I2C_WriteByte(kKeyController, kKeyRegister, kKeyController) == S_OK ? 1 : 0;
}

HRESULT CTridVidCapture::OpenBus()
{
    return AttachNew<CUsbRequestAccess>(*this, kBusNone, reinterpret_cast<ULONG_PTR>(this));
}

int CTridVidCapture::LoadTunerInfo()
{
    m_nTunerType = 0;
    m_nTunerMaker = 'N';
    ReadTunerInfo(&m_nTunerMaker, &m_nTunerType);
    if (m_nTunerMaker == 'N') m_nTunerMaker = 'A';
    if (m_nTunerType == 0 || m_nTunerType == 255) m_nTunerType = kUnknownTypeFallback;
    return m_nTunerType;
}

int CTridVidCapture::WriteGpioSequence(DWORD value, DWORD mask, int pauseMs)
{
    return m_pBus && m_pBus->GPIO_Write(value, mask) == S_OK ? 1 : 0;
}

HRESULT CTridentUsbCapture::OpenBus()
{
    return AttachNew<CTridentUsbAccess>(*this, kTridentUsbBus, reinterpret_cast<ULONG_PTR>(this));
}

int CTridentUsbCapture::LoadTunerInfo()
{
    m_nTunerType = 0;
    m_nTunerMaker = 'N';
    ReadTunerInfo(&m_nTunerMaker, &m_nTunerType);
    return m_nTunerType;
}

int CTridentUsbCapture::SetResetLow() { return m_pBus ? m_pBus->SetResetLine(0) : 0; }

BOOL CCobrinthCapture::Init()
{
    m_pBus = nullptr;
    m_pTuner = nullptr;
    m_nTunerMaker = 'E';
    m_nTunerType = kCobrinthTuner;
    if (!CFilterWrapper::Init()) return 0;
    FindCapturePins();
    CNamedMutex opening("Mutex_Remote_Control", FALSE);
    if (!opening.Lock()) return 0;
    OpenBus();
    CreateSavedTuner();
    opening.Unlock();
    return 1;
}

HRESULT CCobrinthCapture::OpenBus()
{
    return AttachNew<CIoctlAccess>(*this, kBusNone, static_cast<ULONG_PTR>(g_deviceIndex));
}

int CCobrinthCapture::ReadRemoteKey(BYTE* key) { return ReadKeyAtBB(m_pBus, key); }

HRESULT CCobrinthCapture::IsSignalLocked(LONG* locked)
{
    if (locked) *locked = 1;
    return S_OK;
}

int CCobrinthCapture::WriteKeyRegister()
{
    return m_pBus && m_pBus->I2C_WriteByte(kKeyController, kKeyRegister, 0xFF) == S_OK ? 1 : 0;
}

int CTridentCrossbarBase::MapInputPins()
{
    for (int kind = 0; kind < 3; ++kind) {
        m_nVideoPins[kind] = kind;
        m_nAudioPins[kind] = 4 + kind;
    }
    return m_nAudioPins[2];
}

CAPTURE_CARD(CTridVidCapture, 400, "TridVid Capture");
CROSSBAR_CARD(CTridVidCrossbar, 401, "TridVid Crossbar");
CAPTURE_CARD(CTridentUsbCapture, 402, "Trident USB Capture");
CROSSBAR_CARD(CTridentUsbCrossbar, 403, "Trident USB Crossbar");
FILTER_CARD(CTridentUsbTvAudio, 404, AM_KSCATEGORY_TVAUDIO, "Trident USB TvAudio");
CAPTURE_CARD(CCobrinthCapture, 405, "ORVANE Cobrinth Audio/Video Capture");
FILTER_CARD(CCobrinthAudioDecoder, 406, AM_KSCATEGORY_TVAUDIO, "ORVANE Cobrinth Audio Decoder");
CROSSBAR_CARD(CCobrinthCrossbar, 407, "ORVANE Cobrinth Crossbar");
