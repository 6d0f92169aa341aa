#include "Usb28xxCards.h"

#include <uuids.h>

#include <new>

#include "BusAccess.h"
#include "LargestCaptureSize.h"
#include "MultiModelTuner.h"
#include "Usb28xxAccess.h"

namespace {

constexpr int kBridgeBus = 4;
constexpr int k2881Bus = 8;
constexpr BYTE kKeyController = 0xBB;
constexpr BYTE kKeyWaiting = 0x30;
constexpr BYTE kKeyRegister = 0x31;
constexpr BYTE kBoardCode = 0x32;
constexpr BYTE kTunerWriteAddress = 0xC6;
constexpr BYTE kDecoder = 0x42;
constexpr BYTE kSecondDecoder = 0x4B;
constexpr BYTE kInputDecoder = 0x4A;
constexpr BYTE kInputDecoderRead = 0x4B;
constexpr BYTE kInputRegister = 2;
constexpr int kUnknownTunerType = 93;
constexpr int kTypeKeptFromEeprom = 69;
constexpr DWORD kInputSettleMs = 300;
constexpr DWORD kKeyClearMs = 10;

// The tuner type each board code names; code 0 reads the EEPROM.
int TypeOfBoardCode(BYTE code)
{
    switch (code) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    case 4: return 14;
    case 5: return 5;
    case 6: return 11;
    default: return 4;
    }
}

// A key waits while register 30 reads 1; `between` runs before register 31.
template <typename Between>
int ReadKey(CBusAccess* bus, BYTE* key, Between between)
{
    if (!bus || !key) return 0;
    BYTE waiting = 0;
    if (bus->I2C_ReadByte(kKeyController, kKeyWaiting, &waiting) != S_OK || waiting != 1) return 0;
    between();
    BYTE pressed = 0;
    if (bus->I2C_ReadByte(kKeyController, kKeyRegister, &pressed) != S_OK) return 0;
    *key = pressed;
    return 1;
}

}  // namespace

void CUsb28xxCapture::SetDefaults()
{
    CCaptureDevice::SetDefaults();
    m_byMakerOffset = 0xC0;
    m_byTypeOffset = 0xC1;
    m_strName = "USB 2800 Video";
}

void CUsb28xxCapture::UseName(const char* name)
{
    CUsb28xxCapture::SetDefaults();
    m_strName = name;
}

HRESULT CUsb28xxCapture::GetTVFormat(LONG* current, LONG* available)
{
    return CCaptureDevice::GetTVFormat(current, available);
}

HRESULT CUsb28xxCapture::PutTVFormat(LONG standard) { return CCaptureDevice::PutTVFormat(standard); }

int CUsb28xxCapture::SetVideoInput(int kind, int enable)
{
    if (!m_pBus) return E_FAIL;
    Sleep(kInputSettleMs);
    DWORD word = 0;
    m_pBus->GPIO_Read(&word);
    if (!enable) word |= 7;
    else if (kind == 0) word = (word & 0x0C) | 1;
    else if (kind == 1) word = (word & 0x0C) | 2;
    else if (kind == 2) word &= 0x0C;
    return m_pBus->GPIO_Write(word, 0);
}

int CUsb28xxCapture::ReadRemoteKey(BYTE* key)
{
    return ReadKey(m_pBus, key, [] {});
}

int CUsbTvBoxCapture::ReadRemoteKey(BYTE* key)
{
    return ReadKey(m_pBus, key, [this] {
        m_pBus->I2C_WriteByte(kKeyController, kKeyWaiting, 0);
        Sleep(kKeyClearMs);
    });
}

HRESULT CUsb28xxCapture::OpenBridge(const char* name, int busKind)
{
    m_pBus = new (std::nothrow) CUsb28xxAccess;
    if (!m_pBus) return E_OUTOFMEMORY;
    m_nBusKind = busKind;
    return m_pBus->Attach(nullptr, reinterpret_cast<ULONG_PTR>(name));
}

HRESULT CUsb28xxCapture::OpenBus() { return OpenBridge(m_strName.c_str(), kBridgeBus); }

HRESULT CUsb2881Capture::OpenBus() { return OpenBridge("USB 2881 Video", k2881Bus); }

HRESULT CUsb28xxCapture::ReadTunerInfo(int* maker, int* type)
{
    if (maker) *maker = 'N';
    if (type) *type = 0;
    BYTE code = 0;
    if (m_pBus) m_pBus->I2C_ReadByte(kKeyController, kBoardCode, &code);
    m_nTunerMaker = 'T';
    if (code != 0) {
        if (type) *type = TypeOfBoardCode(code);
        return 0;
    }
    if (FAILED(CCaptureDevice::ReadTunerInfo(maker, type)) || GetTunerModelName().empty() || m_nTunerType == 0) {
        if (type) *type = kUnknownTunerType;
    }
    return 0;
}

int CUsb28xxCapture::LoadTunerInfo()
{
    m_nTunerType = 0;
    m_nTunerMaker = 'N';
    ReadTunerInfo(&m_nTunerMaker, &m_nTunerType);
    int maker = 'N';
    int type = 0;
    CCaptureDevice::ReadTunerInfo(&maker, &type);
    if (type == kTypeKeptFromEeprom) {
        m_nTunerType = kTypeKeptFromEeprom;
        m_nTunerMaker = maker;
    }
    return m_nTunerType;
}

int CUsb28xxCapture::CreateSavedTuner()
{
    if (m_nTunerType == 0) return 0;
    auto* tuner = new (std::nothrow) CMultiModelTuner(m_pBus);
    if (!tuner) return 0;
    m_pTuner = tuner;
    if (CTuner* model = CreateTuner(m_nTunerType)) {
        tuner->CopyFrom(*model);
        DeleteTuner(model);
    }
    tuner->SetI2CAddresses(tuner->Parameters().bytes.readAddress, kTunerWriteAddress);
    if (m_pBus) {
        BYTE probe[1] = {kDecoder};
        if (m_pBus->I2C_ReadSeq(probe, 1) != S_OK) {
            BYTE second[1] = {kSecondDecoder};
            if (m_pBus->I2C_ReadSeq(second, 1) == S_OK) tuner->SetDecoderAddress(kSecondDecoder);
        }
    }
    return 1;
}

int CUsb28xxCapture::SelectTuner(int type)
{
    HWND window = m_pTuner ? m_pTuner->GetNotifyWindow() : nullptr;
    DeleteTuner(m_pTuner);
    m_pTuner = nullptr;
    m_nTunerType = type;
    TunerMakerLetter(&m_nTunerMaker, type);
    const int result = CreateSavedTuner();
    if (m_pTuner) m_pTuner->SetNotifyWindow(window);
    return result;
}

int CUsb28xxCapture::ListI2CAddresses(std::vector<BYTE>* found, int last)
{
    CUsb28xxAccess* bus = Bridge();
    if (!bus || !m_pTuner) return 0;
    return bus->ProbeI2CAddresses(found, last, m_pTuner->Parameters().lockMask);
}

int CUsb28xxCapture::FindLargestYuy2Size(int size[2])
{
    return FindLargestPinCaptureSize(m_pGraph, m_pFilter, MEDIASUBTYPE_YUY2, size);
}

int CUsb28xxCapture::GetDecoderAddress(BYTE* address)
{
    CMultiModelTuner* tuner = MultiModelTuner();
    if (!tuner || !address) return 0;
    *address = tuner->DecoderAddress();
    return 1;
}

int CUsb2821Capture::CreateSavedTuner()
{
    m_byMakerOffset = 0xD0;
    m_byTypeOffset = 0xD1;
    return CUsb28xxCapture::CreateSavedTuner();
}


int CUsb2821Capture::ReadAC97(int reg, WORD* value)
{
    CUsb28xxDevice* bridge = Bridge() ? &Bridge()->Device() : nullptr;
    return bridge && usb28xx::Succeeded(bridge->AC97Read(static_cast<BYTE>(reg), value)) ? 1 : 0;
}

int CUsb2821Capture::WriteAC97(int reg, int value)
{
    CUsb28xxDevice* bridge = Bridge() ? &Bridge()->Device() : nullptr;
    const BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    return bridge && usb28xx::Succeeded(bridge->AC97Write(static_cast<BYTE>(reg), bytes)) ? 1 : 0;
}

int CUsb2821Capture::GetBridgeProperty(int id, void* value)
{
    CUsb28xxDevice* bridge = Bridge() ? &Bridge()->Device() : nullptr;
    return bridge && usb28xx::Succeeded(bridge->GetProperty(static_cast<ULONG>(id), value)) ? 1 : 0;
}

int CUsb2821Capture::SetBridgeProperty(int id, int value)
{
    CUsb28xxDevice* bridge = Bridge() ? &Bridge()->Device() : nullptr;
    return bridge && usb28xx::Succeeded(bridge->SetProperty(static_cast<ULONG>(id), &value)) ? 1 : 0;
}

int CUsb28xxCrossbar::RouteVideoInput(int kind)
{
    const BYTE mode = kind == 0 ? 2 : kind == 2 ? 9 : 0;
    if (RoutesFilterFirst()) CCrossbarBase::RouteVideoInput(kind);
    CUsb28xxDevice bridge;
    bridge.Open(BridgeName());
    BYTE value = 0;
    bridge.I2CRead(kInputDecoderRead, kInputRegister, 1, &value);
    const BYTE selected = static_cast<BYTE>((value & 0xF0) | mode);
    const LONG written = bridge.I2CWrite(kInputDecoder, kInputRegister, 1, &selected);
    bridge.Close();
    return usb28xx::Succeeded(written) ? 1 : 0;
}

int CUsb28xxCrossbar::MapInputPins()
{
    const int first = VideoFromInputOne() ? 1 : 0;
    for (int kind = 0; kind < 3; ++kind) {
        m_nVideoPins[kind] = first + kind;
        m_nAudioPins[kind] = 4 + kind;
    }
    return m_nAudioPins[2];
}

CAPTURE_CARD(CUsb2800Capture, 440, "USB 2800 Video");
CROSSBAR_CARD(CUsb2800Crossbar, 441, "USB 2800 Crossbar");
CAPTURE_CARD(CUsbTvBoxCapture, 442, "Orvane USB TV Box Video");
CROSSBAR_CARD(CUsbTvBoxCrossbar, 443, "Orvane USB TV Box Crossbar");
CAPTURE_CARD(CUsb2820Capture, 444, "USB 2820 Video");
CROSSBAR_CARD(CUsb2820Crossbar, 445, "USB 2820 Crossbar");
CAPTURE_CARD(CUsb2821Capture, 446, "USB 2821 Video");
CROSSBAR_CARD(CUsb2821Crossbar, 447, "USB 2821 Crossbar");
CAPTURE_CARD(CUsb2881Capture, 448, "USB 2881 Video");
CROSSBAR_CARD(CUsb2881Crossbar, 449, "USB 2881 Crossbar");
