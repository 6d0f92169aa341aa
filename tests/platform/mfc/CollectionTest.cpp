#include <afx.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

void* Item(intptr_t n) { return reinterpret_cast<void*>(n); }
int Number(void* item) { return static_cast<int>(reinterpret_cast<intptr_t>(item)); }

std::vector<int> Forward(const CPtrList& list)
{
    std::vector<int> values;
    for (POSITION pos = list.GetHeadPosition(); pos;) values.push_back(Number(list.GetNext(pos)));
    return values;
}

std::vector<int> Backward(const CPtrList& list)
{
    std::vector<int> values;
    for (POSITION pos = list.GetTailPosition(); pos;) values.push_back(Number(list.GetPrev(pos)));
    return values;
}

TEST(CollectionTest, PointerListInsertsAndRemovesByPosition)
{
    CPtrList list(10);
    POSITION two = list.AddTail(Item(2));
    list.AddHead(Item(1));
    POSITION four = list.AddTail(Item(4));
    list.InsertBefore(four, Item(3));
    list.InsertAfter(four, Item(5));
    list.InsertBefore(nullptr, Item(0));
    list.InsertAfter(nullptr, Item(6));
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Backward(list), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));

    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(two);
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(Backward(list), (std::vector<int>{5, 4, 3, 1}));
    EXPECT_EQ(list.GetCount(), 4);

    EXPECT_EQ(list.Find(Item(4)), four);
    EXPECT_EQ(list.Find(Item(4), four), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), Item(3));
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.RemoveHead(), Item(1));
    EXPECT_EQ(list.RemoveTail(), Item(5));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CollectionTest, StringMapLooksUpExactKeys)
{
    CMapStringToString map;
    map.SetAt("Volume", "5");
    map.SetAt("Volume ", " 6");
    map["Mute"] = "0";
    map.SetAt("Volume", "7");  // replaces
    CString value = "untouched";
    EXPECT_FALSE(map.Lookup("volume", value));
    EXPECT_STREQ(value, "untouched");
    ASSERT_TRUE(map.Lookup("Volume", value));
    EXPECT_STREQ(value, "7");
    ASSERT_TRUE(map.Lookup("Volume ", value));
    EXPECT_STREQ(value, " 6");
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey("Mute"));
    EXPECT_FALSE(map.RemoveKey("Mute"));

    // Many more keys than buckets: every one is found and visited once.
    std::map<std::string, std::string> expected = {{"Volume", "7"}, {"Volume ", " 6"}};
    for (int i = 0; i < 200; i++) {
        CString key, item;
        key.Format("Key-%d", i);
        item.Format("%d", i * 3);
        map.SetAt(key, item);
        expected[std::string(key)] = std::string(item);
    }
    std::map<std::string, std::string> visited;
    CString key;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(visited.emplace(std::string(key), std::string(value)).second);
    }
    EXPECT_EQ(visited, expected);
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CollectionTest, TemplateMapCreatesMissingEntriesOnIndexing)
{
    struct Range {
        int min = 0;
        int max = 100;
        int def = 0;
    };
    CMap<int, int, Range, const Range&> ranges;
    EXPECT_EQ(ranges[3].max, 100);  // a missing key gains the default
    EXPECT_EQ(ranges.GetCount(), 1);
    ranges[4] = Range{-10, 10, 5};
    Range found;
    ASSERT_TRUE(ranges.Lookup(4, found));
    EXPECT_EQ(found.min, -10);

    CMap<UINT, UINT, CString, LPCTSTR> names;
    names.InitHashTable(17);
    names.SetAt(886, "Taiwan");
    names.SetAt(86, "China");
    CString name;
    EXPECT_TRUE(names.Lookup(86, name));
    EXPECT_STREQ(name, "China");
    EXPECT_FALSE(names.Lookup(1, name));
}

TEST(CollectionTest, ArraysGrowShiftAndCopySafely)
{
    CStringArray strings;
    strings.Add("a");
    // Adding an element of the array itself while it grows.
    for (int i = 0; i < 100; i++) strings.Add(strings[0]);
    EXPECT_EQ(strings.GetSize(), 101);
    EXPECT_STREQ(strings[100], "a");

    strings.RemoveAll();
    strings.Add("b");
    strings.InsertAt(0, "a");
    strings.InsertAt(2, "d");
    strings.InsertAt(2, "c", 2);
    strings.SetAtGrow(6, "g");
    const char* expected[] = {"a", "b", "c", "c", "d", "", "g"};
    ASSERT_EQ(strings.GetSize(), 7);
    for (int i = 0; i < 7; i++) EXPECT_STREQ(strings[i], expected[i]);
    strings.RemoveAt(1, 3);
    EXPECT_EQ(strings.GetSize(), 4);
    EXPECT_STREQ(strings.GetAt(1), "d");

    CDWordArray values;
    values.SetSize(3);
    values[2] = 7;
    CDWordArray copy;
    copy.Copy(values);
    copy.Append(values);
    EXPECT_EQ(copy.GetSize(), 6);
    EXPECT_EQ(copy[5], 7u);
    EXPECT_EQ(copy[0], 0u);

    CTypedPtrArray<CPtrArray, int*> typed;
    int x = 5;
    typed.Add(&x);
    EXPECT_EQ(*typed[0], 5);
    EXPECT_TRUE(typed.IsKindOf(RUNTIME_CLASS(CPtrArray)));
}

}  // namespace
