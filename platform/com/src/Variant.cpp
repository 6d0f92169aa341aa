/*
 * Implements the life cycle of VARIANT values, conversion between their types, and the Variant
 * class that owns one of them. The type tag decides who owns the payload, and with it how clearing
 * and copying treat it: strings are duplicated, interfaces counted, plain values copied bit by
 * bit. A conversion decodes the source into a neutral Scalar and encodes that into the target, so
 * each type needs one case on either side, not one for each pair. Copy and conversion finish the
 * new value before they clear the destination, so a failure leaves the destination as it was.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com.h"
#include "winnls.h"

namespace {

enum class Ownership { Plain, String, Interface, Unsupported };

Ownership OwnershipOf(VARTYPE type)
{
    // Tested first because the flag is combined with the base type: VT_BYREF | VT_BSTR would match
    // no case below, and treating it as VT_BSTR would free a string that belongs to someone else.
    if (type & VT_BYREF) return Ownership::Plain;  // the pointer is borrowed
    switch (type) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_BOOL: case VT_ERROR:
        return Ownership::Plain;
    case VT_BSTR:
        return Ownership::String;
    case VT_UNKNOWN:
        return Ownership::Interface;
    default:
        // Types not listed, such as VT_DISPATCH or arrays, are refused by clear and copy, since
        // this code does not know what they own.
        return Ownership::Unsupported;
    }
}

// ------------------------------------------------------------- conversion

// A value on its way between two types. Integers of every width fit `whole`
// exactly.
struct Scalar {
    // Tells which of the fields below holds the value; the others keep their defaults.
    enum class Kind { Empty, Integer, Real, Boolean, Text } kind = Kind::Empty;
    // No 64-bit type covers both the lowest VT_I8 and the highest VT_UI8, so range checks are made
    // in 128 bits.
    __int128 whole = 0;
    double real = 0;
    int realDigits = 15;  // significant digits when written as text
    bool boolean = false;
    std::u16string text;
};

HRESULT Decode(const VARIANT& value, Scalar& out)
{
    using Kind = Scalar::Kind;
    auto integer = [&out](__int128 whole) {
        out.kind = Kind::Integer;
        out.whole = whole;
        return S_OK;
    };
    auto real = [&out](double number, int digits) {
        out.kind = Kind::Real;
        out.real = number;
        out.realDigits = digits;
        return S_OK;
    };
    switch (value.vt) {
    case VT_EMPTY: out.kind = Kind::Empty; return S_OK;
    case VT_I1: return integer(value.cVal);
    case VT_UI1: return integer(value.bVal);
    case VT_I2: return integer(value.iVal);
    case VT_UI2: return integer(value.uiVal);
    case VT_I4: return integer(value.lVal);
    case VT_UI4: return integer(value.ulVal);
    case VT_I8: return integer(value.llVal);
    case VT_UI8: return integer(value.ullVal);
    case VT_INT: return integer(value.intVal);
    case VT_UINT: return integer(value.uintVal);
    // A float carries about 7 decimal digits. 0.1f widened to double would print as
    // 0.100000001490116 with 15 digits, but prints as 0.1 with 7.
    case VT_R4: return real(value.fltVal, 7);
    case VT_R8: return real(value.dblVal, 15);
    case VT_BOOL:
        out.kind = Kind::Boolean;
        // Any value other than 0 counts as true, not just VARIANT_TRUE.
        out.boolean = value.boolVal != VARIANT_FALSE;
        return S_OK;
    case VT_BSTR:
        out.kind = Kind::Text;
        // The length comes from the BSTR and not from a terminator, so embedded null characters
        // survive. A null BSTR is an empty string of length 0.
        out.text.assign(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal));
        return S_OK;
    case VT_NULL: case VT_ERROR: case VT_UNKNOWN:
        // These types are known but have no scalar value. By-reference types end in the default
        // case, as their pointers are not followed here.
        return DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_BADVARTYPE;
    }
}

// `word` in lower case.
bool EqualsIgnoringCase(const std::u16string& text, const char* word)
{
    if (text.size() != std::strlen(word)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] - u'A' + u'a' : text[i];
        if (c != static_cast<char16_t>(word[i])) return false;
    }
    return true;
}

// Decimal text, blanks around it allowed: an integer, or a real number in
// plain or exponent form.
HRESULT ParseNumber(const std::u16string& text, Scalar& out)
{
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F) return DISP_E_TYPEMISMATCH;
        ascii += static_cast<char>(c);
    }
    size_t first = ascii.find_first_not_of(" \t");
    size_t last = ascii.find_last_not_of(" \t");
    if (first == std::string::npos) return DISP_E_TYPEMISMATCH;
    ascii = ascii.substr(first, last - first + 1);
    // Keeps out forms that strtod would accept, such as "inf", "nan" and hexadecimal "0x10".
    if (ascii.find_first_not_of("0123456789+-.eE") != std::string::npos) return DISP_E_TYPEMISMATCH;

    size_t digitsFrom = ascii[0] == '+' || ascii[0] == '-' ? 1 : 0;
    // 38 digits are the most that always fit, as 2^127 is about 1.7e38; longer digit strings are
    // read as real numbers. For "-42" the digits start at 1, whole becomes 42 and the sign is
    // applied last.
    bool integral = ascii.size() > digitsFrom && ascii.size() - digitsFrom <= 38 &&
                    ascii.find_first_not_of("0123456789", digitsFrom) == std::string::npos;
    if (integral) {
        __int128 whole = 0;
        for (size_t i = digitsFrom; i < ascii.size(); ++i) whole = whole * 10 + (ascii[i] - '0');
        out.kind = Scalar::Kind::Integer;
        out.whole = ascii[0] == '-' ? -whole : whole;
        return S_OK;
    }
    char* end = nullptr;
    double number = std::strtod(ascii.c_str(), &end);
    // The whole text must be used up: "1e" and "1-2" leave a rest, and a lone "+" is not read at
    // all. "1e999" becomes infinite and is refused too.
    if (end != ascii.c_str() + ascii.size() || !std::isfinite(number)) return DISP_E_TYPEMISMATCH;
    out.kind = Scalar::Kind::Real;
    out.real = number;
    return S_OK;
}

// Any scalar as a number: empty is 0, VARIANT_TRUE is -1, text is parsed.
HRESULT ToNumber(const Scalar& value, Scalar& number)
{
    using Kind = Scalar::Kind;
    switch (value.kind) {
    case Kind::Empty: number.kind = Kind::Integer; number.whole = 0; return S_OK;
    case Kind::Boolean: number.kind = Kind::Integer; number.whole = value.boolean ? -1 : 0; return S_OK;
    case Kind::Text: return ParseNumber(value.text, number);
    default: number = value; return S_OK;
    }
}

// The bounds are the inclusive range of the target type. `out` is written only on success, so the
// caller's narrowing cast never sees a value outside them.
HRESULT ToInteger(const Scalar& value, __int128 low, __int128 high, __int128& out)
{
    Scalar number;
    if (HRESULT result = ToNumber(value, number); FAILED(result)) return result;
    if (number.kind == Scalar::Kind::Real) {
        // Half to even, as the default rounding mode does.
        double rounded = std::nearbyint(number.real);
        // Negated so that NaN, which fails both comparisons, overflows as well. For a high of 255,
        // 255.4 rounds to 255 and passes, while 255.5 rounds to 256 and does not. The largest
        // 64-bit values become the next power of two as doubles, which the strict comparison still
        // refuses.
        if (!(rounded >= static_cast<double>(low) && rounded < static_cast<double>(high) + 1.0)) {
            return DISP_E_OVERFLOW;
        }
        out = static_cast<__int128>(rounded);
        return S_OK;
    }
    if (number.whole < low || number.whole > high) return DISP_E_OVERFLOW;
    out = number.whole;
    return S_OK;
}

HRESULT ToReal(const Scalar& value, double& out)
{
    Scalar number;
    if (HRESULT result = ToNumber(value, number); FAILED(result)) return result;
    // Integers beyond 2^53 may lose their lowest digits here.
    out = number.kind == Scalar::Kind::Real ? number.real : static_cast<double>(number.whole);
    return S_OK;
}

HRESULT ToBoolean(const Scalar& value, bool& out)
{
    // The two words are matched in any case but without blanks around them. Other text must be a
    // number: "0" is false, "2" is true and "yes" is a type mismatch.
    if (value.kind == Scalar::Kind::Text) {
        if (EqualsIgnoringCase(value.text, "true") || EqualsIgnoringCase(value.text, "false")) {
            out = EqualsIgnoringCase(value.text, "true");
            return S_OK;
        }
    }
    double number;
    if (HRESULT result = ToReal(value, number); FAILED(result)) return result;
    out = number != 0;
    return S_OK;
}

// Correct for ASCII only, which the number texts passed here are.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string ToText(const Scalar& value, USHORT flags)
{
    using Kind = Scalar::Kind;
    switch (value.kind) {
    case Kind::Empty:
        return {};
    case Kind::Boolean:
        if (flags & VARIANT_ALPHABOOL) return value.boolean ? u"True" : u"False";
        return value.boolean ? u"-1" : u"0";
    case Kind::Integer: {
        bool negative = value.whole < 0;
        // Negated as unsigned, because the magnitude of the lowest signed value has no signed
        // counterpart.
        unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value.whole) : value.whole;
        std::string digits;
        // Digits come lowest first and are put in front: 305 grows as "5", "05", "305". The body
        // runs at least once, so 0 gives "0".
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
            magnitude /= 10;
        } while (magnitude);
        return Widen(negative ? "-" + digits : digits);
    }
    case Kind::Real: {
        char buffer[64];
        // %G drops trailing zeros and turns to exponents for large or small values: 0.5 gives
        // "0.5" and 1e20 gives "1E+20".
        std::snprintf(buffer, sizeof buffer, "%.*G", value.realDigits, value.real);
        return Widen(buffer);
    }
    case Kind::Text:
        return value.text;
    }
    return {};
}

// `out` must arrive as VT_EMPTY. Its type is set last and only on success, so after a failure it
// owns nothing and needs no clearing.
HRESULT Encode(const Scalar& value, VARTYPE type, USHORT flags, VARIANT& out)
{
    constexpr __int128 kInt64Max = std::numeric_limits<int64_t>::max();
    constexpr __int128 kInt64Min = std::numeric_limits<int64_t>::min();
    constexpr __int128 kUInt64Max = std::numeric_limits<uint64_t>::max();
    __int128 whole = 0;
    HRESULT result = S_OK;
    // Stores the result for the common exit and also returns it, so each case can narrow `whole`
    // only after its range was checked.
    auto integer = [&](__int128 low, __int128 high) { return result = ToInteger(value, low, high, whole); };

    switch (type) {
    case VT_I1: if (SUCCEEDED(integer(INT8_MIN, INT8_MAX))) out.cVal = static_cast<CHAR>(whole); break;
    case VT_UI1: if (SUCCEEDED(integer(0, UINT8_MAX))) out.bVal = static_cast<BYTE>(whole); break;
    case VT_I2: if (SUCCEEDED(integer(INT16_MIN, INT16_MAX))) out.iVal = static_cast<SHORT>(whole); break;
    case VT_UI2: if (SUCCEEDED(integer(0, UINT16_MAX))) out.uiVal = static_cast<USHORT>(whole); break;
    case VT_I4: if (SUCCEEDED(integer(INT32_MIN, INT32_MAX))) out.lVal = static_cast<LONG>(whole); break;
    case VT_INT: if (SUCCEEDED(integer(INT32_MIN, INT32_MAX))) out.intVal = static_cast<INT>(whole); break;
    case VT_UI4: if (SUCCEEDED(integer(0, UINT32_MAX))) out.ulVal = static_cast<ULONG>(whole); break;
    case VT_UINT: if (SUCCEEDED(integer(0, UINT32_MAX))) out.uintVal = static_cast<UINT>(whole); break;
    case VT_I8: if (SUCCEEDED(integer(kInt64Min, kInt64Max))) out.llVal = static_cast<LONGLONG>(whole); break;
    case VT_UI8: if (SUCCEEDED(integer(0, kUInt64Max))) out.ullVal = static_cast<ULONGLONG>(whole); break;
    case VT_R4: {
        double number = 0;
        result = ToReal(value, number);
        // Checked while still a double, before the narrowing: 1e39 is a valid VT_R8 but too large
        // for VT_R4.
        if (SUCCEEDED(result) && std::fabs(number) > std::numeric_limits<float>::max()) result = DISP_E_OVERFLOW;
        if (SUCCEEDED(result)) out.fltVal = static_cast<FLOAT>(number);
        break;
    }
    case VT_R8:
        result = ToReal(value, out.dblVal);
        break;
    case VT_BOOL: {
        bool boolean = false;
        result = ToBoolean(value, boolean);
        if (SUCCEEDED(result)) out.boolVal = boolean ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_BSTR: {
        std::u16string text = ToText(value, flags);
        // An empty text still gives an allocated string, so null here means that memory ran out.
        out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!out.bstrVal) result = E_OUTOFMEMORY;
        break;
    }
    default:
        return DISP_E_BADVARTYPE;
    }
    if (SUCCEEDED(result)) out.vt = type;
    return result;
}

}  // namespace

void VariantInit(VARIANTARG* value)
{
    // Only the tag is written and nothing is freed, so this suits fresh memory. A VARIANT that
    // owns something needs VariantClear.
    if (value) value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* value)
{
    if (!value) return E_INVALIDARG;
    switch (OwnershipOf(value->vt)) {
    // The value stays untouched, tag included.
    case Ownership::Unsupported: return DISP_E_BADVARTYPE;
    case Ownership::String: SysFreeString(value->bstrVal); break;
    case Ownership::Interface: if (value->punkVal) value->punkVal->Release(); break;
    case Ownership::Plain: break;
    }
    // With the tag reset, clearing a second time frees nothing.
    value->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source)
{
    if (!destination || !source) return E_INVALIDARG;
    if (destination == source) return S_OK;
    // Starts as a bitwise copy; the cases below replace or count what must not be shared. Plain
    // values, borrowed pointers among them, are finished already.
    VARIANT copy = *source;
    switch (OwnershipOf(source->vt)) {
    case Ownership::Unsupported:
        return DISP_E_BADVARTYPE;
    case Ownership::String:
        if (source->bstrVal) {
            // Takes the length from the source string, so embedded null characters are copied too.
            // A null string stays null.
            copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        }
        break;
    case Ownership::Interface:
        // Counted before the destination is cleared: if that holds the last reference to the same
        // object, clearing it first would destroy the object.
        if (copy.punkVal) copy.punkVal->AddRef();
        break;
    case Ownership::Plain:
        break;
    }
    if (HRESULT result = VariantClear(destination); FAILED(result)) {
        // The destination had a type that cannot be cleared, so the string or reference just
        // acquired is given back.
        VariantClear(&copy);
        return result;
    }
    *destination = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT flags, VARTYPE type)
{
    if (!destination || !source) return E_INVALIDARG;
    // An equal type needs no conversion, so values that Decode refuses, such as VT_UNKNOWN, can
    // still be passed through.
    if (source->vt == type) return VariantCopy(destination, source);
    Scalar value;
    if (HRESULT result = Decode(*source, value); FAILED(result)) return result;
    VARIANT converted;
    // All zero bytes are VT_EMPTY, the state Encode expects.
    std::memset(&converted, 0, sizeof converted);
    if (HRESULT result = Encode(value, type, flags, converted); FAILED(result)) return result;
    // `source` may be `destination`: its value was copied out above.
    if (HRESULT result = VariantClear(destination); FAILED(result)) {
        VariantClear(&converted);
        return result;
    }
    *destination = converted;
    return S_OK;
}

// ------------------------------------------------------------ the wrapper

namespace platform::com {

Variant Variant::Text(std::u16string_view text)
{
    Variant variant;
    variant.m_value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // The tag follows the allocation, so on failure the result is an empty variant and not a
    // string with a null pointer.
    if (variant.m_value.bstrVal) variant.m_value.vt = VT_BSTR;
    return variant;
}

Variant Variant::Utf8(std::string_view text)
{
    int length = static_cast<int>(text.size());
    // The first call only measures. As the length is given, no terminator is counted: the 2 bytes
    // of "é" need 1 unit. Empty text measures 0 and ends as an empty string.
    std::u16string wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
    return Text(wide);
}

Variant Variant::Int(LONG value)
{
    Variant variant;
    variant.m_value.vt = VT_I4;
    variant.m_value.lVal = value;
    return variant;
}

Variant Variant::Copy(const VARIANT& value)
{
    Variant variant;
    // A value that cannot be copied leaves the new variant empty.
    VariantCopy(&variant.m_value, &value);
    return variant;
}

Variant::Variant(const Variant& other) : Variant() { VariantCopy(&m_value, &other.m_value); }

// The source is marked empty, otherwise both destructors would free the same payload.
Variant::Variant(Variant&& other) noexcept : m_value(other.m_value) { VariantInit(&other.m_value); }

Variant& Variant::operator=(Variant other) noexcept
{
    // `other` is already a copy or a moved value, so nothing can fail here. It leaves with the old
    // payload and clears it on return, which also makes self-assignment work.
    std::swap(m_value, other.m_value);
    return *this;
}

Variant::~Variant() { VariantClear(&m_value); }

VARIANT* Variant::Receive(VARTYPE type)
{
    // A callee writes into an output VARIANT without freeing what it held, so the old value has to
    // go first.
    VariantClear(&m_value);
    // No stale payload may survive: a callee that fails leaves it as it is,
    // and the destructor clears by the type.
    std::memset(&m_value, 0, sizeof m_value);
    // Lets the caller ask for a type, as the property bag's Read expects. With VT_BSTR the string
    // pointer is null, which the destructor can clear if the callee never writes.
    m_value.vt = type;
    return &m_value;
}

std::u16string_view Variant::Text() const
{
    // Other types give an empty view and are not converted. The view borrows the string, so it is
    // good only until the variant is changed or destroyed.
    if (m_value.vt != VT_BSTR || !m_value.bstrVal) return {};
    return {m_value.bstrVal, SysStringLen(m_value.bstrVal)};
}

}  // namespace platform::com
