#include "app/sidebar/DevicePictures.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "session/Session.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <map>
#include <memory>

// The pictures shown as PNG, rendered at build time from our SVG drawings.
#define ORVANE_PNG_PICTURE(symbol) \
    extern const unsigned char symbol[]; \
    extern const std::size_t symbol##Size;
ORVANE_PNG_PICTURE(mixaraStudioPng)
ORVANE_PNG_PICTURE(removableStoragePng)
ORVANE_PNG_PICTURE(sedgeTxPng)
ORVANE_PNG_PICTURE(pipitRxPng)
ORVANE_PNG_PICTURE(pipitTxPng)
ORVANE_PNG_PICTURE(kelmLinkRxPng)
ORVANE_PNG_PICTURE(kelmLinkTxPng)
ORVANE_PNG_PICTURE(orcaAlphaPng)
ORVANE_PNG_PICTURE(quillonPlusPng)
ORVANE_PNG_PICTURE(orcaGammaPng)
ORVANE_PNG_PICTURE(orcaBetaPng)
ORVANE_PNG_PICTURE(quillonMiniPng)
ORVANE_PNG_PICTURE(hubPng)
ORVANE_PNG_PICTURE(pipitCameraRxPng)
#undef ORVANE_PNG_PICTURE

namespace {

struct KindText
{
    int kind;
    const char* role;
    const char* defaultName;
};

// The wireless kinds and the video console; every other kind has neither.
constexpr std::array<KindText, 19> kindTexts { {
    { 5, "RX", "Airlet II" },
    { 6, "TX", "Airlet II" },
    { 7, "RX", "Minnow" },
    { 8, "TX", "Minnow" },
    { 10, "RX", "Vesper" },
    { 11, "TX", "Vesper" },
    { 12, "TX", "Airlet" },
    { 13, "RX", "Airlet" },
    { 14, "TX", "Sedge" },
    { 15, "", "Pipit" },
    { 16, "", "Pipit" },
    { 17, "", "" },
    { 18, "", "" },
    { 19, "RX", "KELMLink II" },
    { 20, "TX", "KELMLink II" },
    { 21, "", "" },
    { 22, "", "" },
    { 23, "", "" },
    { 32, "", "Lumara" },
} };

const KindText* textsOf(int kind)
{
    for (const auto& k : kindTexts)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

std::string_view bytes(const unsigned char* data, std::size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

// The product pictures shown as PNG, each rendered from the SVG text that the
// product table gives this product id, so the whole sharing group follows it.
struct PngOfProduct
{
    int productId;
    const unsigned char* data;
    const std::size_t& size;
};

const std::array<PngOfProduct, 13> pngOfProducts { {
    { 48, mixaraStudioPng, mixaraStudioPngSize },
    { 99, sedgeTxPng, sedgeTxPngSize },
    { 106, pipitRxPng, pipitRxPngSize },
    { 105, pipitTxPng, pipitTxPngSize },
    { 112, kelmLinkRxPng, kelmLinkRxPngSize },
    { 110, kelmLinkTxPng, kelmLinkTxPngSize },
    { 51, orcaAlphaPng, orcaAlphaPngSize },
    { 53, quillonPlusPng, quillonPlusPngSize },
    { 58, orcaGammaPng, orcaGammaPngSize },
    { 62, orcaBetaPng, orcaBetaPngSize },
    { 21, quillonMiniPng, quillonMiniPngSize },
    { 101, hubPng, hubPngSize },
    { 125, pipitCameraRxPng, pipitCameraRxPngSize },
} };

// The picture of a product id: the product table's drawing, as PNG where it
// is shown as one; the default drawing outside the table.
std::string_view productPicture(int productId)
{
    const auto svg = getProductPictureSvg(productId);
    for (const auto& png : pngOfProducts)
        if (getProductPictureSvg(png.productId).data() == svg.data())
            return bytes(png.data, png.size);
    return svg;
}

// Kinds 0, 17, 18, 21 to 23 and from 33 on have no picture of their own and
// are pictured by their unit's product.
bool hasKindPicture(std::uint32_t kind)
{
    return (kind >= BaseSessionInfo::MixaraStudio && kind <= BaseSessionInfo::PipitTx)
           || kind == BaseSessionInfo::CorvidIIRx || kind == BaseSessionInfo::CorvidIITx
           || (kind >= BaseSessionInfo::KarstMini && kind <= BaseSessionInfo::Lumara);
}

// A kind's own picture is that of its first product id in the session's
// product table, but for the removable storage and the video console.
std::string_view kindPicture(std::uint32_t kind, int model)
{
    if (kind == BaseSessionInfo::Lumara)
        return getVideoConsolePictureSvg(model);
    if (kind == BaseSessionInfo::ConsoleVolume)
        return bytes(removableStoragePng, removableStoragePngSize);
    for (int id = firstKindProductId; id <= lastKindProductId; ++id)
        if (deviceKindForProductId(std::uint16_t(id)) == kind)
            return productPicture(id);
    return {};
}

// Each built-in image is decoded, and each drawing parsed, once and then
// shared: tiles are rebuilt at every device event, and the largest picture
// takes milliseconds to decode. Keyed by the block's address, as every block
// is a constant. They go with JUCE's shutdown, before its leak checks run.
class DecodedImages final : public juce::DeletedAtShutdown
{
public:
    ~DecodedImages() override { clearSingletonInstance(); }

    std::map<const char*, juce::Image> images;
    std::map<const char*, std::unique_ptr<juce::Drawable>> drawings;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED(DecodedImages, true)
};

JUCE_IMPLEMENT_SINGLETON(DecodedImages)

juce::Image decodedImage(std::string_view data)
{
    auto* cache = DecodedImages::getInstance();
    if (cache != nullptr)
        if (const auto found = cache->images.find(data.data()); found != cache->images.end())
            return found->second;
    auto image = juce::ImageFileFormat::loadFrom(data.data(), data.size());
    if (cache != nullptr && image.isValid())
        cache->images.emplace(data.data(), image);
    return image;
}

std::unique_ptr<juce::Drawable> drawableOf(std::string_view data)
{
    if (data.empty())
        return nullptr;
    // Only our own built-in blocks come here, never data from a device or a file.
    const auto image = decodedImage(data);
    if (image.isValid())
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage(image);
        return drawable;
    }
    auto* cache = DecodedImages::getInstance();
    if (cache == nullptr)
        return createDrawableFromSvg(data);
    auto& parsed = cache->drawings[data.data()];
    if (parsed == nullptr)
        parsed = createDrawableFromSvg(data);
    return parsed != nullptr ? parsed->createCopy() : nullptr;
}

} // namespace

std::string_view getDevicePictureData(std::uint32_t kind, int model, std::optional<int> productId)
{
    if (hasKindPicture(kind))
        return kindPicture(kind, model);
    if (!productId)
        return {};
    return productPicture(*productId);
}

juce::String getDeviceRoleText(int kind)
{
    const auto* texts = textsOf(kind);
    return texts != nullptr ? juce::String(texts->role) : juce::String();
}

juce::String getDeviceKindName(const juce::String& name, int kind)
{
    const auto* texts = textsOf(kind);
    if (texts == nullptr || name.isNotEmpty())
        return name;
    return texts->defaultName;
}

std::unique_ptr<juce::Drawable> getDevicePicture(BaseSessionInfo::UID uid, HidDevices& hid, Session& session)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto kind = uid.kind();
    if (hasKindPicture(kind))
    {
        // A video console without a record is drawn as the first model.
        int model = 0;
        if (kind == BaseSessionInfo::Lumara)
            if (const auto* record = session.FindDevice(uid))
                model = int(record->info.lumaraModel.get());
        return drawableOf(getDevicePictureData(kind, model, std::nullopt));
    }
    // A paired transmitter's unit is its receiver's HID id: it shows the receiver.
    const auto info = hid.GetDeviceInfo(uid.unit());
    if (!info)
        return nullptr;
    return drawableOf(getDevicePictureData(kind, 0, int(info->productId)));
}
