#include "DeviceEnumeration.h"

#include "TextConversion.h"

namespace {

// FriendlyName as a BSTR; S_OK only when the bag has it as text.
HRESULT ReadFriendlyName(IMoniker* moniker, char* name, size_t capacity)
{
    IPropertyBag* bag = nullptr;
    HRESULT result = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag));
    if (FAILED(result)) return result;
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    result = bag->Read(u"FriendlyName", &value, nullptr);
    if (result == S_OK) WideToAnsi(value.bstrVal, name, capacity);
    VariantClear(&value);
    bag->Release();
    return result == S_OK ? S_OK : E_FAIL;
}

}  // namespace

HRESULT ForEachDevice(REFGUID category, const DeviceVisitor& visit, bool* opened)
{
    if (opened) *opened = false;
    ICreateDevEnum* devices = nullptr;
    HRESULT result = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                      reinterpret_cast<void**>(&devices));
    if (result != S_OK) return result;
    IEnumMoniker* monikers = nullptr;
    result = devices->CreateClassEnumerator(category, &monikers, 0);
    devices->Release();
    if (result != S_OK) {
        if (monikers) monikers->Release();
        return result;
    }
    if (opened) *opened = true;
    monikers->Reset();
    IMoniker* moniker = nullptr;
    result = S_FALSE;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        char name[128];
        bool goOn = true;
        if (ReadFriendlyName(moniker, name, sizeof name) == S_OK) goOn = visit(moniker, name);
        moniker->Release();
        if (!goOn) {
            result = S_OK;
            break;
        }
    }
    monikers->Release();
    return result;
}
