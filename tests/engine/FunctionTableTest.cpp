/*
 * Checks g_FunctionTable by worksheet-function number. Listed entries must carry the given name
 * and argument bounds, and numbers with no function must hold an empty name with bounds 0 and 0.
 * Across all kFunctionTableSize slots, exactly 247 must be named.
 */
#include "FunctionTable.h"

#include <gtest/gtest.h>

#include <string>

TEST(FunctionTable, HoldsTheWorksheetFunctionsByNumber)
{
    struct Case {
        int number;
        std::u16string name;
        int minArgs;
        int maxArgs;
    };
    const Case cases[] = {
        {0, u"COUNT", 0, 30},   {1, u"IF", 2, 3},         {4, u"SUM", 0, 30},
        {18, u"ATAN", 1, 1},    {19, u"PI", 0, 0},        {27, u"ROUND", 2, 2},
        {189, u"DPRODUCT", 3, 3}, {261, u"ERROR.TYPE", 1, 1}, {367, u"VARA", 1, 30},
        {255, u"", 0, 0},       {368, u"", 0, 0},         {511, u"", 0, 0},
    };
    for (const auto& c : cases) {
        const auto& entry = g_FunctionTable[c.number];
        EXPECT_EQ(std::u16string(entry.name), c.name) << c.number;
        EXPECT_EQ(entry.minArgs, c.minArgs) << c.number;
        EXPECT_EQ(entry.maxArgs, c.maxArgs) << c.number;
    }
    int named = 0;
    // A slot counts as named when the first character of its name is non-zero.
    for (size_t i = 0; i < kFunctionTableSize; ++i)
        named += g_FunctionTable[i].name[0] != 0;
    EXPECT_EQ(named, 247);
}
