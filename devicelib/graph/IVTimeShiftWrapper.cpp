/*
 * Drives the time-shift filter through one IIVTimeShift, which Init obtains and the destructor
 * releases. Setup is the only operation with several steps: it reads the filter's buffer record,
 * replaces the names, sizes and last field, and hands the record back. The record's strings belong
 * to a local holder that frees them on every return. The numbered calls pass straight to the
 * interface and give 0 until Init has succeeded.
 */
#include "IVTimeShiftWrapper.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "InterfaceCall.h"
#include "TextConversion.h"

FilterDescriptor CIVTimeShiftWrapper::s_descriptor{43, &CLSID_IVTimeShift, nullptr,
                                                   "InterVideo Time Shift Filter for Orvane",
                                                   CreateFilterWrapper<CIVTimeShiftWrapper>};

namespace {

constexpr LONG kDefaultKilobytes = 512;

// The record's two strings, freed whichever way the setup ends.
struct BufferRecord {
    // Starting values for whatever GetBuffer does not fill in. Setup never assigns the field that
    // starts at 128, so the value GetBuffer gives there goes back unchanged.
    IVTimeShiftBuffer record{nullptr, nullptr, kDefaultKilobytes, 128, kDefaultKilobytes * 1024, 0};

    BufferRecord() = default;
    BufferRecord(const BufferRecord&) = delete;
    BufferRecord& operator=(const BufferRecord&) = delete;
    ~BufferRecord() { FreeTexts(); }

    // Clears the pointers after freeing because Setup calls this midway and the destructor calls
    // it again; SysFreeString ignores null.
    void FreeTexts()
    {
        SysFreeString(record.directory);
        SysFreeString(record.fileName);
        record.directory = record.fileName = nullptr;
    }
};

BSTR NewText(const std::string& text) { return SysAllocString(AnsiToWide(text.c_str()).c_str()); }

}  // namespace

CIVTimeShiftWrapper::~CIVTimeShiftWrapper() { ReleaseInterface(m_pTimeShift); }

BOOL CIVTimeShiftWrapper::Init()
{
    // Drops the reference of an earlier Init, which the query below would otherwise overwrite.
    ReleaseInterface(m_pTimeShift);
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pTimeShift))) ? 1 : 0;
}

BOOL CIVTimeShiftWrapper::Setup(IVTimeShiftSetup setup)
{
    if (!m_pTimeShift) return 0;
    BufferRecord buffer;
    bool read = SUCCEEDED(m_pTimeShift->GetBuffer(&buffer.record));
    // The bounded length copes with an array that has no terminator: at most MAX_PATH - 1
    // characters are taken.
    std::string path(setup.path, strnlen(setup.path, sizeof setup.path - 1));
    size_t cut = path.rfind('\\');
    if (!read || cut == std::string::npos) return 0;

    // Frees the strings that GetBuffer returned before their pointers are replaced. For
    // D:\shift\live.mpg the cut is at 8, giving the folder D:\shift and the name live.mpg.
    buffer.FreeTexts();
    buffer.record.directory = NewText(path.substr(0, cut));
    buffer.record.fileName = NewText(path.substr(cut + 1));
    // The sizes wrap as the filter's 32-bit arithmetic does.
    auto product = static_cast<int32_t>(static_cast<int64_t>(setup.valueA) * setup.valueB);
    // For example, 8000 x 60 gives 480000, which is 60000 kilobytes and 61440000 bytes. The
    // division drops any remainder, and the byte count is taken from the rounded kilobytes. It
    // fits 32 bits up to 2097151 kilobytes.
    buffer.record.sizeKilobytes = product / 8;
    buffer.record.sizeBytes = static_cast<int32_t>(static_cast<int64_t>(buffer.record.sizeKilobytes) * 1024);
    buffer.record.last = setup.last;
    bool set = SUCCEEDED(m_pTimeShift->SetBuffer(buffer.record));
    // Made even when SetBuffer has failed; the result is 1 only if both succeed.
    bool sized = SUCCEEDED(m_pTimeShift->SetValue9(setup.valueA));
    return set && sized ? 1 : 0;
}

BOOL CIVTimeShiftWrapper::Call21(const char* text)
{
    char buffer[MAX_PATH];
    CopyAnsi(text, buffer, sizeof buffer);
    return CallSucceeded(m_pTimeShift, &IIVTimeShift::SetText21, buffer);
}

BOOL CIVTimeShiftWrapper::Call19() { return CallSucceeded(m_pTimeShift, &IIVTimeShift::Call19); }
BOOL CIVTimeShiftWrapper::Call20() { return CallSucceeded(m_pTimeShift, &IIVTimeShift::Call20); }
BOOL CIVTimeShiftWrapper::Call13(LONG value) { return CallSucceeded(m_pTimeShift, &IIVTimeShift::SetValue13, value); }
BOOL CIVTimeShiftWrapper::Call15(LONG value) { return CallSucceeded(m_pTimeShift, &IIVTimeShift::SetValue15, value); }
BOOL CIVTimeShiftWrapper::Call16(LONG value) { return CallSucceeded(m_pTimeShift, &IIVTimeShift::SetValue16, value); }
BOOL CIVTimeShiftWrapper::Call17(LONG value) { return CallSucceeded(m_pTimeShift, &IIVTimeShift::SetValue17, value); }

BOOL CIVTimeShiftWrapper::Call14(const LONGLONG* value)
{
    if (!value) return 0;
    // Split as unsigned so that the shift brings in zeros, not copies of the sign. 4294967298
    // (2^32 + 2) is passed as 2, 1 and the fixed 1.
    auto bits = static_cast<uint64_t>(*value);
    return CallSucceeded(m_pTimeShift, &IIVTimeShift::SetValue14, static_cast<LONG>(bits & 0xFFFFFFFFu),
                         static_cast<LONG>(bits >> 32), 1);
}
