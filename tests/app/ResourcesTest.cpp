#include "AppTestSupport.h"
#include "ResourceArt.h"
#include "ResourceDialogs.h"
#include "ResourceIds.h"
#include "ResourceStrings.h"

#include <string>

namespace {

class Resources : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

struct BitmapCase {
    int id;
    int width;
    int height;
};

TEST_F(Resources, PicturesHaveTheirLaidOutSizes)
{
    const BitmapCase cases[] = {{141, 847, 504}, {199, 348, 367}, {200, 398, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QImage image = res::LoadBitmap(c.id);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_EQ(image.depth(), 24);
    }
    EXPECT_TRUE(res::LoadBitmap(142).isNull());
}

TEST_F(Resources, DialogsAreAsLargeAsTheirPictures)
{
    EXPECT_EQ(res::DluToPixels(res::kConfirmDialog).size(), res::LoadBitmap(200).size());
    EXPECT_EQ(res::DluToPixels(res::kAboutDialog).size(), res::LoadBitmap(199).size());
}

TEST_F(Resources, ToolBarIconsAre32Square)
{
    for (int id : {192, 194, 195, 196, 197}) {
        SCOPED_TRACE(id);
        const QIcon icon = res::LoadIcon(id);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
    }
    EXPECT_TRUE(res::LoadIcon(193).isNull());
}

struct PromptCase {
    int id;
    const char* prompt;
    const char* tooltip;
};

TEST_F(Resources, CommandPromptsSplitIntoPromptAndTooltip)
{
    const PromptCase cases[] = {
        {32781, "Save file", "Save file"},
        {32782, "Option", "Option"},
        {32784, "Help", "Help"},
        {32797, "Single file selection", "Single-file"},
        {32798, "Multi file selection", "Multi-file"},
        {32804, "Preview the repaired file", "Preview the repaired file"},
        {35001, "Customize application appearance, toolbars, and menus", "&Customize..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(std::string(res::PromptOf(c.id)), c.prompt);
        EXPECT_EQ(std::string(res::TooltipOf(c.id)), c.tooltip);
    }
}

TEST_F(Resources, StringTableTexts)
{
    const std::pair<int, const char*> cases[] = {
        {57344, "Sarvik Recovery for Excel"},
        {128, "TQExcel\n\nTQExce\n\n\nTQExcel.Document\nTQExce Document"},
        {61485, "File name under process"},
        {61463, "Click here to go to select file view"},
        {61464, "Click here to see the preview of the repaired file"},
        {61465, "Click here to save the recovered data in the file"},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(std::string(res::LoadString(id)), text) << id;
    EXPECT_TRUE(res::LoadString(1).empty());
}

} // namespace
