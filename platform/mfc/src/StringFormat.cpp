// Format and FormatMessage. The format strings are the Windows C library's,
// whose sizes differ from the host's: "%ld" reads a 32-bit long, "%I64d" a
// 64-bit integer, "%S" and "%ls" UTF-16 text. Each conversion is therefore
// read from the argument list here, by its Windows meaning, and only the
// single value is handed to the host's snprintf.
#include <afx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Utf8.h"

namespace {

enum class Size { Default, Char, Short, Long64, Pointer, LongDouble, Wide };

struct Conversion {
    std::string flags;
    int width = -1;      // -1: none
    int precision = -1;  // -1: none
    Size size = Size::Default;
    char type = '\0';
};

int ParseNumber(const char*& p)
{
    // Digits past any sensible width are read but do not count; '*' widths are capped alike.
    int value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (value < 100000) value = value * 10 + (*p - '0');
    }
    return value;
}

Size ParseSize(const char*& p)
{
    auto take = [&p](const char* prefix) {
        size_t length = strlen(prefix);
        if (strncmp(p, prefix, length) != 0) return false;
        p += length;
        return true;
    };
    if (take("I64") || take("ll") || take("j")) return Size::Long64;
    if (take("I32")) return Size::Default;
    if (take("I") || take("z") || take("t")) return Size::Pointer;
    if (take("hh")) return Size::Char;
    if (take("h")) return Size::Short;
    if (take("l") || take("w")) return Size::Wide;  // 32-bit integers, UTF-16 text
    if (take("L")) return Size::LongDouble;
    return Size::Default;
}

// Reads one conversion after its '%'; `p` ends past it. Widths and
// precisions given as '*' are taken from the arguments.
template <class Args>
Conversion ParseConversion(const char*& p, Args& args)
{
    Conversion conv;
    while (*p && strchr("-+ #0", *p)) conv.flags += *p++;
    if (*p == '*') {
        p++;
        long long width = args.template Next<int>();
        if (width < 0) conv.flags += '-';
        conv.width = static_cast<int>(std::min(width < 0 ? -width : width, 100000LL));
    } else if (*p >= '0' && *p <= '9') {
        conv.width = ParseNumber(p);
    }
    if (*p == '.') {
        p++;
        if (*p == '*') {
            p++;
            conv.precision = args.template Next<int>();
        } else {
            conv.precision = ParseNumber(p);
        }
    }
    conv.size = ParseSize(p);
    conv.type = *p;
    if (*p) p++;
    return conv;
}

std::string HostSpec(const Conversion& conv, const char* hostSize)
{
    std::string spec = "%" + conv.flags;
    if (conv.width >= 0) spec += std::to_string(conv.width);
    if (conv.precision >= 0) spec += "." + std::to_string(conv.precision);
    return spec + hostSize + conv.type;
}

template <typename T>
void AppendHost(std::string& out, const std::string& spec, T value)
{
    char buffer[128];
    int length = snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(length));
        return;
    }
    std::vector<char> large(static_cast<size_t>(length) + 1);
    snprintf(large.data(), large.size(), spec.c_str(), value);
    out.append(large.data(), static_cast<size_t>(length));
}

void AppendPadded(std::string& out, const Conversion& conv, std::string_view text)
{
    size_t width = conv.width > 0 ? static_cast<size_t>(conv.width) : 0;
    bool left = conv.flags.find('-') != std::string::npos;
    if (!left && text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
    if (left && text.size() < width) out.append(width - text.size(), ' ');
}

bool IsWideText(const Conversion& conv)
{
    if (conv.size == Size::Short || conv.size == Size::Char) return false;  // %hs, %hC
    return conv.size == Size::Wide || conv.type == 'S' || conv.type == 'C';
}

template <class Args>
void AppendText(std::string& out, const Conversion& conv, Args& args)
{
    std::string text;
    if (IsWideText(conv)) {
        auto* wide = args.template Next<const WCHAR*>();
        text = wide ? afx_utf8::FromUtf16(wide, static_cast<size_t>(lstrlenW(wide))) : "(null)";
    } else {
        auto* narrow = args.template Next<const char*>();
        text = narrow ? narrow : "(null)";
    }
    if (conv.precision >= 0) text.resize(afx_utf8::CutWithin(text, static_cast<size_t>(conv.precision)));
    AppendPadded(out, conv, text);
}

template <class Args>
void AppendChar(std::string& out, const Conversion& conv, Args& args)
{
    int value = args.template Next<int>();
    std::string text;
    if (IsWideText(conv)) {
        WCHAR wide = static_cast<WCHAR>(value);
        text = afx_utf8::FromUtf16(&wide, 1);
    } else {
        text.assign(1, static_cast<char>(value));
    }
    AppendPadded(out, conv, text);
}

template <class Args>
void AppendSigned(std::string& out, const Conversion& conv, Args& args)
{
    long long value;
    switch (conv.size) {
    case Size::Long64: value = args.template Next<long long>(); break;
    case Size::Pointer: value = args.template Next<intptr_t>(); break;
    case Size::Char: value = static_cast<signed char>(args.template Next<int>()); break;
    case Size::Short: value = static_cast<short>(args.template Next<int>()); break;
    default: value = args.template Next<int>(); break;
    }
    AppendHost(out, HostSpec(conv, "ll"), value);
}

template <class Args>
void AppendUnsigned(std::string& out, const Conversion& conv, Args& args)
{
    unsigned long long value;
    switch (conv.size) {
    case Size::Long64: value = args.template Next<unsigned long long>(); break;
    case Size::Pointer: value = args.template Next<uintptr_t>(); break;
    case Size::Char: value = static_cast<unsigned char>(args.template Next<unsigned>()); break;
    case Size::Short: value = static_cast<unsigned short>(args.template Next<unsigned>()); break;
    default: value = args.template Next<unsigned>(); break;
    }
    AppendHost(out, HostSpec(conv, "ll"), value);
}

// One conversion with its argument(s); `p` points past the '%' and ends past the conversion.
template <class Args>
void AppendConversion(std::string& out, const char*& p, Args& args)
{
    const char* start = p;
    Conversion conv = ParseConversion(p, args);
    switch (conv.type) {
    case '%': out += '%'; break;
    case 'd':
    case 'i': AppendSigned(out, conv, args); break;
    case 'u':
    case 'o':
    case 'x':
    case 'X': AppendUnsigned(out, conv, args); break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (conv.size == Size::LongDouble) {
            AppendHost(out, HostSpec(conv, "L"), args.template Next<long double>());
        } else {
            AppendHost(out, HostSpec(conv, ""), args.template Next<double>());
        }
        break;
    case 'c':
    case 'C': AppendChar(out, conv, args); break;
    case 's':
    case 'S': AppendText(out, conv, args); break;
    case 'p': {
        // As the Windows library prints it: all digits, upper case, no "0x".
        Conversion hex = conv;
        hex.type = 'X';
        hex.flags = "0";
        hex.width = static_cast<int>(sizeof(void*) * 2);
        hex.precision = -1;
        AppendHost(out, HostSpec(hex, "ll"), static_cast<unsigned long long>(args.template Next<uintptr_t>()));
        break;
    }
    case 'n': (void)args.template Next<void*>(); break;  // never writes through the argument
    default: out.append("%").append(start, static_cast<size_t>(p - start)); break;  // not a conversion
    }
}

// The arguments of Format, in order.
class VaArgs {
public:
    explicit VaArgs(va_list args) { va_copy(m_args, args); }
    ~VaArgs() { va_end(m_args); }
    VaArgs(const VaArgs&) = delete;
    VaArgs& operator=(const VaArgs&) = delete;

    template <typename T>
    T Next()
    {
        return va_arg(m_args, T);
    }

private:
    va_list m_args;
};

using Value = std::variant<long long, unsigned long long, double, long double, const void*>;

// Reads from the argument list and keeps what it read.
class RecordingArgs {
public:
    RecordingArgs(VaArgs& source, std::vector<Value>& record) : m_source(source), m_record(record) {}

    template <typename T>
    T Next()
    {
        T value = m_source.Next<T>();
        if constexpr (std::is_pointer_v<T>) {
            m_record.emplace_back(static_cast<const void*>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            m_record.emplace_back(value);
        } else if constexpr (std::is_signed_v<T>) {
            m_record.emplace_back(static_cast<long long>(value));
        } else {
            m_record.emplace_back(static_cast<unsigned long long>(value));
        }
        return value;
    }

private:
    VaArgs& m_source;
    std::vector<Value>& m_record;
};

// A recorded value as the type a conversion asks for; a pointer read as a
// number, or a number read as a pointer, gives nothing (zero, null).
template <typename T, typename V>
T ConvertRecorded(V value)
{
    if constexpr (std::is_pointer_v<T> && std::is_pointer_v<V>) {
        return static_cast<T>(const_cast<void*>(value));
    } else if constexpr (!std::is_pointer_v<T> && !std::is_pointer_v<V>) {
        return static_cast<T>(value);
    } else {
        return T{};
    }
}

// Gives recorded values again; nothing (zero, null) past their end.
class ReplayArgs {
public:
    explicit ReplayArgs(const std::vector<Value>& values) : m_values(values) {}

    template <typename T>
    T Next()
    {
        if (m_next >= m_values.size()) return T{};
        return std::visit([](auto value) { return ConvertRecorded<T>(value); }, m_values[m_next++]);
    }

private:
    const std::vector<Value>& m_values;
    size_t m_next = 0;
};

std::string FormatWindows(const char* format, va_list argList)
{
    std::string out;
    if (format == nullptr) return out;
    VaArgs args(argList);
    for (const char* p = format; *p;) {
        if (*p != '%') {
            const char* next = strchr(p, '%');
            size_t length = next ? static_cast<size_t>(next - p) : strlen(p);
            out.append(p, length);
            p += length;
            continue;
        }
        p++;
        AppendConversion(out, p, args);
    }
    return out;
}

// A message insert: %n or %n!form!, n from 1 to 99.
struct Insert {
    int number = 0;
    std::string form = "s";
};

bool ParseInsert(const char*& p, Insert& insert)
{
    if (*p < '1' || *p > '9') return false;
    insert.number = *p++ - '0';
    if (*p >= '0' && *p <= '9') insert.number = insert.number * 10 + (*p++ - '0');
    if (*p == '!') {
        const char* end = strchr(p + 1, '!');
        if (end) {
            insert.form.assign(p + 1, static_cast<size_t>(end - p - 1));
            p = end + 1;
        }
    }
    return true;
}

std::string FormatMessageText(const char* format, va_list argList)
{
    if (format == nullptr) return {};
    // Arguments are read in insert-number order, each by the form of its
    // first use (a number no insert uses is taken to be a pointer); every
    // use then formats that value with its own form.
    std::vector<std::string> firstForms(100);
    int highest = 0;
    for (const char* p = format; (p = strchr(p, '%')) != nullptr;) {
        p++;
        Insert insert;
        if (ParseInsert(p, insert)) {
            if (firstForms[insert.number].empty()) firstForms[insert.number] = insert.form;
            highest = std::max(highest, insert.number);
        } else if (*p) {
            p++;
        }
    }
    VaArgs args(argList);
    std::vector<std::vector<Value>> values(static_cast<size_t>(highest) + 1);
    for (int n = 1; n <= highest; n++) {
        if (firstForms[n].empty()) {
            (void)args.Next<void*>();
            continue;
        }
        RecordingArgs recording(args, values[n]);
        std::string ignored;
        const char* form = firstForms[n].c_str();
        AppendConversion(ignored, form, recording);
    }

    std::string out;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        p++;
        Insert insert;
        if (ParseInsert(p, insert)) {
            ReplayArgs replay(values[insert.number]);
            const char* form = insert.form.c_str();
            AppendConversion(out, form, replay);
            continue;
        }
        char escape = *p;
        if (escape == '\0' || escape == '0') break;
        p++;
        if (escape == 'n') {
            out += "\r\n";
        } else if (escape == 'r') {
            out += '\r';
        } else if (escape == 't') {
            out += '\t';
        } else {
            out += escape;  // %% %. %! and a blank stand for themselves
        }
    }
    return out;
}

}  // namespace

void AFX_CDECL CString::Format(LPCTSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCTSTR lpszFormat, va_list argList) { m_str = FormatWindows(lpszFormat, argList); }

void AFX_CDECL CString::FormatMessage(LPCTSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    m_str = FormatMessageText(lpszFormat, args);
    va_end(args);
}
