// The resource-script compiler: tokens with their file and line, symbols from
// #define and #include, and one parser per statement, each writing the
// resource's Windows layout. Any error stops the compilation with the place
// it was found.

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>

#include "ScriptSymbols.h"
#include "platform/resources.h"
#include "winnls.h"

namespace platform::resources {

namespace {

namespace fs = std::filesystem;

// Resource types.
constexpr WORD kCursor = 1, kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6, kAccelerator = 9,
               kRcData = 10, kGroupCursor = 12, kGroupIcon = 14, kVersion = 16, kToolbar = 241;

struct Failure {
    ScriptError error;
};

// Nesting deeper than any script needs (parentheses, signs, menu levels) is
// refused before it can exhaust the stack.
constexpr int kMostNesting = 256;

// A picture taken as an icon or cursor is 1 to 256 pixels a side, as the
// icon directory's byte fields can tell (0 there standing for 256).
constexpr long long kMostIconSide = 256;

enum class FileRead { Read, Missing, Folder };

// The whole of a file named by a script. A folder is told apart before a
// stream is opened on it: reading one throws.
FileRead ReadWholeFile(const fs::path& path, std::string& bytes)
{
    std::error_code error;
    if (fs::is_directory(path, error)) return FileRead::Folder;
    std::ifstream file(path, std::ios::binary);
    if (!file) return FileRead::Missing;
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    return FileRead::Read;
}

std::string CannotRead(FileRead read, const std::string& name)
{
    return read == FileRead::Folder ? "\"" + name + "\" is a folder, not a file" : "cannot open \"" + name + "\"";
}

struct Token {
    enum Kind { Word, Number, Text, Punct, End } kind = End;
    std::string text;
    long long number = 0;
    std::string file;
    int line = 0;
};

class Lexer {
public:
    Lexer(std::string source, std::string file) : m_source(std::move(source)), m_file(std::move(file)) {}

    std::vector<Token> Tokens(Symbols& symbols, const fs::path& folder)
    {
        std::vector<Token> tokens;
        while (Next(tokens, symbols, folder)) {
        }
        tokens.push_back(Token{Token::End, "", 0, m_file, m_line});
        return tokens;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { throw Failure{{m_file, m_line, message}}; }

    char Peek(size_t ahead = 0) const { return m_at + ahead < m_source.size() ? m_source[m_at + ahead] : '\0'; }

    std::string RestOfLine()
    {
        size_t end = m_source.find('\n', m_at);
        if (end == std::string::npos) end = m_source.size();
        std::string rest = m_source.substr(m_at, end - m_at);
        m_at = end;
        return rest;
    }

    void Directive(Symbols& symbols, const fs::path& folder)
    {
        std::istringstream line(RestOfLine());
        std::string directive, name;
        line >> directive >> name;
        if (directive == "#include") {
            std::string file = name.size() > 2 ? name.substr(1, name.size() - 2) : name;
            std::string included;
            if (FileRead read = ReadWholeFile(folder / file, included); read != FileRead::Read)
                Fail(CannotRead(read, file) + " (included)");
            std::istringstream header(included);
            std::string text;
            int lineNumber = 0;
            while (std::getline(header, text)) {
                ++lineNumber;
                std::istringstream definition(text);
                std::string hash, symbol, value;
                definition >> hash >> symbol >> value;
                if (hash != "#define" || value.empty()) continue;
                auto number = ParseNumber(value);
                if (!number) throw Failure{{file, lineNumber, "the value of " + symbol + " is not a number"}};
                symbols.Define(symbol, *number);
            }
        } else if (directive == "#define") {
            std::string value;
            line >> value;
            auto number = value.empty() ? std::optional<long long>(1) : ParseNumber(value);
            if (!number) Fail("the value of " + name + " is not a number");
            symbols.Define(name, *number);
        } else if (directive != "#pragma" && directive != "#undef") {
            Fail("unknown directive " + directive);
        }
    }

    static std::optional<long long> ParseNumber(const std::string& text)
    {
        std::string digits = text;
        while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' || digits.back() == 'u'))
            digits.pop_back();
        if (digits.empty()) return std::nullopt;
        try {
            size_t used = 0;
            long long value = std::stoll(digits, &used, 0);
            if (used != digits.size()) return std::nullopt;
            return value;
        } catch (...) {
            return std::nullopt;
        }
    }

    std::string Quoted()
    {
        std::string text;
        ++m_at;  // the opening quote
        for (;;) {
            char c = Peek();
            if (c == '\0' || c == '\n') Fail("text without its closing quote");
            ++m_at;
            if (c == '"') {
                if (Peek() != '"') return text;
                ++m_at;  // "" stands for one quote
                text += '"';
            } else if (c == '\\') {
                char escaped = Peek();
                ++m_at;
                switch (escaped) {
                case 'n': text += '\n'; break;
                case 't': text += '\t'; break;
                case 'r': text += '\r'; break;
                case 'a': text += '\a'; break;
                case '0': text += '\0'; break;
                default: text += escaped; break;
                }
            } else {
                text += c;
            }
        }
    }

    bool Next(std::vector<Token>& tokens, Symbols& symbols, const fs::path& folder)
    {
        for (;;) {
            char c = Peek();
            if (c == '\0') return false;
            if (c == '\n') {
                ++m_line;
                ++m_at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_at;
            } else if (c == '/' && Peek(1) == '/') {
                RestOfLine();
            } else if (c == '/' && Peek(1) == '*') {
                size_t end = m_source.find("*/", m_at + 2);
                if (end == std::string::npos) Fail("comment without its end");
                m_line += static_cast<int>(std::count(m_source.begin() + m_at, m_source.begin() + end, '\n'));
                m_at = end + 2;
            } else if (c == '#') {
                Directive(symbols, folder);
            } else {
                break;
            }
        }
        Token token{Token::Punct, "", 0, m_file, m_line};
        char c = Peek();
        if (c == '"') {
            token.kind = Token::Text;
            token.text = Quoted();
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = m_at;
            while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_') ++m_at;
            token.text = m_source.substr(start, m_at - start);
            if (std::isdigit(static_cast<unsigned char>(c))) {
                auto number = ParseNumber(token.text);
                if (!number) Fail("not a number: " + token.text);
                token.kind = Token::Number;
                token.number = *number;
            } else {
                token.kind = Token::Word;
            }
        } else {
            token.text = std::string(1, c);
            ++m_at;
        }
        tokens.push_back(std::move(token));
        return true;
    }

    std::string m_source;
    std::string m_file;
    size_t m_at = 0;
    int m_line = 1;
};

// Little-endian output in the Windows resource layouts.
struct Writer {
    std::vector<BYTE> bytes;
    void Word(long long value) { bytes.insert(bytes.end(), {BYTE(value), BYTE(value >> 8)}); }
    void Dword(long long value)
    {
        Word(value & 0xFFFF);
        Word((value >> 16) & 0xFFFF);
    }
    void Wide(const std::string& utf8, bool terminated = true)
    {
        std::u16string wide = Utf16(utf8);
        for (char16_t c : wide) Word(c);
        if (terminated) Word(0);
    }
    void AlignDword()
    {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    static std::u16string Utf16(const std::string& utf8)
    {
        if (utf8.empty()) return {};
        int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
        std::u16string wide(count, u'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), reinterpret_cast<LPWSTR>(wide.data()), count);
        return wide;
    }
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

class Parser {
public:
    Parser(std::vector<Token> tokens, Symbols& symbols, fs::path folder)
        : m_tokens(std::move(tokens)), m_symbols(symbols), m_folder(std::move(folder))
    {
    }

    Bundle Parse()
    {
        while (Peek().kind != Token::End) Statement();
        for (auto& [block, strings] : m_strings) {
            Writer out;
            for (const auto& text : strings) {
                std::u16string wide = Writer::Utf16(text);
                out.Word(static_cast<long long>(wide.size()));
                for (char16_t c : wide) out.Word(c);
            }
            m_bundle.resources[{ResourceId{kString, ""}, ResourceId{block, ""}}] = std::move(out.bytes);
        }
        return std::move(m_bundle);
    }

private:
    using Statements = std::unordered_map<std::string, std::function<void(const ResourceId&)>>;

    [[noreturn]] void Fail(const std::string& message) const { FailAt(Peek(), message); }
    [[noreturn]] static void FailAt(const Token& at, const std::string& message)
    {
        throw Failure{{at.file, at.line, message}};
    }
    const Token& Peek(size_t ahead = 0) const { return m_tokens[std::min(m_next + ahead, m_tokens.size() - 1)]; }
    const Token& Take()
    {
        const Token& token = Peek();
        if (token.kind != Token::End) ++m_next;
        return token;
    }
    bool IsWord(const char* word, size_t ahead = 0) const
    {
        return Peek(ahead).kind == Token::Word && Upper(Peek(ahead).text) == word;
    }
    bool Accept(const char* punct)
    {
        if (Peek().kind == Token::Punct && Peek().text == punct) {
            Take();
            return true;
        }
        return false;
    }
    void Comma() { Accept(","); }
    bool AtOpen() const { return IsWord("BEGIN") || (Peek().kind == Token::Punct && Peek().text == "{"); }
    bool AtClose() const { return IsWord("END") || (Peek().kind == Token::Punct && Peek().text == "}"); }
    void Open()
    {
        if (!AtOpen()) Fail("BEGIN expected");
        Take();
    }
    bool Close()
    {
        if (Peek().kind == Token::End) Fail("END expected");
        if (!AtClose()) return false;
        Take();
        return true;
    }

    std::string Text()
    {
        if (Peek().kind != Token::Text) Fail("a quoted text expected");
        return Take().text;
    }

    // Counts one level of nesting for as long as it lives.
    class Nested {
    public:
        explicit Nested(Parser& parser) : m_parser(parser)
        {
            if (++m_parser.m_depth > kMostNesting) m_parser.Fail("nested more than " + std::to_string(kMostNesting) + " deep");
        }
        ~Nested() { --m_parser.m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Parser& m_parser;
    };

    long long Sum(long long left, long long right) const
    {
        long long sum = 0;
        if (__builtin_add_overflow(left, right, &sum)) Fail("a value out of range");
        return sum;
    }
    long long Difference(long long left, long long right) const
    {
        long long difference = 0;
        if (__builtin_sub_overflow(left, right, &difference)) Fail("a value out of range");
        return difference;
    }

    long long Term()
    {
        Nested nested(*this);
        if (Accept("(")) {
            long long value = Expression();
            if (!Accept(")")) Fail("\")\" expected");
            return value;
        }
        if (Accept("-")) return Difference(0, Term());
        if (Accept("~")) return ~Term();
        const Token& token = Take();
        if (token.kind == Token::Number) return token.number;
        if (token.kind == Token::Word) {
            if (auto value = m_symbols.Find(token.text)) return *value;
            --m_next;
            Fail("unknown symbol " + token.text);
        }
        --m_next;
        Fail("a number expected");
    }

    long long Expression()
    {
        long long value = Term();
        for (;;) {
            if (Accept("|")) value |= Term();
            else if (Accept("+")) value = Sum(value, Term());
            else if (Accept("-")) value = Difference(value, Term());
            else if (Accept("&")) value &= Term();
            else return value;
        }
    }

    // A style: "A | B | NOT C" sets A and B on the default and clears C.
    DWORD Style(DWORD initial)
    {
        DWORD style = initial;
        do {
            bool clear = IsWord("NOT");
            if (clear) Take();
            DWORD bits = static_cast<DWORD>(Term());
            style = clear ? style & ~bits : style | bits;
        } while (Accept("|"));
        return style;
    }

    bool AtNumber() const
    {
        const Token& token = Peek();
        return token.kind == Token::Number || (token.kind == Token::Punct && (token.text == "-" || token.text == "(")) ||
               (token.kind == Token::Word && m_symbols.Find(token.text));
    }

    ResourceId Name()
    {
        const Token& token = Peek();
        if (token.kind == Token::Text) return ResourceId{0, Upper(Take().text)};
        if (token.kind == Token::Word && !m_symbols.Find(token.text)) return ResourceId{0, Upper(Take().text)};
        return ResourceId{static_cast<WORD>(Expression()), ""};
    }

    // The bytes of the file the next token names, found beside the script.
    std::vector<BYTE> FileBytes()
    {
        const Token& token = Peek();
        std::string name = Text();
        std::string bytes;
        if (FileRead read = ReadWholeFile(m_folder / name, bytes); read != FileRead::Read)
            FailAt(token, CannotRead(read, name));
        return std::vector<BYTE>(bytes.begin(), bytes.end());
    }

    void Add(WORD type, const ResourceId& name, std::vector<BYTE> bytes)
    {
        m_bundle.resources[{ResourceId{type, ""}, name}] = std::move(bytes);
    }

    // Statements

    void Statement()
    {
        if (IsWord("STRINGTABLE")) return StringTable();
        if (IsWord("LANGUAGE")) {
            Take();
            Expression();
            Comma();
            Expression();
            return;
        }
        ResourceId name = Name();
        const Token& kind = Take();
        if (kind.kind != Token::Word && kind.kind != Token::Text) Fail("a resource type expected");
        std::string type = Upper(kind.text);
        const Statements table{
            {"BITMAP", [this](const ResourceId& id) { Bitmap(id); }},
            {"ICON", [this](const ResourceId& id) { IconOrCursor(id, false); }},
            {"CURSOR", [this](const ResourceId& id) { IconOrCursor(id, true); }},
            {"DIALOG", [this](const ResourceId& id) { Dialog(id, false); }},
            {"DIALOGEX", [this](const ResourceId& id) { Dialog(id, true); }},
            {"MENU", [this](const ResourceId& id) { Menu(id); }},
            {"ACCELERATORS", [this](const ResourceId& id) { Accelerators(id); }},
            {"TOOLBAR", [this](const ResourceId& id) { Toolbar(id); }},
            {"VERSIONINFO", [this](const ResourceId& id) { VersionInfo(id); }},
        };
        SkipOptions();
        if (auto found = table.find(type); found != table.end()) return found->second(name);
        // RCDATA and custom types: the bytes of a file.
        ResourceId typeId = type == "RCDATA" ? ResourceId{kRcData, ""} : ResourceId{0, type};
        if (kind.kind == Token::Word && m_symbols.Find(kind.text))
            typeId = ResourceId{static_cast<WORD>(*m_symbols.Find(kind.text)), ""};
        m_bundle.resources[{typeId, name}] = FileBytes();
    }

    // Memory options of old scripts mean nothing here.
    void SkipOptions()
    {
        while (IsWord("PRELOAD") || IsWord("LOADONCALL") || IsWord("FIXED") || IsWord("MOVEABLE") ||
               IsWord("DISCARDABLE") || IsWord("PURE") || IsWord("IMPURE"))
            Take();
    }

    void StringTable()
    {
        Take();
        SkipOptions();
        while (!AtOpen() && Peek().kind != Token::End) Take();  // LANGUAGE and the like
        Open();
        while (!Close()) {
            long long id = Expression();
            Comma();
            std::string text = Text();
            if (id < 0 || id > 0xFFFF) Fail("string id out of range");
            auto& block = m_strings[static_cast<WORD>((id >> 4) + 1)];
            if (block.empty()) block.resize(16);
            block[id & 15] = text;
        }
    }

    void Bitmap(const ResourceId& name)
    {
        const Token fileName = Peek();
        std::vector<BYTE> file = FileBytes();
        // A bitmap resource is the file without its 14-byte file header.
        if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') FailAt(fileName, "not a BMP file");
        Add(kBitmap, name, std::vector<BYTE>(file.begin() + 14, file.end()));
    }

    // An icon or a cursor from a .ico or .cur file, or a picture from a BMP
    // file (with an empty mask, the hot spot at the top-left corner). Icon
    // and cursor groups both use the icon directory's 14-byte entries.
    void IconOrCursor(const ResourceId& name, bool cursor)
    {
        const Token fileName = Peek();
        std::vector<BYTE> file = FileBytes();
        std::vector<std::pair<std::vector<BYTE>, std::array<BYTE, 8>>> images;  // image, directory fields
        auto word = [&](size_t at) { return WORD(file[at] | (file[at + 1] << 8)); };
        auto dword = [&](size_t at) { return DWORD(word(at) | (DWORD(word(at + 2)) << 16)); };
        if (file.size() >= 14 + 40 && file[0] == 'B' && file[1] == 'M') {
            std::vector<BYTE> dib(file.begin() + 14, file.end());
            LONG width = LONG(dword(14 + 4)), height = LONG(dword(14 + 8));
            WORD bits = word(14 + 14);
            if (width < 1 || width > kMostIconSide || height == 0 || height < -kMostIconSide || height > kMostIconSide)
                FailAt(fileName, "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels: an icon or cursor is 1 to " + std::to_string(kMostIconSide) + " pixels a side");
            // The image of an icon holds the picture and its mask: twice the height.
            Writer doubled;
            doubled.bytes = dib;
            LONG stacked = (height < 0 ? -height : height) * 2;
            for (int i = 0; i < 4; ++i) doubled.bytes[8 + i] = BYTE(stacked >> (8 * i));
            size_t maskRow = ((width + 31) / 32) * 4;
            doubled.bytes.insert(doubled.bytes.end(), maskRow * (height < 0 ? -height : height), 0);
            std::array<BYTE, 8> entry{BYTE(width), BYTE(height), 0, 0, 1, 0, BYTE(bits), 0};
            if (cursor) std::fill(entry.begin() + 4, entry.end(), 0);  // the hot spot at (0, 0)
            images.emplace_back(doubled.bytes, entry);
        } else if (file.size() >= 6 && word(0) == 0 && (word(2) == 1 || word(2) == 2)) {
            WORD count = word(4);
            for (WORD i = 0; i < count; ++i) {
                size_t at = 6 + 16 * size_t(i);
                if (at + 16 > file.size()) FailAt(fileName, "icon directory cut short");
                DWORD size = dword(at + 8), offset = dword(at + 12);
                if (offset > file.size() || size > file.size() - offset) FailAt(fileName, "icon image outside the file");
                std::array<BYTE, 8> entry{};
                std::copy_n(file.begin() + at, 8, entry.begin());
                images.emplace_back(std::vector<BYTE>(file.begin() + offset, file.begin() + offset + size), entry);
            }
        } else {
            FailAt(fileName, "neither an icon, a cursor nor a BMP file");
        }
        Writer group;
        group.Word(0);
        group.Word(cursor ? 2 : 1);
        group.Word(static_cast<long long>(images.size()));
        for (auto& [image, entry] : images) {
            WORD id = ++m_nextImageId;
            std::vector<BYTE> data;
            if (cursor) {
                // A cursor image starts with its hot spot (the planes and bit-count fields of the file).
                data = {entry[4], entry[5], entry[6], entry[7]};
            }
            data.insert(data.end(), image.begin(), image.end());
            group.bytes.insert(group.bytes.end(), entry.begin(), entry.begin() + 8);
            group.Dword(static_cast<long long>(data.size()));
            group.Word(id);
            Add(cursor ? kCursor : kIcon, ResourceId{id, ""}, std::move(data));
        }
        Add(cursor ? kGroupCursor : kGroupIcon, name, std::move(group.bytes));
    }

    struct Control {
        DWORD style = 0, exStyle = 0;
        long long x = 0, y = 0, cx = 0, cy = 0, id = 0;
        std::string className;  // empty when `atom` is used
        WORD atom = 0;
        std::string text;
        bool textIsId = false;
        long long textId = 0;
    };

    static constexpr DWORD kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE

    // The dialog statements with their class and default style.
    struct ControlKind {
        const char* keyword;
        WORD atom;
        DWORD style;
        bool hasText;
    };

    static const ControlKind* FindKind(const std::string& keyword)
    {
        static const ControlKind kinds[] = {
            {"LTEXT", 0x82, kChildVisible | 0x00020000 | 0x0, true},
            {"RTEXT", 0x82, kChildVisible | 0x00020000 | 0x2, true},
            {"CTEXT", 0x82, kChildVisible | 0x00020000 | 0x1, true},
            {"PUSHBUTTON", 0x80, kChildVisible | 0x00010000 | 0x0, true},
            {"DEFPUSHBUTTON", 0x80, kChildVisible | 0x00010000 | 0x1, true},
            {"CHECKBOX", 0x80, kChildVisible | 0x00010000 | 0x2, true},
            {"AUTOCHECKBOX", 0x80, kChildVisible | 0x00010000 | 0x3, true},
            {"RADIOBUTTON", 0x80, kChildVisible | 0x4, true},
            {"AUTORADIOBUTTON", 0x80, kChildVisible | 0x9, true},
            {"STATE3", 0x80, kChildVisible | 0x00010000 | 0x5, true},
            {"AUTO3STATE", 0x80, kChildVisible | 0x00010000 | 0x6, true},
            {"GROUPBOX", 0x80, kChildVisible | 0x7, true},
            {"EDITTEXT", 0x81, kChildVisible | 0x00800000 | 0x00010000, false},
            {"LISTBOX", 0x83, kChildVisible | 0x00800000 | 0x1, false},
            {"SCROLLBAR", 0x84, kChildVisible, false},
            {"COMBOBOX", 0x85, kChildVisible | 0x00010000 | 0x1, false},
        };
        for (const ControlKind& kind : kinds)
            if (keyword == kind.keyword) return &kind;
        return nullptr;
    }

    static WORD AtomOfClass(const std::string& name)
    {
        static const std::pair<const char*, WORD> atoms[] = {
            {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
        for (const auto& [className, atom] : atoms)
            if (Upper(name) == className) return atom;
        return 0;
    }

    void ControlText(Control& control)
    {
        if (Peek().kind == Token::Text) {
            control.text = Text();
        } else {
            control.textIsId = true;
            control.textId = Expression();
        }
        Comma();
    }

    void Rectangle(Control& control)
    {
        control.x = Expression();
        Comma();
        control.y = Expression();
        Comma();
        control.cx = Expression();
        Comma();
        control.cy = Expression();
    }

    // The optional ", style [, exstyle]" at a statement's end.
    void TrailingStyles(Control& control, DWORD initial)
    {
        control.style = initial;
        if (!Accept(",")) return;
        control.style = Style(initial);
        if (Accept(",")) control.exStyle = static_cast<DWORD>(Expression());
    }

    Control ParseControl(bool extended)
    {
        std::string keyword = Upper(Take().text);
        Control control;
        if (keyword == "CONTROL") {
            ControlText(control);
            control.id = Expression();
            Comma();
            std::string className = Peek().kind == Token::Text ? Text() : Take().text;
            control.atom = AtomOfClass(className);
            if (!control.atom) control.className = className;
            Comma();
            control.style = Style(kChildVisible);
            Comma();
            Rectangle(control);
            if (Accept(",")) control.exStyle = static_cast<DWORD>(Expression());
        } else if (keyword == "ICON") {
            ControlText(control);
            control.id = Expression();
            Comma();
            control.x = Expression();
            Comma();
            control.y = Expression();
            control.atom = 0x82;
            control.style = kChildVisible | 0x3;  // SS_ICON
            if (Accept(",")) {
                control.cx = Expression();
                Comma();
                control.cy = Expression();
                TrailingStyles(control, control.style);
            }
        } else if (const ControlKind* kind = FindKind(keyword)) {
            if (kind->hasText) ControlText(control);
            control.id = Expression();
            Comma();
            Rectangle(control);
            control.atom = kind->atom;
            TrailingStyles(control, kind->style);
        } else {
            --m_next;
            Fail("unknown dialog item " + keyword);
        }
        if (extended && Accept(",")) Expression();  // help id
        return control;
    }

    void ClassOrTitle(Writer& out, const Control& control)
    {
        if (control.atom) {
            out.Word(0xFFFF);
            out.Word(control.atom);
        } else {
            out.Wide(control.className);
        }
        if (control.textIsId) {
            out.Word(0xFFFF);
            out.Word(control.textId);
        } else {
            out.Wide(control.text);
        }
        out.Word(0);  // no creation data
    }

    void Dialog(const ResourceId& name, bool extended)
    {
        long long x = Expression();
        Comma();
        long long y = Expression();
        Comma();
        long long cx = Expression();
        Comma();
        long long cy = Expression();
        if (extended && Accept(",")) Expression();  // help id
        DWORD style = 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
        DWORD exStyle = 0;
        std::string caption, fontFace, className;
        ResourceId menu;
        bool hasMenu = false;
        long long points = 0, weight = 0, italic = 0, charset = 1;
        bool hasFont = false;
        while (!AtOpen()) {
            std::string option = Upper(Take().text);
            if (option == "STYLE") {
                style = Style(style);
            } else if (option == "EXSTYLE") {
                exStyle = static_cast<DWORD>(Expression());
            } else if (option == "CAPTION") {
                caption = Text();
                style |= 0x00C00000;  // WS_CAPTION
            } else if (option == "FONT") {
                hasFont = true;
                points = Expression();
                Comma();
                fontFace = Text();
                if (Accept(",")) weight = Expression();
                if (Accept(",")) italic = Expression();
                if (Accept(",")) charset = Expression();
            } else if (option == "MENU") {
                menu = Name();
                hasMenu = true;
            } else if (option == "CLASS") {
                className = Text();
            } else if (option == "LANGUAGE" || option == "CHARACTERISTICS" || option == "VERSION") {
                Expression();
                if (Accept(",")) Expression();
            } else {
                --m_next;
                Fail("unknown dialog option " + option);
            }
        }
        if (hasFont) style |= 0x40;  // DS_SETFONT
        Open();
        std::vector<Control> controls;
        while (!Close()) controls.push_back(ParseControl(extended));

        Writer out;
        if (extended) {
            out.Word(1);
            out.Word(0xFFFF);
            out.Dword(0);  // help id
            out.Dword(exStyle);
            out.Dword(style);
        } else {
            out.Dword(style);
            out.Dword(exStyle);
        }
        out.Word(static_cast<long long>(controls.size()));
        for (long long value : {x, y, cx, cy}) out.Word(value);
        if (!hasMenu) {
            out.Word(0);
        } else if (menu.text.empty()) {
            out.Word(0xFFFF);
            out.Word(menu.number);
        } else {
            out.Wide(menu.text);
        }
        out.Wide(className);
        out.Wide(caption);
        if (hasFont) {
            out.Word(points);
            if (extended) {
                out.Word(weight);
                out.bytes.push_back(BYTE(italic));
                out.bytes.push_back(BYTE(charset));
            }
            out.Wide(fontFace);
        }
        for (const Control& control : controls) {
            out.AlignDword();
            if (extended) {
                out.Dword(0);  // help id
                out.Dword(control.exStyle);
                out.Dword(control.style);
            } else {
                out.Dword(control.style);
                out.Dword(control.exStyle);
            }
            for (long long value : {control.x, control.y, control.cx, control.cy}) out.Word(value);
            if (extended)
                out.Dword(control.id);
            else
                out.Word(control.id);
            ClassOrTitle(out, control);
        }
        Add(kDialog, name, std::move(out.bytes));
    }

    WORD MenuOptions()
    {
        static const std::pair<const char*, WORD> options[] = {{"GRAYED", 0x1}, {"INACTIVE", 0x2}, {"CHECKED", 0x8},
                                                               {"MENUBARBREAK", 0x20}, {"MENUBREAK", 0x40},
                                                               {"HELP", 0x4000}};
        WORD flags = 0;
        while (Accept(",") || Peek().kind == Token::Word) {
            if (Peek().kind != Token::Word) break;
            std::string word = Upper(Peek().text);
            auto found = std::find_if(std::begin(options), std::end(options), [&](const auto& o) { return word == o.first; });
            if (found == std::end(options)) break;
            Take();
            flags |= found->second;
        }
        return flags;
    }

    void MenuItems(Writer& out)
    {
        Nested nested(*this);
        Open();
        std::vector<size_t> flagPlaces;
        while (!Close()) {
            std::string keyword = Upper(Take().text);
            flagPlaces.push_back(out.bytes.size());
            if (keyword == "POPUP") {
                std::string text = Text();
                WORD flags = MenuOptions() | 0x10;  // MF_POPUP
                out.Word(flags);
                out.Wide(text);
                MenuItems(out);
            } else if (keyword == "MENUITEM") {
                if (IsWord("SEPARATOR")) {
                    Take();
                    out.Word(0);
                    out.Word(0);
                    out.Word(0);
                    continue;
                }
                std::string text = Text();
                Comma();
                long long id = Expression();
                out.Word(MenuOptions());
                out.Word(id);
                out.Wide(text);
            } else {
                --m_next;
                Fail("MENUITEM or POPUP expected");
            }
        }
        if (flagPlaces.empty()) Fail("an empty menu");
        out.bytes[flagPlaces.back()] |= 0x80;  // MF_END marks each level's last item
    }

    void Menu(const ResourceId& name)
    {
        Writer out;
        out.Word(0);  // version
        out.Word(0);  // header size
        MenuItems(out);
        Add(kMenu, name, std::move(out.bytes));
    }

    void Accelerators(const ResourceId& name)
    {
        Open();
        Writer out;
        std::vector<size_t> entries;
        while (!Close()) {
            long long key;
            bool text = Peek().kind == Token::Text;
            if (text) {
                std::string event = Text();
                if (event.size() == 2 && event[0] == '^')
                    key = std::toupper(static_cast<unsigned char>(event[1])) - '@';  // a control character
                else if (event.size() == 1)
                    key = static_cast<unsigned char>(event[0]);
                else
                    Fail("an accelerator key is one character or ^ and a letter");
            } else {
                key = Expression();
            }
            Comma();
            long long id = Expression();
            WORD flags = 0;
            while (Accept(",")) {
                static const std::pair<const char*, WORD> options[] = {
                    {"VIRTKEY", 0x01}, {"NOINVERT", 0x02}, {"SHIFT", 0x04}, {"CONTROL", 0x08}, {"ALT", 0x10}, {"ASCII", 0}};
                std::string word = Upper(Take().text);
                auto found = std::find_if(std::begin(options), std::end(options), [&](const auto& o) { return word == o.first; });
                if (found == std::end(options)) Fail("unknown accelerator option " + word);
                flags |= found->second;
            }
            entries.push_back(out.bytes.size());
            out.Word(flags);
            out.Word(key);
            out.Word(id);
            out.Word(0);
        }
        if (!entries.empty()) out.bytes[entries.back()] |= 0x80;  // the last entry
        Add(kAccelerator, name, std::move(out.bytes));
    }

    void Toolbar(const ResourceId& name)
    {
        long long width = Expression();
        Comma();
        long long height = Expression();
        Open();
        std::vector<long long> ids;
        while (!Close()) {
            std::string keyword = Upper(Take().text);
            if (keyword == "BUTTON")
                ids.push_back(Expression());
            else if (keyword == "SEPARATOR")
                ids.push_back(0);
            else
                Fail("BUTTON or SEPARATOR expected");
        }
        Writer out;
        out.Word(1);
        out.Word(width);
        out.Word(height);
        out.Word(static_cast<long long>(ids.size()));
        for (long long id : ids) out.Word(id);
        Add(kToolbar, name, std::move(out.bytes));
    }

    // The fixed part of the version resource; the string blocks are skipped.
    void VersionInfo(const ResourceId& name)
    {
        long long fileVersion[4] = {}, productVersion[4] = {};
        long long flagsMask = 0, flags = 0, os = 0, type = 0, subtype = 0;
        while (!AtOpen()) {
            std::string option = Upper(Take().text);
            auto version = [&](long long* parts) {
                for (int i = 0; i < 4; ++i) {
                    parts[i] = Expression();
                    if (i < 3 && !Accept(",")) break;
                }
            };
            if (option == "FILEVERSION") version(fileVersion);
            else if (option == "PRODUCTVERSION") version(productVersion);
            else if (option == "FILEFLAGSMASK") flagsMask = Expression();
            else if (option == "FILEFLAGS") flags = Expression();
            else if (option == "FILEOS") os = Expression();
            else if (option == "FILETYPE") type = Expression();
            else if (option == "FILESUBTYPE") subtype = Expression();
            else Fail("unknown version option " + option);
        }
        int depth = 0;
        do {
            if (AtOpen()) ++depth;
            else if (AtClose()) --depth;
            else if (Peek().kind == Token::End) Fail("END expected");
            Take();
        } while (depth > 0);

        Writer out;
        out.Word(0);   // length, set below
        out.Word(52);  // VS_FIXEDFILEINFO
        out.Word(0);
        out.Wide("VS_VERSION_INFO");
        out.AlignDword();
        out.Dword(0xFEEF04BD);
        out.Dword(0x00010000);
        out.Dword((fileVersion[0] << 16) | fileVersion[1]);
        out.Dword((fileVersion[2] << 16) | fileVersion[3]);
        out.Dword((productVersion[0] << 16) | productVersion[1]);
        out.Dword((productVersion[2] << 16) | productVersion[3]);
        for (long long value : {flagsMask, flags, os, type, subtype, 0LL, 0LL}) out.Dword(value);
        out.bytes[0] = BYTE(out.bytes.size());
        out.bytes[1] = BYTE(out.bytes.size() >> 8);
        Add(kVersion, name, std::move(out.bytes));
    }

    std::vector<Token> m_tokens;
    size_t m_next = 0;
    Symbols& m_symbols;
    fs::path m_folder;
    Bundle m_bundle;
    std::map<WORD, std::vector<std::string>> m_strings;
    WORD m_nextImageId = 0;
    int m_depth = 0;
};

}  // namespace

std::variant<Bundle, ScriptError> CompileScript(const std::filesystem::path& script)
{
    std::string source;
    if (FileRead read = ReadWholeFile(script, source); read != FileRead::Read)
        return ScriptError{script.string(), 0, read == FileRead::Folder ? "the script is a folder" : "cannot open the script"};
    try {
        Symbols symbols;
        std::vector<Token> tokens = Lexer(std::move(source), script.string()).Tokens(symbols, script.parent_path());
        return Parser(std::move(tokens), symbols, script.parent_path()).Parse();
    } catch (const Failure& failure) {
        return failure.error;
    }
}

}  // namespace platform::resources
