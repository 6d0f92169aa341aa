/*
 * Builds the tuner model table twice and reads it back, so that rows added again by the second
 * build would show in the count and in the last row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LibraryInfo.h"

namespace {

TEST(TunerModelTable, IsBuiltOnceInInsertionOrder)
{
    BuildTunerModelTable();
    BuildTunerModelTable();
    const auto& table = GetTunerModelTable();
    ASSERT_EQ(60u, table.size());
    EXPECT_EQ(0, table.front().id);
    EXPECT_EQ("MODEL_UNKNOWN", table.front().name);
    EXPECT_EQ(137, table.back().id);
    EXPECT_EQ("XCEIVE3028SIF", table.back().name);

    auto position = [&](int id) {
        return std::find_if(table.begin(), table.end(), [id](const TunerModelRow& row) { return row.id == id; });
    };
    // The rows are not sorted by id: 134 comes before 72.
    EXPECT_LT(position(134), position(72));
    EXPECT_EQ("LGM200T", position(72)->name);
    EXPECT_EQ("PANOSONIC_ENGE4326D", position(100)->name);
    // The ids have gaps, so an id is no index into the table.
    for (int missing : {6, 9, 16, 51, 131}) EXPECT_EQ(table.end(), position(missing)) << missing;
}

}  // namespace
