// The built-in show pictures: one for each number 0 to 35, each drawn
// differently, none outside.
#include "ui/console/kit/images/DeviceImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// The image starts fully transparent, so a pixel the picture never touches keeps alpha 0, which
// the margin check relies on. At scale 1 from the origin, one unit of the picture is one pixel.
juce::Image render(const juce::Drawable& picture)
{
    juce::Image image(juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    picture.drawAt(g, 0.0f, 0.0f, 1.0f);
    return image;
}

// Pixels go in row by row, so pixel (x, y) sits at index y * width + x, and two results are equal
// only if every pixel matches.
std::vector<juce::uint32> pixelsOf(const juce::Image& image)
{
    std::vector<juce::uint32> pixels;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            pixels.push_back(image.getPixelAt(x, y).getARGB());
    return pixels;
}

} // namespace

TEST(ShowPictures, EveryNumberFrom0To35GivesAPictureOf100By100)
{
    for (int number = 0; number < showPictureCount; ++number)
    {
        SCOPED_TRACE(number);
        const auto picture = CreateDeviceImage(number);
        // An assert rather than an expect, because the lines below dereference the pointer.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getDrawableBounds(), juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 100.0f));
        const auto image = render(*picture);
        EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0) << "the margin stays clear";
        EXPECT_EQ(image.getPixelAt(50, 8).getAlpha(), 0xff) << "the tile fills the square";
        const auto pixels = pixelsOf(image);
        // Only pixels of exactly opaque white count, out of 10000. Blended edge pixels are left
        // out, so the symbol needs more than 300 solid ones.
        EXPECT_GT(std::count(pixels.begin(), pixels.end(), juce::Colours::white.getARGB()), 300) << "a white symbol";
    }
}

TEST(ShowPictures, NoTwoNumbersDrawTheSamePicture)
{
    std::vector<std::vector<juce::uint32>> renders;
    for (int number = 0; number < showPictureCount; ++number)
        renders.push_back(pixelsOf(render(*CreateDeviceImage(number))));
    // Starting b at a + 1 compares each pair once and never a picture with itself: 36 pictures
    // make 630 comparisons.
    for (std::size_t a = 0; a < renders.size(); ++a)
        for (std::size_t b = a + 1; b < renders.size(); ++b)
            EXPECT_NE(renders[a], renders[b]) << a << " and " << b;

    // Where asked, the sheet of all pictures for a look by eye.
    if (const char* sheetPath = std::getenv("ORVANE_PICTURE_SHEET"))
    {
        // 12 columns by 3 rows of 110 pixel cells, each holding a 100 pixel picture with 5 pixels
        // around it. Number 13 falls in column 1, row 1, and so starts at (115, 115).
        juce::Image sheet(juce::Image::ARGB, 12 * 110, 3 * 110, true, juce::SoftwareImageType());
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff444548));
        for (int number = 0; number < showPictureCount; ++number)
            CreateDeviceImage(number)->drawAt(g, 5.0f + 110.0f * static_cast<float>(number % 12),
                                              5.0f + 110.0f * static_cast<float>(number / 12), 1.0f);
        juce::File file(juce::String::fromUTF8(sheetPath));
        // FileOutputStream appends to a file that already exists, so without this the new PNG
        // would land behind the old bytes.
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(sheet, out));
    }
}

TEST(ShowPictures, NumbersOutside0To35GiveNone)
{
    // -1 and 36 are the nearest numbers outside the range, and the two extremes show that no size
    // of number wraps back into it.
    for (const int number : { -1, 36, 37, INT_MIN, INT_MAX })
        EXPECT_EQ(CreateDeviceImage(number), nullptr) << number;
}
