// The devices' pictures, default names and role texts: which built-in
// picture each kind, video-console model and product id gets, and what
// getDevicePicture draws from the session and the HID table.
#include "app/sidebar/DevicePictures.h"

#include "tests/app/sidebar/ExpectedPictures.h"
#include "tests/session/SessionTestSupport.h"

#include "lumara/link/LumaraDevices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo;
using expected_pictures::pictureName;

// Judges by the first bytes alone. substr cuts short views without failing, so empty or tiny data
// ends as "?". An SVG has to begin with its root element: an XML declaration or a blank in front
// would also give "?".
std::string formatOf(std::string_view data)
{
    if (data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return "PNG";
    if (data.substr(0, 4) == "<svg")
        return "SVG";
    return "?";
}

std::string describe(std::uint32_t kind, int model, std::optional<int> productId)
{
    return "kind " + std::to_string(kind) + " model " + std::to_string(model) + " product "
           + (productId ? std::to_string(*productId) : "none");
}

// Compares addresses, not contents: two combinations share a picture only if their views start at
// the same byte. Mismatches are gathered in one string, so a single run lists them all instead of
// stopping at the first.
TEST(DevicePictureData, EveryKindModelAndProductIdGetsItsPictureAndSharesItExactlyWithItsGroup)
{
    // The two maps check opposite directions. This one catches a name that appears with a second
    // block, the next one a block that appears under a second name; together they tie names and
    // blocks one to one.
    std::map<std::string, const char*> blockOf; // picture name -> its bytes
    std::map<const char*, std::string> nameOf;
    std::string wrong;
    for (std::uint32_t kind = 0; kind <= 40; ++kind)
        for (int model = 0; model <= 2; ++model)
        {
            // No product id is a case of its own, apart from id 0. With ids 0 to 140 that makes
            // 142 entries, tried for each of 41 kinds and 3 models.
            std::vector<std::optional<int>> products { std::nullopt };
            for (int id = 0; id <= 140; ++id)
                products.emplace_back(id);
            for (const auto productId : products)
            {
                const auto data = getDevicePictureData(kind, model, productId);
                const auto name = pictureName(kind, model, productId);
                // An empty expected name means that no picture is due, so the data must be empty
                // too. Such combinations stay out of both maps, or the count at the end would be
                // wrong.
                if (name.empty())
                {
                    if (!data.empty())
                        wrong += "\n" + describe(kind, model, productId) + ": a picture where none is due";
                    continue;
                }
                const auto& picture = expected_pictures::pictures().at(name);
                if (formatOf(data) != picture.format)
                {
                    wrong += "\n" + describe(kind, model, productId) + ": " + formatOf(data) + " for " + name;
                    continue;
                }
                // emplace leaves an existing entry alone and returns it, so known holds the block
                // first seen for this name, which later combinations are measured against.
                const auto [known, added] = blockOf.emplace(name, data.data());
                if (!added && known->second != data.data())
                    wrong += "\n" + describe(kind, model, productId) + ": another block than before for " + name;
                const auto [owner, first] = nameOf.emplace(data.data(), name);
                if (!first && owner->second != name)
                    wrong += "\n" + describe(kind, model, productId) + ": " + name + " shares its block with "
                             + owner->second;
            }
        }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(blockOf.size(), expected_pictures::pictures().size()) << "every picture is reached";
}

TEST(DevicePictureData, ProductIdsOutsideTheTableGetTheDefaultPicture)
{
    // Id 20 serves as the reference for the default. The ids below lie around the edges: 7 and 130
    // must still give the default block, while their neighbours 8 and 129 must not.
    const auto defaultPicture = getDevicePictureData(0, 0, 20);
    for (const int id : { -1, 0, 7, 130, 140, 0xFFFF })
        EXPECT_EQ(getDevicePictureData(0, 0, id).data(), defaultPicture.data()) << id;
    EXPECT_NE(getDevicePictureData(0, 0, 8).data(), defaultPicture.data());
    EXPECT_NE(getDevicePictureData(0, 0, 129).data(), defaultPicture.data());
}

// Drawn into a square, for comparing two drawables.
juce::Image render(const juce::Drawable& drawable, int side = 48)
{
    // The image starts out cleared, so a pixel that nothing is drawn on keeps alpha 0, which
    // paintedPixels relies on. The software type keeps the pixels in plain memory, whatever the
    // platform's own renderer is.
    juce::Image image(juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    drawable.drawWithin(g, { 0.0f, 0.0f, float(side), float(side) }, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// Exact comparison without tolerance, which works because both sides come from render at the same
// size. Different bounds end it before any pixel is read. Two null images have the same empty
// bounds and count as equal.
bool sameImage(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Counts every pixel with some alpha, faint edge pixels included. The tests use it to make sure
// that a drawable is not blank.
int paintedPixels(const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}

class DevicePictureTest : public SessionFixture
{
protected:
    DevicePictureTest() { start(); }

    // Plugs a unit in, lets one tick pass, and then looks up the id by product id and serial
    // number. Serial numbers should therefore differ within a test. The handle is kept so that the
    // test can unplug the unit later.
    int arrive(std::uint16_t productId, const std::string& serial, std::shared_ptr<hidsim::UnitModel> model = nullptr)
    {
        handles.push_back(plug(unitDesc(productId, serial), std::move(model)));
        tick();
        return idOf(productId, serial);
    }

    std::unique_ptr<juce::Drawable> picture(UID uid) { return getDevicePicture(uid, *table, *session); }

    // The drawable the program makes of these bytes, by the same function.
    juce::Image renderedData(std::uint32_t kind, int model, std::optional<int> productId)
    {
        // Needs a combination that has a picture, because the parsed XML is dereferenced straight
        // away. The length is passed along with the pointer, as a view need not end in a zero
        // byte.
        const auto data = getDevicePictureData(kind, model, productId);
        if (formatOf(data) == "PNG")
        {
            juce::DrawableImage d(juce::ImageFileFormat::loadFrom(data.data(), data.size()));
            return render(d);
        }
        auto d = juce::Drawable::createFromSVG(*juce::parseXML(juce::String::fromUTF8(data.data(), int(data.size()))));
        return d != nullptr ? render(*d) : juce::Image();
    }

    std::vector<hidsim::UnitHandle> handles;
};

// The same UID is asked for before and after unplugging, so the null result can only come from the
// lost entry and not from a wrong id.
TEST_F(DevicePictureTest, AUnitOfKind0WhoseHidEntryIsGoneHasNoPicture)
{
    session->suspended.set(true);
    const int id = arrive(P::quillon, "Q-1");
    ASSERT_NE(picture(UID(K::None, id)), nullptr);
    backend.unplug(handles.back());
    tick();
    EXPECT_EQ(picture(UID(K::None, id)), nullptr);
    EXPECT_EQ(picture(UID(K::None, 12345)), nullptr) << "an id the table never had";
}

TEST_F(DevicePictureTest, AUnitWithAProductIdBelow8GetsTheDefaultPicture)
{
    session->suspended.set(true);
    const int id = arrive(P::quillon, "Q-1"); // product id 3
    const auto drawn = picture(UID(K::None, id));
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(dynamic_cast<juce::DrawableComposite*>(drawn.get()), nullptr) << "the default picture is SVG";
    // Product id 130 lies past the other end of the table, so its data is the default picture, and
    // a unit with id 3 must be drawn just like it.
    EXPECT_TRUE(sameImage(render(*drawn), renderedData(0, 0, 130)));
}

TEST_F(DevicePictureTest, PairedTransmittersShowTheirReceiversPicture)
{
    const int id = arrive(P::vesperRx, "VR-1", std::make_shared<hidsim::FirmwareQueryModel>());
    const auto receiver = picture(UID(K::VesperRx, id));
    ASSERT_NE(receiver, nullptr);
    const auto expected = render(*receiver);
    // Two blank images would also be equal, so the receiver's picture must first cover more than
    // 230 of the 2304 pixels.
    EXPECT_GT(paintedPixels(expected), 48 * 48 / 10);
    // Only the kind changes while the id stays the receiver's, so the picture has to be found
    // through the receiver's entry.
    for (const auto kind : { K::PairedTx1, K::PairedTx2 })
    {
        const auto drawn = picture(UID(kind, id));
        ASSERT_NE(drawn, nullptr) << kind;
        EXPECT_TRUE(sameImage(render(*drawn), expected)) << kind;
    }
}

TEST_F(DevicePictureTest, AVideoConsoleIsDrawnByItsRecordsModelAndWithoutARecordAsTheFirstModel)
{
    const auto firstModel = renderedData(K::Lumara, 0, std::nullopt);
    const auto otherModel = renderedData(K::Lumara, 1, std::nullopt);
    // If both models looked alike, the comparisons below would pass whichever one was drawn.
    ASSERT_FALSE(sameImage(firstModel, otherModel));

    // Nothing has been recorded for id 9, so the model falls back to 0.
    const auto unknown = picture(UID(K::Lumara, 9));
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(sameImage(render(*unknown), firstModel));

    LumaraDevices::Record r;
    r.name = "Stage";
    r.serialNumber = "LMR-B";
    r.softwareVersion = "1.2.07.1190";
    r.model = 1;
    session->GetLumaraDevices().SetDevice(2, r);
    session->GetLumaraDevices().deviceFound(2);
    // Makes sure that the session knows the device, so that the picture below is drawn from the
    // record's model 1 and not from the fallback.
    ASSERT_NE(session->FindDevice(UID(K::Lumara, 2)), nullptr);
    const auto second = picture(UID(K::Lumara, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(sameImage(render(*second), otherModel));
}

TEST_F(DevicePictureTest, PngPicturesBecomeImagesAndSvgPicturesDrawables)
{
    struct Case
    {
        std::uint32_t kind;
        bool image;
        int width, height; // of the image
    };
    for (const auto& c : { Case { K::MixaraStudio, true, 55, 49 }, Case { K::ConsoleVolume, true, 63, 49 },
                           Case { K::OrcaGamma, true, 20, 32 }, Case { K::MixaraCompact, false, 0, 0 },
                           Case { K::Sable2, false, 0, 0 } })
    {
        const auto drawn = picture(UID(c.kind, 77)); // no unit needed: the kind has its picture
        ASSERT_NE(drawn, nullptr) << c.kind;
        auto* image = dynamic_cast<juce::DrawableImage*>(drawn.get());
        // Exactly one of the two casts must succeed: a PNG gives a DrawableImage, an SVG a
        // DrawableComposite. The sizes in the table count only for images, hence the zeros for the
        // SVG kinds.
        EXPECT_EQ(image != nullptr, c.image) << c.kind;
        EXPECT_EQ(dynamic_cast<juce::DrawableComposite*>(drawn.get()) != nullptr, !c.image) << c.kind;
        if (image != nullptr)
        {
            EXPECT_EQ(image->getImage().getWidth(), c.width) << c.kind;
            EXPECT_EQ(image->getImage().getHeight(), c.height) << c.kind;
        }
        EXPECT_GT(paintedPixels(render(*drawn)), 48 * 48 / 20) << c.kind;
    }
}

TEST_F(DevicePictureTest, APngPictureIsDecodedOnceAndShared)
{
    session->suspended.set(true);
    const int id = arrive(P::hub, "H-1");
    const auto first = picture(UID(K::Hub, id));
    const auto second = picture(UID(K::Hub, id));
    auto* a = dynamic_cast<juce::DrawableImage*>(first.get());
    auto* b = dynamic_cast<juce::DrawableImage*>(second.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getImage().getWidth(), 1682);
    // Comparing juce::Image objects asks whether they refer to the same pixel data, not whether
    // the pixels match, so a second decoding of the same bytes would fail here. Both drawables are
    // still alive at this point.
    EXPECT_TRUE(a->getImage() == b->getImage()) << "one decoded image, not two";
}

TEST(DeviceKindTexts, RoleTextsOverKindsMinus1To40)
{
    // Kinds in neither set, such as 15 or 32, must give an empty text, and so must -1. The sets do
    // not overlap, so the order of the lookups below does not matter.
    const std::set<int> tx { 6, 8, 11, 12, 14, 20 };
    const std::set<int> rx { 5, 7, 10, 13, 19 };
    for (int kind = -1; kind <= 40; ++kind)
    {
        const juce::String expected = tx.count(kind) ? "TX" : rx.count(kind) ? "RX" : "";
        EXPECT_EQ(getDeviceRoleText(kind), expected) << kind;
    }
}

TEST(DeviceKindTexts, DefaultNamesOverKindsMinus1To40)
{
    // The default applies only when the given name is empty. Kind 5 without a name becomes "Airlet
    // II", kind 9 has no default and stays empty, and a given name is returned unchanged for every
    // kind.
    const std::map<int, juce::String> defaults {
        { 5, "Airlet II" }, { 6, "Airlet II" },    { 7, "Minnow" },       { 8, "Minnow" },  { 10, "Vesper" },
        { 11, "Vesper" },   { 12, "Airlet" },      { 13, "Airlet" },      { 14, "Sedge" },  { 15, "Pipit" },
        { 16, "Pipit" },    { 19, "KELMLink II" }, { 20, "KELMLink II" }, { 32, "Lumara" },
    };
    for (int kind = -1; kind <= 40; ++kind)
    {
        const auto found = defaults.find(kind);
        EXPECT_EQ(getDeviceKindName({}, kind), found != defaults.end() ? found->second : juce::String()) << kind;
        EXPECT_EQ(getDeviceKindName("Desk left", kind), "Desk left") << kind;
        EXPECT_EQ(getDeviceKindName(" ", kind), " ") << "a blank is a name: " << kind;
    }
}

} // namespace
