#include <afx.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/paths.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kArchivePath = "C:\\archive.bin";

// A serialisable node that may point to another object.
class CTestNode : public CObject {
    DECLARE_SERIAL(CTestNode)
public:
    int m_value = 0;
    CObject* m_pNext = nullptr;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_pNext;
        } else {
            ar >> m_value >> m_pNext;
        }
    }
};
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

// Reads whichever schema was stored and remembers it.
class CTestVersioned : public CObject {
    DECLARE_SERIAL(CTestVersioned)
public:
    UINT m_nLoadedSchema = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading()) m_nLoadedSchema = ar.GetObjectSchema();
    }
};
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)

Bytes Le(std::initializer_list<int> bytes) { return Bytes(bytes.begin(), bytes.end()); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class ArchiveTest : public testing_support::MachineTest {
protected:
    std::filesystem::path HostPath() const { return platform::TranslatePath(kArchivePath).path; }

    Bytes HostBytes() const
    {
        std::ifstream in(HostPath(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    void SetHostBytes(const Bytes& bytes) const
    {
        std::ofstream out(HostPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes Store(const std::function<void(CArchive&)>& write) const
    {
        CFile file;
        EXPECT_TRUE(file.Open(kArchivePath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
        file.Close();
        return HostBytes();
    }

    void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) const
    {
        SetHostBytes(bytes);
        CFile file;
        ASSERT_TRUE(file.Open(kArchivePath, CFile::modeRead | CFile::typeBinary));
        CArchive ar(&file, CArchive::load);
        read(ar);
    }

    // The cause of the CArchiveException the read throws, or -1 when none.
    int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read) const
    {
        int cause = -1;
        Load(bytes, [&](CArchive& ar) {
            try {
                read(ar);
            } catch (CArchiveException* e) {
                cause = e->m_cause;
                e->Delete();
            }
        });
        return cause;
    }
};

TEST_F(ArchiveTest, NumbersAreRawLittleEndian)
{
    Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE{0x12} << WORD{0x3456} << -2 << DWORD{0x89ABCDEF} << short{-3} << 'A';
        ar << 1.5f << 2.25 << LONGLONG{0x0102030405060708} << CTime(0x11223344) << CTimeSpan(3600);
    });
    EXPECT_EQ(bytes, Le({0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFD, 0xFF, 0x41,
                         0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0x02, 0x40, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03,
                         0x02, 0x01, 0x44, 0x33, 0x22, 0x11, 0x10, 0x0E, 0x00, 0x00}));

    Load(bytes, [](CArchive& ar) {
        BYTE by;
        WORD w;
        int i;
        DWORD dw;
        short s;
        char ch;
        float f;
        double d;
        LONGLONG ll;
        CTime t;
        CTimeSpan span;
        ar >> by >> w >> i >> dw >> s >> ch >> f >> d >> ll >> t >> span;
        EXPECT_EQ(by, 0x12);
        EXPECT_EQ(w, 0x3456);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(dw, 0x89ABCDEFu);
        EXPECT_EQ(s, -3);
        EXPECT_EQ(ch, 'A');
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, 2.25);
        EXPECT_EQ(ll, 0x0102030405060708);
        EXPECT_EQ(t.GetTime(), 0x11223344);
        EXPECT_EQ(span.GetTotalSeconds(), 3600);
    });
}

TEST_F(ArchiveTest, StringLengthPrefixAtEachBoundary)
{
    struct Case {
        size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, Le({0x00})},
        {254, Le({0xFE})},
        {255, Le({0xFF, 0xFF, 0x00})},
        {65533, Le({0xFF, 0xFD, 0xFF})},
        // 0xFFFE as a WORD would read back as the UTF-16 marker.
        {65534, Le({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {65535, Le({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Le({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        if (!text.empty()) text.back() = 'y';
        Bytes bytes = Store([&](CArchive& ar) { ar << CString(text.c_str()) << BYTE{0xEE}; });
        EXPECT_EQ(bytes, Concat({c.prefix, Text(text), Le({0xEE})}));
        Load(bytes, [&](CArchive& ar) {
            CString loaded;
            BYTE after;
            ar >> loaded >> after;
            EXPECT_EQ(std::string(loaded), text);
            EXPECT_EQ(after, 0xEE);
        });
    }
}

TEST_F(ArchiveTest, Utf16StringsAreReadAsUtf8)
{
    // BYTE 0xFF, the marker WORD 0xFFFE, then a length in characters.
    Bytes bytes = Le({0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 0xE9, 0x00, 0x2D, 0x4E});
    Load(bytes, [](CArchive& ar) {
        CString loaded;
        ar >> loaded;
        EXPECT_STREQ(loaded, "a\xC3\xA9\xE4\xB8\xAD");
    });
}

TEST_F(ArchiveTest, CountsAtEachBoundary)
{
    struct Case {
        DWORD count;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, Le({0x00, 0x00})},
        {0xFFFE, Le({0xFE, 0xFF})},
        {0xFFFF, Le({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {0x12345678, Le({0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        Load(c.bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST_F(ArchiveTest, StringArrayIsCountThenStrings)
{
    CStringArray strings;
    strings.Add("ab");
    strings.Add("");
    strings.Add("c");
    Bytes bytes = Store([&](CArchive& ar) { strings.Serialize(ar); });
    EXPECT_EQ(bytes, Le({0x03, 0x00, 0x02, 'a', 'b', 0x00, 0x01, 'c'}));

    CStringArray loaded;
    loaded.Add("stale");
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_STREQ(loaded[0], "ab");
    EXPECT_STREQ(loaded[1], "");
    EXPECT_STREQ(loaded[2], "c");
}

TEST_F(ArchiveTest, ObjectGraphWritesEachClassAndObjectOnce)
{
    // a -> b -> a: the class is new at a, referenced at b; b points back to a.
    CTestNode a, b;
    a.m_value = 1;
    a.m_pNext = &b;
    b.m_value = 2;
    b.m_pNext = &a;
    Bytes bytes = Store([&](CArchive& ar) { ar << &a << static_cast<CObject*>(nullptr); });
    EXPECT_EQ(bytes, Concat({Le({0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}), Text("CTestNode"),  // class, index 1
                             Le({0x01, 0x00, 0x00, 0x00}),                                 // a (index 2)
                             Le({0x01, 0x80}),                                             // class 1 again
                             Le({0x02, 0x00, 0x00, 0x00}),                                 // b (index 3)
                             Le({0x02, 0x00}),                                             // back to a
                             Le({0x00, 0x00})}));                                          // null

    Load(bytes, [](CArchive& ar) {
        CTestNode sentinel;
        CTestNode* pA = nullptr;
        CObject* pNull = &sentinel;
        ar >> pA >> pNull;
        ASSERT_NE(pA, nullptr);
        EXPECT_EQ(pNull, nullptr);
        auto* pB = static_cast<CTestNode*>(pA->m_pNext);
        ASSERT_TRUE(pB->IsKindOf(RUNTIME_CLASS(CTestNode)));
        EXPECT_EQ(pA->m_value, 1);
        EXPECT_EQ(pB->m_value, 2);
        EXPECT_EQ(pB->m_pNext, pA);
        delete pB;
        delete pA;
    });
}

TEST_F(ArchiveTest, VersionableClassReadsAnOlderSchema)
{
    Bytes stored = Concat({Le({0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00}), Text("CTestVersioned")});
    Load(stored, [](CArchive& ar) {
        CTestVersioned* pOb = nullptr;
        ar >> pOb;
        ASSERT_NE(pOb, nullptr);
        EXPECT_EQ(pOb->m_nLoadedSchema, 1u);
        delete pOb;
    });
}

TEST_F(ArchiveTest, MalformedObjectDataThrowsItsCause)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    const Case cases[] = {
        {"unknown class", Concat({Le({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}), Text("CNone")}),
         CArchiveException::badClass},
        {"other schema", Concat({Le({0xFF, 0xFF, 0x07, 0x00, 0x09, 0x00}), Text("CTestNode")}),
         CArchiveException::badSchema},
        {"class index never written", Le({0x05, 0x80}), CArchiveException::badIndex},
        {"object index never written", Le({0x05, 0x00}), CArchiveException::badIndex},
        {"truncated class name", Concat({Le({0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}), Text("CTest")}),
         CArchiveException::endOfFile},
        {"object cut inside its data",
         Concat({Le({0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}), Text("CTestNode"), Le({0x01, 0x00})}),
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFailure(c.bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CTestNode)); }), c.cause);
    }
}

TEST_F(ArchiveTest, TruncatedDataThrowsEndOfFileAtEveryCut)
{
    Bytes whole = Store([](CArchive& ar) {
        ar << DWORD{7} << CString(std::string(300, 's').c_str()) << WORD{9};
    });
    for (size_t cut = 0; cut < whole.size(); cut++) {
        SCOPED_TRACE(cut);
        Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(LoadFailure(part,
                              [](CArchive& ar) {
                                  DWORD dw;
                                  CString s;
                                  WORD w;
                                  ar >> dw >> s >> w;
                              }),
                  CArchiveException::endOfFile);
    }
}

// Each cut of a stored array and list of three objects, the last of which
// is the object read before the collection: the objects the load made are
// deleted (the leak check would report them) and taken out; the earlier
// object and the list's own earlier element are left alone.
TEST_F(ArchiveTest, ObjectCollectionsCutPartWayFreeWhatTheyRead)
{
    CTestNode first, second, earlier;
    CObArray array;
    CObList list;
    for (CObject* pOb : {&first, &second, &earlier}) {
        array.Add(pOb);
        list.AddTail(pOb);
    }
    const size_t earlierSize = Store([&](CArchive& ar) { ar << &earlier; }).size();
    for (CObject* pCollection : {static_cast<CObject*>(&array), static_cast<CObject*>(&list)}) {
        const Bytes whole = Store([&](CArchive& ar) {
            ar << &earlier;
            pCollection->Serialize(ar);
        });
        for (size_t cut = earlierSize; cut < whole.size(); cut++) {
            SCOPED_TRACE(std::string(pCollection->GetRuntimeClass()->m_lpszClassName) + " cut at " +
                         std::to_string(cut));
            CObject* pEarlier = nullptr;
            CObArray loadedArray;
            CObList loadedList;
            CTestNode kept;
            loadedList.AddTail(&kept);
            CObject* pLoaded = pCollection == &array ? static_cast<CObject*>(&loadedArray) : &loadedList;
            Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(LoadFailure(part,
                                  [&](CArchive& ar) {
                                      ar >> pEarlier;
                                      pLoaded->Serialize(ar);
                                  }),
                      CArchiveException::endOfFile);
            EXPECT_EQ(loadedArray.GetSize(), 0);
            ASSERT_EQ(loadedList.GetCount(), 1);
            EXPECT_EQ(loadedList.GetHead(), &kept);
            ASSERT_NE(pEarlier, nullptr);
            EXPECT_TRUE(pEarlier->IsKindOf(RUNTIME_CLASS(CTestNode)));
            delete pEarlier;
        }
    }
}

TEST_F(ArchiveTest, DeclaredSizesTheDataDoesNotHoldEndAtTheData)
{
    // A string of 4 GB and an array of 4 G strings, backed by a few bytes.
    EXPECT_EQ(LoadFailure(Le({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'}),
                          [](CArchive& ar) {
                              CString s;
                              ar >> s;
                          }),
              CArchiveException::endOfFile);
    CStringArray strings;
    EXPECT_EQ(LoadFailure(Le({0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0x01, 'a'}),
                          [&](CArchive& ar) { strings.Serialize(ar); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(strings.GetSize(), 1);  // what was read stays
}

TEST_F(ArchiveTest, ClosingALoadingArchiveLeavesTheFileWhereReadingStopped)
{
    SetHostBytes(Le({1, 0, 0, 0, 2, 0, 0, 0, 3}));
    CFile file(kArchivePath, CFile::modeRead);
    {
        CArchive ar(&file, CArchive::load);
        DWORD first;
        ar >> first;
        EXPECT_EQ(first, 1u);
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST_F(ArchiveTest, StoringBeyondTheBufferWritesEverythingInOrder)
{
    Bytes expected;
    Bytes bytes = Store([&](CArchive& ar) {
        for (DWORD i = 0; i < 3000; i++) {
            ar << i;
            for (int shift = 0; shift < 32; shift += 8) expected.push_back(static_cast<uint8_t>(i >> shift));
        }
    });
    EXPECT_EQ(bytes, expected);
}

}  // namespace
