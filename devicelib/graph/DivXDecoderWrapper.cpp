#include "DivXDecoderWrapper.h"

#include "RegistryKey.h"

FilterDescriptor CDivXDecoderWrapper::s_descriptor{120, &CLSID_ACMWrapper, nullptr, "Divx Decoder",
                                                   CreateFilterWrapper<CDivXDecoderWrapper>};

namespace {

const char kOptionsKey[] = "Software\\DivXNetworks\\DivX4Windows";

BOOL WriteOption(const char* name, BOOL on)
{
    CRegistryKey key;
    if (key.Create(HKEY_CURRENT_USER, kOptionsKey) != ERROR_SUCCESS) return 0;
    BOOL written = key.SetDWORD(name, on ? 1 : 0) == ERROR_SUCCESS;
    key.Close();
    return written;
}

}  // namespace

BOOL CDivXDecoderWrapper::SetAutoPostProcessing(BOOL on) { return WriteOption("Auto PP", on); }

BOOL CDivXDecoderWrapper::SetWarmthFilter(BOOL on) { return WriteOption("Warmth Filter", on); }
