/*
 * Pins down what CString produces, byte by byte, for formatting, out-of-range positions,
 * searching, trimming, comparing, editing and direct buffer access. Narrow text is UTF-8 written
 * as byte escapes, so indexes and lengths count bytes. Format cases sit in a table and run on a
 * fresh string each. The other tests edit a string step by step, so a later expectation depends on
 * the calls before it.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Takes the whole Format call as a function, because argument lists of differing types can't be
// stored in one table.
CString Formatted(const std::function<void(CString&)>& format)
{
    CString s;
    format(s);
    return s;
}

TEST(StringFormatTest, FollowsTheWindowsLibrarysSizesAndForms)
{
    const WCHAR wide[] = u"w\u00e9";
    int marker = 0;
    struct Case {
        const char* expected;
        std::function<void(CString&)> format;
    };
    // Length prefixes narrow the value: 65537 is 0x10001, so %hd keeps 1, and 255 read as a signed
    // byte is -1. In "%5.2s" the precision cuts "abc" to "ab" before the width pads it to five.
    const Case cases[] = {
        // "l" is 32 bits: a LONG and a DWORD read back whole, also when negative.
        {"-5 4294967295 ffffffff",
         [](CString& s) { s.Format("%ld %lu %lx", LONG{-5}, DWORD{0xFFFFFFFF}, DWORD{0xFFFFFFFF}); }},
        {"-1234567890123 18446744073709551615",
         [](CString& s) { s.Format("%I64d %I64u", LONGLONG{-1234567890123}, ~ULONGLONG{0}); }},
        {"1 -1", [](CString& s) { s.Format("%hd %hhd", 65537, 255); }},
        {"w\xC3\xA9|w\xC3\xA9|\xC3\xA9", [&](CString& s) { s.Format("%S|%ls|%C", wide, wide, WCHAR{0xE9}); }},
        {"   ab|x   |  42|0042", [](CString& s) { s.Format("%5.2s|%-4c|%*d|%04d", "abc", 'x', 4, 42, 42); }},
        {"2.25 1e+10 50%", [](CString& s) { s.Format("%.2f %g %d%%", 2.25, 1e10, 50); }},
        {"(null)", [](CString& s) { s.Format("%s", static_cast<const char*>(nullptr)); }},
        // The byte count of a precision never splits a character.
        {"\xE4\xB8\xAD", [](CString& s) { s.Format("%.4s", "\xE4\xB8\xAD\xE6\x96\x87"); }},
        // %n writes nothing and its argument is passed over.
        {"ab7", [&](CString& s) { s.Format("a%nb%d", &marker, 7); }},
        {"0000000000001234", [](CString& s) { s.Format("%p", reinterpret_cast<void*>(0x1234)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_STREQ(Formatted(c.format), c.expected);
    }
    EXPECT_EQ(marker, 0);
}

TEST(StringFormatTest, FormatMessageInsertsByNumber)
{
    CString s;
    // Arguments are picked by number, so 7 is used twice and in another order than passed. %n
    // gives CR LF, and %0 ends the message, which drops "tail".
    s.FormatMessage("%2!d! of %1, %2!03d!%%%n%0tail", "files", 7);
    EXPECT_STREQ(s, "7 of files, 007%\r\n");
}

TEST(StringTest, OutOfRangeIndexesNeverReadOutside)
{
    CString s("abc");
    EXPECT_EQ(s.GetAt(-1), '\0');
    EXPECT_EQ(s[3], '\0');
    EXPECT_EQ(s[1000], '\0');
    s.SetAt(7, 'z');
    EXPECT_STREQ(s, "abc");

    EXPECT_STREQ(s.Mid(-3, 100), "abc");
    EXPECT_STREQ(s.Mid(5), "");
    EXPECT_STREQ(s.Mid(1, -2), "");
    EXPECT_STREQ(s.Left(-1), "");
    EXPECT_STREQ(s.Left(99), "abc");
    EXPECT_STREQ(s.Right(99), "abc");
    EXPECT_STREQ(s.Right(2), "bc");
    EXPECT_EQ(s.Find('c', 10), -1);
    EXPECT_EQ(s.Find("c", -4), 2);
    // An empty search text is found at the length, 3, but not beyond it.
    EXPECT_EQ(s.Find("", 3), 3);
    EXPECT_EQ(s.Find("", 4), -1);
    // Delete and Insert return the new length. Deleting 50 from index 2 removes just "c";
    // inserting at -5 goes to the front and at 50 to the end.
    EXPECT_EQ(s.Delete(2, 50), 2);
    EXPECT_EQ(s.Insert(-5, 'x'), 3);
    EXPECT_EQ(s.Insert(50, "yz"), 5);
    EXPECT_STREQ(s, "xabyz");
}

TEST(StringTest, SearchesAndTrimsTakeMultiByteCharactersWhole)
{
    const char* path = "C:\\\xE4\xB8\xAD\xE6\x96\x87\\a.txt";  // C:\中文\a.txt
    CString s(path);
    // "C:\" fills bytes 0 to 2 and the two characters 3 to 8, so the second backslash is at 9.
    EXPECT_EQ(s.ReverseFind('\\'), 9);
    EXPECT_EQ(s.Find('.'), 11);
    EXPECT_EQ(s.FindOneOf("\xE6\x96\x87"), 6);
    // A lone lead byte is no character of the text: it matches nothing.
    EXPECT_EQ(s.FindOneOf("\xE6"), -1);

    CString text("\xE4\xB8\xAD\xE6\x96\x87");
    text.TrimRight("\xE6\x96\x87");
    EXPECT_STREQ(text, "\xE4\xB8\xAD");
    // AD is also the last byte of the remaining character; trimming it would leave broken text.
    text.TrimRight("\xAD");
    EXPECT_STREQ(text, "\xE4\xB8\xAD");

    CString mixed("a\xE4\xB8\xAD" "b");
    mixed.MakeReverse();
    EXPECT_STREQ(mixed, "b\xE4\xB8\xAD" "a");
    EXPECT_STREQ(mixed.SpanExcluding("\xE4\xB8\xAD"), "b");
    EXPECT_STREQ(CString(" \t x y \r\n").SpanIncluding(" \t"), " \t ");

    CString padded("  \t value \r\n");
    padded.TrimLeft();
    padded.TrimRight();
    EXPECT_STREQ(padded, "value");
    // A trim set has no order: "alue" loses "e", then "u".
    padded.TrimLeft('v');
    padded.TrimRight("eu");
    EXPECT_STREQ(padded, "al");
}

TEST(StringTest, ComparesAndEdits)
{
    CString s("Volume");
    EXPECT_TRUE(s == "Volume");
    EXPECT_TRUE("volume" != s);
    EXPECT_EQ(s.CompareNoCase("VOLUME"), 0);
    EXPECT_LT(s.Compare("Volumes"), 0);
    EXPECT_GT(CString("\xE4\xB8\xAD").Compare("z"), 0);  // bytes compare unsigned
    EXPECT_EQ(s.CollateNoCase("vOLUME"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));

    CString path("a/b/c");
    EXPECT_EQ(path.Replace('/', '\\'), 2);
    EXPECT_EQ(path.Replace("\\", "::"), 2);
    EXPECT_STREQ(path, "a::b::c");
    EXPECT_EQ(path.Remove(':'), 4);
    EXPECT_STREQ(path, "abc");
    path.MakeUpper();
    EXPECT_STREQ(path + '-' + CString("x") + "y", "ABC-xy");
    EXPECT_STREQ(CString('=', 3), "===");
    EXPECT_STREQ(CString(u"\u4e2d"), "\xE4\xB8\xAD");
}

TEST(StringTest, BufferTakesTheWrittenLength)
{
    CString s("old text");
    char* buffer = s.GetBuffer(260);
    strcpy(buffer, "new");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_STREQ(s, "new");

    // These ten bytes have no terminator, so the length must be passed to ReleaseBuffer. Without
    // an argument it is measured up to the terminator.
    memcpy(s.GetBuffer(10), "0123456789", 10);
    s.ReleaseBuffer(4);
    EXPECT_STREQ(s, "0123");
}

}  // namespace
