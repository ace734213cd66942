// The join address's QR code: the SVG against the library's own writer, the
// drawable and the SVG read back by zbarimg, and texts that fit no code.
#include "ui/console/calling/hosting/QrCodeImage.h"

#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>
#include <qrcodegen.hpp>

#include <optional>
#include <regex>

namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

// The library's own writer is declared only under QRCODEGEN_COMPAT, which
// this file's build defines.
TEST(QrCodeSvg, IsByteIdenticalToTheLibrarysOwnWriter)
{
    // Each case picks a text for its segment mode and a version for its size, so the two writers
    // are compared on small and large codes.
    struct Case
    {
        const char* what;
        std::string text;
        // Both the lowest version the encoder may use and the one expected. The text must fit it,
        // or the encoder moves up and the version check fails.
        int minVersion;
    };
    // Digits alone give the numeric mode, capitals with digits and : / . the alphanumeric one, and
    // small letters the byte mode. The last two texts would fit smaller codes and are lifted to
    // versions 10 and 40 by minVersion.
    const Case cases[] = {
        { "numeric v1", "0123456789", 1 },
        { "alphanumeric v2", "HTTPS://PORTAL.EXAMPLE/ZX9K2A", 2 },
        { "byte v1", "https://a/", 1 },
        { "byte v10", "https://portal.example/ZX9K2A", 10 },
        { "byte v40", std::string(1500, 'q'), 40 },
    };
    for (const auto& c : cases)
    {
        const auto segments = QrSegment::makeSegments(c.text.c_str());
        // Both writers get this one code object, so the encoder's choice of mask or error
        // correction cannot cause a difference.
        const auto code = QrCode::encodeSegments(segments, QrCode::Ecc::MEDIUM, c.minVersion, 40);
        EXPECT_EQ(c.minVersion, code.getVersion()) << c.what;
        // The argument 1 is the border in modules, the same border MakeQrCodeSvg must write.
        EXPECT_EQ(code.toSvgString(1), MakeQrCodeSvg(code).toStdString()) << c.what;
    }
}

TEST(QrCodeSvg, TwentyFiveModulesGiveTheirViewBoxAndOneBlankBeforeEverySquare)
{
    const auto code = QrCode::encodeText("https://portal.example/", QrCode::Ecc::MEDIUM);
    // The 23 bytes need version 2, which is 17 + 4 * 2 = 25 modules wide. The view box below, 25 +
    // 2 * 1 = 27, depends on it, hence the ASSERT.
    ASSERT_EQ(25, code.getSize());
    const auto svg = MakeQrCodeSvg(code);
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 27 27\""));
    const auto path = svg.fromFirstOccurrenceOf("<path d=\"", false, false).upToFirstOccurrenceOf("\"", false, false);
    // The top left module belongs to a finder pattern and is dark in every QR code. The one-module
    // border moves it from 0,0 to 1,1.
    EXPECT_TRUE(path.startsWith("M1,1h1v1h-1z"));
    int dark = 0;
    for (int y = 0; y < code.getSize(); ++y)
        for (int x = 0; x < code.getSize(); ++x)
            dark += code.getModule(x, y) ? 1 : 0;
    // One token for each dark module: equal counts mean that no square is missing, doubled or
    // merged with its neighbour.
    juce::StringArray squares;
    squares.addTokens(path, " ", {});
    EXPECT_EQ(dark, squares.size());
    EXPECT_FALSE(path.contains("  ") || path.startsWith(" ") || path.endsWith(" "));
    // regex_match has to cover the whole token, so anything besides a single unit square fails.
    const std::regex square("M[0-9]+,[0-9]+h1v1h-1z");
    for (const auto& s : squares)
        EXPECT_TRUE(std::regex_match(s.toStdString(), square)) << s;
}

// An empty string stands for a missing tool, which the caller turns into a skip.
juce::String zbarimg()
{
    const auto tool = juce::File("/usr/bin/zbarimg");
    return tool.existsAsFile() ? tool.getFullPathName() : juce::String();
}

// What zbarimg reads from an image file; nullopt when it reads nothing.
std::optional<std::string> decoded(const juce::File& image)
{
    // With --raw the tool prints the bare text without the symbol's type in front, so the result
    // can be compared directly once the line end is off.
    auto out = testing_support::outputOf(
        { zbarimg().toStdString(), "--raw", "-q", image.getFullPathName().toStdString() });
    if (out && !out->empty() && out->back() == '\n')
        out->pop_back();
    return out;
}

// The drawable at 8 px a module inside a 4-module white margin.
juce::Image rendered(juce::Drawable& drawable, int modules)
{
    // For 25 modules the side is (25 + 8) * 8 = 264 px.
    const int module = 8, side = (modules + 8) * module;
    juce::Image image(juce::Image::RGB, side, side, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white);
    // The SVG's own border is one module: the other three are the margin.
    const auto inner = juce::Rectangle<float>(3.0f * module, 3.0f * module, float((modules + 2) * module),
                                              float((modules + 2) * module));
    // For 25 modules inner is 27 * 8 = 216 px wide and starts at 24, so a drawing 27 units wide
    // lands at exactly 8 px a unit.
    drawable.drawWithin(g, inner, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

TEST(QrCodeDrawable, DrawsEveryModuleDarkExactlyWhereTheCodeHasOne)
{
    const juce::String text = "https://portal.example/ZX9K2A";
    // Encoded here separately from MakeQrDrawable, so the comparison also holds the drawable to
    // the same version and mask.
    const auto code = QrCode::encodeText(text.toRawUTF8(), QrCode::Ecc::MEDIUM);
    auto drawable = MakeQrDrawable(text);
    ASSERT_NE(nullptr, drawable);
    const auto image = rendered(*drawable, code.getSize());
    testing_support::keepScreenshot(image, "qr-drawable.png");
    int wrong = 0;
    // Module centres, and the margin's ring of four modules, all white.
    for (int y = -4; y < code.getSize() + 4; ++y)
        for (int x = -4; x < code.getSize() + 4; ++x)
        {
            // Samples the middle of each 8 px module, away from blurred edges: x = -4 reads pixel
            // 4, x = 0 reads pixel 36.
            const auto pixel = image.getPixelAt((x + 4) * 8 + 4, (y + 4) * 8 + 4);
            const bool dark = pixel.getBrightness() < 0.5f;
            // getModule answers false outside the code, so the same comparison demands white in
            // the margin.
            wrong += dark != code.getModule(x, y) ? 1 : 0;
        }
    EXPECT_EQ(0, wrong);
}

TEST(QrCodeDrawable, DrawableAndSvgBothDecodeToTheJoinAddress)
{
    if (zbarimg().isEmpty())
        GTEST_SKIP() << "zbarimg is not installed (zbar-tools)";
    testing_support::TempFolder temp;
    const juce::File folder(temp.path());
    // The two texts need codes of 29 and 25 modules, which also gives their screenshots different
    // names.
    for (const juce::String text : { "https://portal.example/ZX9K2A", "https://portal.example/" })
    {
        const auto code = QrCode::encodeText(text.toRawUTF8(), QrCode::Ecc::MEDIUM);
        auto drawable = MakeQrDrawable(text);
        ASSERT_NE(nullptr, drawable) << text;
        const auto image = rendered(*drawable, code.getSize());
        const auto png = folder.getChildFile("drawable.png");
        {
            // FileOutputStream appends to an existing file, so the second text's picture would
            // land behind the first. The block closes the stream before zbarimg opens the file.
            png.deleteFile();
            juce::FileOutputStream out(png);
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        }
        testing_support::keepScreenshot(image, "qr-" + juce::String(code.getSize()) + ".png");
        EXPECT_EQ(text.toStdString(), decoded(png).value_or("(nothing)")) << "drawable";

        const auto svg = folder.getChildFile("code.svg");
        ASSERT_TRUE(svg.replaceWithText(MakeQrCodeSvg(code)));
        const auto fromSvg = folder.getChildFile("svg.png");
        // The width counts the SVG's border: (25 + 2) * 8 = 216 px, again 8 px a module. Any
        // result other than 0 ends the test.
        ASSERT_EQ(std::optional<int>(0),
                  testing_support::runToEnd({ "/usr/bin/rsvg-convert", "-w", std::to_string((code.getSize() + 2) * 8),
                                              "-b", "white", "-o", fromSvg.getFullPathName().toStdString(),
                                              svg.getFullPathName().toStdString() }));
        // rsvg-convert keeps the SVG's one-module border: pad it to four.
        const auto svgImage = juce::ImageFileFormat::loadFrom(fromSvg);
        ASSERT_TRUE(svgImage.isValid());
        juce::Image padded(juce::Image::RGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g(padded);
            g.fillAll(juce::Colours::white);
            // 24 px are three modules, which with the SVG's own one make the margin of four that
            // rendered() gives.
            g.drawImageAt(svgImage, 24, 24);
        }
        const auto paddedPng = folder.getChildFile("svg-padded.png");
        {
            paddedPng.deleteFile();
            juce::FileOutputStream out(paddedPng);
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(padded, out));
        }
        EXPECT_EQ(text.toStdString(), decoded(paddedPng).value_or("(nothing)")) << "svg";
    }
}

TEST(QrCodeDrawable, TextTooLongForAnyCodeGivesNoDrawable)
{
    // 3000 bytes are more than the largest QR code holds at any error correction level. The
    // encoder's refusal must come out as a null pointer, not as an exception.
    EXPECT_EQ(nullptr, MakeQrDrawable(juce::String::repeatedString("x", 3000)));
    // The counterpart: a short text does give a drawable, so the null above comes from the length.
    EXPECT_NE(nullptr, MakeQrDrawable("https://portal.example/"));
}

} // namespace
