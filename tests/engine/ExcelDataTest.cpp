/*
 * Tests CExcelData's source and working file names, the deletion of the working copy when the
 * object is destroyed, and the CSaveOption bit set. ScratchDir supplies real files, so the tests
 * can check which ones still exist.
 */
#include "CExcelData.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

TEST(ExcelData, WorkingFileNameFallsBackToTheSource)
{
    CExcelData data;
    data.SetFileName(u"/data/damaged.xls");
    // With no working name set, the working name is the source path.
    EXPECT_EQ(data.GetWorkingFileName(), u"/data/damaged.xls");
    data.SetWorkingFileName(u"/tmp/copy.tmp");
    EXPECT_EQ(data.GetWorkingFileName(), u"/tmp/copy.tmp");
}

TEST(ExcelData, DestructionDeletesOnlyTheStreamCopy)
{
    ScratchDir dir;
    auto source = dir.Write("source.xls", {1, 2, 3});
    auto copy = dir.Write("copy.tmp", {1, 2, 3});
    {
        // At destruction, the working copy is deleted and the source is left in place.
        CExcelData data;
        data.SetFileName(TextFromPath(source));
        data.SetWorkingFileName(TextFromPath(copy));
    }
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_FALSE(std::filesystem::exists(copy));

    {
        CExcelData data; // no working copy: the source stays
        data.SetFileName(TextFromPath(source));
    }
    {
        CExcelData data; // working copy already gone: nothing else is touched
        data.SetFileName(TextFromPath(source));
        data.SetWorkingFileName(TextFromPath(copy));
    }
    {
        CExcelData data; // a working path that names the source is never deleted
        data.SetFileName(TextFromPath(source));
        data.SetWorkingFileName(TextFromPath(source));
    }
    EXPECT_TRUE(std::filesystem::exists(source));
}

TEST(SaveOption, BitsAndDefaults)
{
    CSaveOption fresh;
    EXPECT_EQ(fresh.GetWord(), 0u);

    CExcelData data;
    // A CExcelData starts with all eight bits from 1 to 128 set, unlike a bare CSaveOption, which
    // starts at 0.
    for (uint32_t bit = 1; bit <= 128; bit <<= 1)
        EXPECT_TRUE(data.m_SaveOption.IsSet(bit)) << bit;
    data.m_SaveOption.Clear(2);
    EXPECT_FALSE(data.m_SaveOption.IsSet(2));
    EXPECT_TRUE(data.m_SaveOption.IsSet(1));
    EXPECT_TRUE(data.m_SaveOption.IsSet(4));

    CSaveOption only2;
    only2.Set(2);
    // IsSet is true when any bit of the mask is set: with only bit 2 set, the mask 3 still
    // matches.
    EXPECT_TRUE(only2.IsSet(3));
    only2.Reset();
    EXPECT_FALSE(only2.IsSet(255));
}
