// BSTR, VARIANT, task memory and the text form of GUIDs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objbase.h"
#include "platform/com.h"
#include "shlobj.h"

namespace {

using platform::com::LeakCheck;
using platform::com::Variant;

std::u16string TextOf(BSTR text) { return std::u16string(text, SysStringLen(text)); }

TEST(Bstr, StoresItsByteLengthBeforeTheTextAndKeepsEmbeddedNulls)
{
    LeakCheck leaks;
    const OLECHAR source[] = {u'a', 0, u'b'};
    BSTR text = SysAllocStringLen(source, 3);
    ASSERT_NE(text, nullptr);
    DWORD prefix;
    std::memcpy(&prefix, reinterpret_cast<BYTE*>(text) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    EXPECT_EQ(TextOf(text), std::u16string(source, 3));
    EXPECT_EQ(text[3], 0) << "terminated after its length";
    SysFreeString(text);

    // SysAllocString stops at the first null.
    BSTR shortened = SysAllocString(source);
    EXPECT_EQ(SysStringLen(shortened), 1u);
    SysFreeString(shortened);

    BSTR blank = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(TextOf(blank), std::u16string(4, u'\0'));
    SysFreeString(blank);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(VariantValues, CopyOfABstrIsDeepAndClearFreesIt)
{
    LeakCheck leaks;
    const OLECHAR source[] = {u'x', 0, u'y'};
    VARIANT original;
    VariantInit(&original);
    original.vt = VT_BSTR;
    original.bstrVal = SysAllocStringLen(source, 3);

    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &original), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, original.bstrVal);
    EXPECT_EQ(TextOf(copy.bstrVal), std::u16string(source, 3));

    // Copying over a value frees what it held.
    ASSERT_EQ(VariantCopy(&copy, &original), S_OK);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);
    EXPECT_EQ(TextOf(original.bstrVal), std::u16string(source, 3));
    EXPECT_EQ(VariantClear(&original), S_OK);
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(VariantValues, CopyOfAnInterfaceTakesAReference)
{
    class Sample final : public platform::com::Object<IPersist> {
        HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    };
    LeakCheck leaks;
    auto* sample = new Sample;
    VARIANT original{};
    original.vt = VT_UNKNOWN;
    original.punkVal = sample->Unknown();  // takes over the creation reference
    VARIANT copy{};
    ASSERT_EQ(VariantCopy(&copy, &original), S_OK);
    VariantClear(&original);
    EXPECT_EQ(leaks.Leaks().find("1 object"), 0u) << "the copy keeps the object";
    VariantClear(&copy);
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(VariantValues, UnsupportedTypesAreRefusedUntouched)
{
    VARIANT value{};
    value.vt = VT_ARRAY | VT_UI1;
    EXPECT_EQ(VariantClear(&value), DISP_E_BADVARTYPE);
    EXPECT_EQ(value.vt, VT_ARRAY | VT_UI1);
    VARIANT copy{};
    EXPECT_EQ(VariantCopy(&copy, &value), DISP_E_BADVARTYPE);
    EXPECT_EQ(copy.vt, VT_EMPTY);
}

VARIANT Value(VARTYPE type, LONGLONG whole = 0, double real = 0, const char16_t* text = nullptr)
{
    VARIANT value{};
    value.vt = type;
    switch (type) {
    case VT_BSTR: value.bstrVal = SysAllocString(text); break;
    case VT_R4: value.fltVal = static_cast<FLOAT>(real); break;
    case VT_R8: value.dblVal = real; break;
    case VT_BOOL: value.boolVal = whole ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: value.llVal = whole; break;
    }
    return value;
}

// The converted value as text, or the failure.
std::u16string Converted(VARIANT source, VARTYPE type, USHORT flags = 0)
{
    VARIANT result{};
    HRESULT outcome = VariantChangeType(&result, &source, flags, type);
    VariantClear(&source);
    if (FAILED(outcome)) return outcome == DISP_E_OVERFLOW ? u"<overflow>"
                                : outcome == DISP_E_TYPEMISMATCH ? u"<mismatch>"
                                : outcome == DISP_E_BADVARTYPE ? u"<bad type>"
                                                               : u"<other>";
    EXPECT_EQ(result.vt, type);
    if (type != VT_BSTR) {
        VARIANT text{};
        EXPECT_EQ(VariantChangeType(&text, &result, 0, VT_BSTR), S_OK);
        result = text;
    }
    std::u16string shown = TextOf(result.bstrVal);
    VariantClear(&result);
    return shown;
}

TEST(VariantValues, ChangeTypeConvertsBetweenNumbersBooleansAndText)
{
    LeakCheck leaks;
    struct Case {
        const char* what;
        VARIANT source;
        VARTYPE type;
        USHORT flags;
        std::u16string expected;
    };
    const Case cases[] = {
        {"I4 to text", Value(VT_I4, -42), VT_BSTR, 0, u"-42"},
        {"text with blanks to I4", Value(VT_BSTR, 0, 0, u"  17 "), VT_I4, 0, u"17"},
        {"text 2.5 rounds to even", Value(VT_BSTR, 0, 0, u"2.5"), VT_I4, 0, u"2"},
        {"R8 3.5 rounds to even", Value(VT_R8, 0, 3.5), VT_I2, 0, u"4"},
        {"words are no number", Value(VT_BSTR, 0, 0, u"twelve"), VT_I4, 0, u"<mismatch>"},
        {"empty text is no number", Value(VT_BSTR, 0, 0, u""), VT_UI4, 0, u"<mismatch>"},
        {"I4 300 does not fit UI1", Value(VT_I4, 300), VT_UI1, 0, u"<overflow>"},
        {"I4 -1 does not fit UI4", Value(VT_I4, -1), VT_UI4, 0, u"<overflow>"},
        {"UI8 maximum to text", Value(VT_UI8, -1), VT_BSTR, 0, u"18446744073709551615"},
        {"text beyond I8", Value(VT_BSTR, 0, 0, u"9223372036854775808"), VT_I8, 0, u"<overflow>"},
        {"R8 beyond R4", Value(VT_R8, 0, 1e300), VT_R4, 0, u"<overflow>"},
        {"R4 to text", Value(VT_R4, 0, 0.1), VT_BSTR, 0, u"0.1"},
        {"true is -1", Value(VT_BOOL, 1), VT_I4, 0, u"-1"},
        {"true as words", Value(VT_BOOL, 1), VT_BSTR, VARIANT_ALPHABOOL, u"True"},
        {"text True to BOOL", Value(VT_BSTR, 0, 0, u"tRUE"), VT_BOOL, 0, u"-1"},
        {"non-zero to BOOL", Value(VT_I4, 7), VT_BOOL, 0, u"-1"},
        {"empty to text", Value(VT_EMPTY), VT_BSTR, 0, u""},
        {"empty to I4", Value(VT_EMPTY), VT_I4, 0, u"0"},
        {"null converts to nothing", Value(VT_NULL), VT_I4, 0, u"<mismatch>"},
        {"unsupported target", Value(VT_I4, 1), VT_DATE, 0, u"<bad type>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Converted(c.source, c.type, c.flags), c.expected) << c.what;
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(VariantValues, ChangeTypeInPlaceFreesTheOldValueAndFailureKeepsIt)
{
    LeakCheck leaks;
    VARIANT value = Value(VT_BSTR, 0, 0, u"1234");
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I4), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 1234);
    EXPECT_EQ(leaks.Leaks(), "");

    VARIANT text = Value(VT_BSTR, 0, 0, u"not a number");
    EXPECT_EQ(VariantChangeType(&text, &text, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(TextOf(text.bstrVal), u"not a number");
    VariantClear(&text);
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(VariantValues, WrapperOwnsItsValue)
{
    LeakCheck leaks;
    {
        Variant name = Variant::Utf8("Tavrin A/V Capture \xC3\xA9");
        EXPECT_EQ(name.Text(), u"Tavrin A/V Capture \u00E9");
        Variant copy = name;
        Variant moved = std::move(copy);
        EXPECT_EQ(moved.Text(), name.Text());
        EXPECT_NE(moved.Get().bstrVal, name.Get().bstrVal);
        EXPECT_EQ(Variant::Int(5).Text(), u"");
        // A receiver left with a type but no value by a failing callee is still safe to drop.
        Variant receiver;
        receiver.Receive(VT_BSTR);
    }
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(TaskMemory, ReallocToZeroFreesAndAllocatorSharesTheCount)
{
    LeakCheck leaks;
    void* block = CoTaskMemAlloc(0);
    ASSERT_NE(block, nullptr);
    block = CoTaskMemRealloc(block, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);
    EXPECT_EQ(leaks.Leaks(), "");

    IMalloc* allocator = nullptr;
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &allocator), S_OK);
    void* fromAllocator = allocator->Alloc(10);
    EXPECT_GE(allocator->GetSize(fromAllocator), 10u);
    CoTaskMemFree(fromAllocator);
    allocator->Release();
    EXPECT_EQ(CoGetMalloc(0, &allocator), E_INVALIDARG);
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(TaskMemory, TheShellsItemListsAreTaskMemory)
{
    LeakCheck leaks;
    LPITEMIDLIST list = ILCreateFromPathA("C:\\Media");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(leaks.Leaks(), "1 task-memory block");
    IMalloc* allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    allocator->Free(list);
    EXPECT_EQ(leaks.Leaks(), "") << "the shell's allocator frees it";
    ILFree(ILCreateFromPathA("C:\\Media"));
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(GuidText, RoundTripsInTheBracedRegistryForm)
{
    LeakCheck leaks;
    OLECHAR text[39];
    EXPECT_EQ(StringFromGUID2(IID_IPropertyBag, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{55272A00-42CB-11CE-8135-00AA004BB851}");
    EXPECT_EQ(StringFromGUID2(IID_IPropertyBag, text, 38), 0);

    LPOLESTR allocated = nullptr;
    ASSERT_EQ(StringFromCLSID(IID_ISpecifyPropertyPages, &allocated), S_OK);
    CLSID parsed{};
    EXPECT_EQ(CLSIDFromString(allocated, &parsed), S_OK);
    EXPECT_EQ(parsed, IID_ISpecifyPropertyPages);
    CoTaskMemFree(allocated);

    EXPECT_EQ(CLSIDFromString(u"{b196b28b-bab4-101a-b69c-00aa00341d07}", &parsed), S_OK) << "any case";
    EXPECT_EQ(CLSIDFromString(u"B196B28B-BAB4-101A-B69C-00AA00341D07", &parsed), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{B196B28B-BAB4-101A-B69C-00AA00341D07}x", &parsed), CO_E_CLASSSTRING);
    EXPECT_EQ(IIDFromString(u"{B196B28B-BAB4-101A-B69C-00AA00341DZZ}", &parsed), E_INVALIDARG);
    EXPECT_EQ(parsed, IID_ISpecifyPropertyPages) << "a failed parse leaves the GUID alone";
    EXPECT_EQ(leaks.Leaks(), "");
}

}  // namespace
