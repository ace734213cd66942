// The built-in product, video console and wizard pictures: which product
// shows which picture, each root's size as xmllint reads it, and that JUCE
// draws every one of them.
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/reset/WizardPictures.h"

#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The products that show one picture together; every id not listed shows
// the default picture.
const std::vector<std::vector<int>> pictureGroups = {
    { 8, 9 },
    { 10, 11 },
    { 21, 22 },
    { 26, 27 },
    { 28 },
    { 30, 41, 45 },
    { 31, 42, 46 },
    { 35 },
    { 48, 55, 114, 120 },
    { 51, 52 },
    { 53, 54 },
    { 56, 85 },
    { 58, 59 },
    { 62, 63 },
    { 68 },
    { 70 },
    { 74, 75 },
    { 76, 77, 84 },
    { 79, 80, 115, 121 },
    { 86 },
    { 88 },
    { 90, 122 },
    { 95 },
    { 97 },
    { 99 },
    { 101, 103 },
    { 105 },
    { 106 },
    { 110 },
    { 112 },
    { 125, 129 },
};

// Negative, so it can't equal an index into the list of groups.
constexpr int defaultGroup = -1;

// Searches the groups in order and returns the index of the one holding the id: 9 gives 0, 11
// gives 1. Ids in no group, such as 20, all give -1, so two of them count as being in the same
// group and are expected to share a picture.
int groupOf(int productId)
{
    for (std::size_t g = 0; g < pictureGroups.size(); ++g)
        for (const int id : pictureGroups[g])
            if (id == productId)
                return static_cast<int>(g);
    return defaultGroup;
}

// Pairs a picture's text with the size expected of it. The name goes into test traces and onto the
// sheet's labels.
struct SizedPicture
{
    std::string name;
    // A view that copies nothing, so the text behind it must outlive this struct.
    std::string_view svg;
    int width;
    int height;
};

// Every built-in picture with the size of its root (and view box).
std::vector<SizedPicture> everyPicture()
{
    // Keeps the id in the name, so a failing trace shows which picture it was.
    const auto product = [](int id, int width, int height) {
        return SizedPicture { "product " + std::to_string(id), getProductPictureSvg(id), width, height };
    };
    // Id 0 stands for the default picture, and each group is represented by its first id. A new
    // group needs a row here as well, or its picture is never parsed or drawn by these tests.
    return {
        product(0, 202, 201),
        product(8, 377, 1581),
        product(10, 1206, 375),
        product(21, 92, 92),
        product(26, 49, 364),
        product(28, 47, 251),
        product(30, 82, 85),
        product(31, 82, 85),
        product(35, 557, 554),
        product(48, 55, 49),
        product(51, 300, 300),
        product(53, 1000, 1000),
        product(56, 49, 40),
        product(58, 20, 32),
        product(62, 300, 300),
        product(68, 592, 610),
        product(70, 591, 610),
        product(74, 356, 535),
        product(76, 169, 627),
        product(79, 610, 634),
        product(86, 591, 613),
        product(88, 591, 609),
        product(90, 68, 51),
        product(95, 311, 317),
        product(97, 311, 317),
        product(99, 500, 520),
        product(101, 1682, 1682),
        product(105, 388, 740),
        product(106, 116, 528),
        product(110, 280, 341),
        product(112, 306, 323),
        product(125, 250, 250),
        { "video console model 0", getVideoConsolePictureSvg(0), 2343, 1005 },
        { "video console model 1", getVideoConsolePictureSvg(1), 1997, 1004 },
        { "video console model 3", getVideoConsolePictureSvg(3), 1997, 1004 },
        { "unplug step", getUnplugPictureSvg(), 35, 183 },
        { "connect step", getConnectPictureSvg(), 73, 17 },
    };
}

// Drawn to fit a square of side pixels, proportions kept.
juce::Image render(const SizedPicture& picture, int side)
{
    // Cleared to transparent, so a pixel with any alpha afterwards was drawn by the picture.
    juce::Image image(juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    // Text that doesn't parse leaves the image blank.
    if (auto drawable = createDrawableFromSvg(picture.svg))
    {
        juce::Graphics g(image);
        // The scale comes from the drawable's own bounds, not from the width and height in the
        // struct.
        drawable->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side)),
                             juce::RectanglePlacement::centred, 1.0f);
    }
    return image;
}

} // namespace

TEST(ProductPictureTable, ProductIdsFrom0To140ShareAPictureExactlyWithinTheirGroup)
{
    // Mismatches are gathered into one string so that a single run reports them all: " 8!=9" means
    // two ids that should share a picture don't, " 8=20" that two share one they shouldn't.
    std::string wrong;
    for (int a = 0; a <= 140; ++a)
        for (int b = a + 1; b <= 140; ++b)
        {
            // Compares addresses, not text: two separate copies of the same picture don't count as
            // shared.
            const bool shared = getProductPictureSvg(a).data() == getProductPictureSvg(b).data();
            if (shared != (groupOf(a) == groupOf(b)))
                wrong += " " + std::to_string(a) + (shared ? "=" : "!=") + std::to_string(b);
        }
    EXPECT_EQ(wrong, "");
}

TEST(ProductPictureTable, HoldsTheEntriesOfIds8To129AndTheDefaultOutside)
{
    // 129 - 8 + 1 = 122 entries, with id 8 at index 0. It is an assertion because the loop below
    // indexes up to 121 unchecked.
    ASSERT_EQ(productPictureTable.size(), 122u);
    for (int id = 8; id <= 129; ++id)
        EXPECT_EQ(productPictureTable[static_cast<std::size_t>(id - 8)].data(), getProductPictureSvg(id).data()) << id;

    const auto defaultPicture = getProductPictureSvg(0).data();
    EXPECT_EQ(productPictureTable[12].data(), defaultPicture) << "product id 20 has no picture of its own";
    // 7 and 130 lie just outside the table. INT_MIN is there because subtracting 8 from it before
    // checking the range would overflow.
    for (const int id : { INT_MIN, -1, 7, 130, 0xFFFF, INT_MAX })
        EXPECT_EQ(getProductPictureSvg(id).data(), defaultPicture) << id;
}

TEST(ProductPicturePeer, EachRootHasItsSizeAndViewBoxAsXmllintReadsThem)
{
    for (const auto& picture : everyPicture())
    {
        SCOPED_TRACE(picture.name);
        const auto run = testing_support::runCapturing(
            { "/usr/bin/xmllint", "--xpath",
              "concat(local-name(/*), ' ', /*/@width, ' ', /*/@height, ' ', /*/@viewBox)", "-" },
            std::string(picture.svg));
        ASSERT_EQ(run.status, 0) << run.output;
        const auto w = std::to_string(picture.width);
        const auto h = std::to_string(picture.height);
        // Strips the trailing newline. For output that is empty or only newlines the search gives
        // npos, and npos + 1 wraps to 0, so the result is an empty string, not an exception. The
        // default picture should read "svg 202 201 0 0 202 201".
        EXPECT_EQ(run.output.substr(0, run.output.find_last_not_of('\n') + 1),
                  "svg " + w + " " + h + " 0 0 " + w + " " + h);
    }
}

TEST(ProductPicture, EachParsesWithJuceAndDrawsInsideItsViewBox)
{
    for (const auto& picture : everyPicture())
    {
        SCOPED_TRACE(picture.name);
        const auto drawable = createDrawableFromSvg(picture.svg);
        ASSERT_NE(drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        // Checked separately because an empty rectangle could still pass the containment test
        // below.
        EXPECT_FALSE(bounds.isEmpty());
        // One unit of slack on each side tolerates outlines that reach slightly past the view box.
        EXPECT_TRUE(
            juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height))
                .expanded(1.0f)
                .contains(bounds))
            << bounds.toString();

        const auto image = render(picture, 64);
        int drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                drawn += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        // The limit is 4096 / 20 = 204 pixels. It has to stay low for narrow pictures: one of 49
        // by 364 is under 9 pixels wide when fitted to a height of 64, so it covers about 550 at
        // best.
        EXPECT_GT(drawn, 64 * 64 / 20) << "at least a twentieth of the fitted square";
    }

    // Where asked, the sheet of all pictures on the wizard's picture box
    // colour for a look by eye.
    if (const char* sheetPath = std::getenv("ORVANE_PICTURE_SHEET"))
    {
        const auto pictures = everyPicture();
        constexpr int cell = 170;
        constexpr int columns = 8;
        // Rounds up so a partly filled last row gets its space: 37 pictures make (37 + 7) / 8 = 5
        // rows.
        const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
        juce::Image sheet(juce::Image::ARGB, columns * cell, rows * cell, true, juce::SoftwareImageType());
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff444548));
        for (int i = 0; i < static_cast<int>(pictures.size()); ++i)
        {
            const int x = (i % columns) * cell;
            const int y = (i / columns) * cell;
            // With an even number of columns this makes whole columns white, so neighbouring
            // pictures are seen on dark and on light.
            if (i % 2 == 1)
            {
                g.setColour(juce::Colours::white);
                g.fillRect(x, y, cell, cell);
            }
            // The picture is 140 wide, which leaves 15 on either side, and it ends at 145, above
            // the label that starts at 148.
            g.drawImageAt(render(pictures[static_cast<std::size_t>(i)], cell - 30), x + 15, y + 5);
            g.setColour(juce::Colours::orange);
            g.setFont(12.0f);
            g.drawText(pictures[static_cast<std::size_t>(i)].name, x, y + cell - 22, cell, 18,
                       juce::Justification::centred);
        }
        juce::File file(juce::String::fromUTF8(sheetPath));
        // FileOutputStream appends to an existing file, so an old sheet would otherwise stay in
        // front of the new one.
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(sheet, out));
    }
}

TEST(SvgDrawable, TextThatIsNotWholeSvgGivesNoDrawable)
{
    // In turn: nothing, text that isn't XML, well-formed XML with another root, and an svg element
    // that is never closed.
    for (const char* text : { "", "not xml", "<html><body/></html>",
                              "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/>" })
        EXPECT_EQ(createDrawableFromSvg(text), nullptr) << text;
}
