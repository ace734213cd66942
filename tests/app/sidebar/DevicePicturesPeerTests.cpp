// Every built-in device picture, written to a file and read back by
// ImageMagick (PNG: format and pixel size) or xmllint (SVG: the root's width,
// height and view box).
#include "app/sidebar/DevicePictures.h"

#include "tests/app/sidebar/ExpectedPictures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Strips only the end of the text, since the tools' output may close with a newline that would
// fail an exact comparison. Blanks at the front or between the fields stay and still count.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// One example of every picture, by its name.
std::map<std::string, std::string_view> everyPicture()
{
    std::map<std::string, std::string_view> found;
    // Many combinations share one name, and emplace keeps the first view found for it, so each
    // picture is written and read once. The views point at the built-in bytes and nothing is
    // copied here.
    for (std::uint32_t kind = 0; kind <= 40; ++kind)
        for (int model = 0; model <= 2; ++model)
            for (int id = 0; id <= 140; ++id)
            {
                const auto name = expected_pictures::pictureName(kind, model, id);
                if (!name.empty())
                    found.emplace(name, getDevicePictureData(kind, model, id));
            }
    return found;
}

TEST(DevicePicturePeer, EveryPictureHasItsFormatAndSizeAsImageMagickAndXmllintReadThem)
{
    testing_support::TempFolder folder;
    const auto pictures = everyPicture();
    // Equal counts show that the loops reached every expected picture; with fewer, the rest would
    // go unchecked unnoticed.
    ASSERT_EQ(pictures.size(), expected_pictures::pictures().size());
    int n = 0;
    for (const auto& [name, data] : pictures)
    {
        // The files are only numbered, so the trace is what tells which picture failed.
        SCOPED_TRACE(name);
        const auto& expected = expected_pictures::pictures().at(name);
        const auto w = std::to_string(expected.width);
        const auto h = std::to_string(expected.height);
        const auto path = folder.file("picture" + std::to_string(n++));
        testing_support::writeWhole(path, std::string(data));
        if (expected.format == "PNG")
        {
            const auto run = testing_support::runCapturing({ "/usr/bin/identify", "-format", "%m %w %h", path });
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(trimmed(run.output), "PNG " + w + " " + h);
        }
        else
        {
            const auto run = testing_support::runCapturing(
                { "/usr/bin/xmllint", "--xpath",
                  "concat(local-name(/*), ' ', /*/@width, ' ', /*/@height, ' ', /*/@viewBox)", path });
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(trimmed(run.output), "svg " + w + " " + h + " 0 0 " + w + " " + h);
        }
    }
}

} // namespace
