/*
 * Shows two picture buttons for the meter style, both bound to one property owned by the page. The
 * page's click handlers write the style, and each button listens to the property and compares it
 * with its own type to show itself bright or dimmed. Because the buttons hold a reference to the
 * property and deregister from it on destruction, it has to be built before them and destroyed
 * after them.
 */
#include "ui/console/settings/display/MeteringConfig.h"

#include "common/ThreadChecks.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

namespace {

// 178 x 130 drawings of our own: a row of meters, with dB markers on each
// for the broadcast style and a few unity markers for the default one.
std::unique_ptr<juce::Drawable> makeMeterPicture(bool broadcast)
{
    juce::Path p;
    for (int i = 0; i < 8; ++i)
    {
        const float x = 10.0f + float(i) * 21.0f;
        // Varies the bar heights in a fixed pattern, with offsets 0, 37, 24, 11, 48, 35, 22 and 9.
        // The offset is added to the top and taken from the height, so the bars share a bottom at
        // y 120.
        p.addRectangle(x, 10.0f + float((i * 37) % 50), 8.0f, 110.0f - float((i * 37) % 50));
        // Five ticks, 24 px apart from y 12 to 108, stand 2 px to the right of their bar.
        if (broadcast)
            for (int m = 0; m < 5; ++m)
                p.addRectangle(x + 10.0f, 12.0f + float(m) * 24.0f, 4.0f, 2.0f);
    }
    if (!broadcast)
        p.addRectangle(2.0f, 40.0f, 174.0f, 2.0f);
    p.addRectangle(0.0f, 0.0f, 178.0f, 0.5f); // keeps the drawing's full size
    p.addRectangle(0.0f, 129.5f, 178.0f, 0.5f);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(p);
    d->setFill(juce::Colour(0xFF00ED6D));
    return d;
}

} // namespace

MeteringConfig::MeteringStyleButton::MeteringStyleButton(SyncProperty<MeteringType>& p, MeteringType t)
    : juce::Button({}), property(p), type(t)
{
    setOpaque(false);
    // Paired with RemoveListener in the destructor; the property would otherwise call a dead
    // button.
    property.AddListener(this);
    const bool broadcast = type == MeteringStyles::Broadcast;
    title.setText(TRANS(broadcast ? "Broadcast" : "Default"), juce::dontSendNotification);
    title.setFont(getAppFont(1, 1.0f).withPointHeight(18.0f));
    title.setJustificationType(juce::Justification::centred);
    title.setColour(juce::Label::textColourId, GetUIColour(64));
    title.setEditable(false);
    title.setInterceptsMouseClicks(false, false);
    title.setAccessible(false);
    addAndMakeVisible(title);
    picture = makeMeterPicture(broadcast);
    description = TRANS(broadcast ? "Level meters will include dBFS markers on each channel. Gain reduction meter "
                                    "will be visible for each channel."
                                  : "Level meters will include markers at regular intervals and will indicate unity "
                                    "level.");
    // The title and explanation are joined for screen readers, because the title label is hidden
    // from them and the explanation is merely painted.
    setDescription(title.getText() + TRANS(" metering. ") + description);
    // Brings selection and colours in line with the present value before the first paint.
    OnChanged(property);
}

MeteringConfig::MeteringStyleButton::~MeteringStyleButton()
{
    property.RemoveListener(this);
}

void MeteringConfig::MeteringStyleButton::OnChanged(SyncPropertyBase<MeteringType>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    selected = property.Get() == type;
    // Unselected text is dimmed to 0.4. The description's 0x66 is the same share, 102 of 255, and
    // the picture is drawn at 0.4 too, so change the three together.
    title.setColour(juce::Label::textColourId, GetUIColour(64).withAlpha(selected ? 1.0f : 0.4f));
    descriptionColour = GetUIColour(64).withAlpha(juce::uint8(selected ? 0xFF : 0x66));
    resized();
    repaint();
}

void MeteringConfig::MeteringStyleButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int titleHeight = juce::jmin(h, 30);
    title.setBounds(0, 0, w, titleHeight);
    // The picture takes what the title leaves, up to 130 px. At height 300 it covers 30 to 160 and
    // the description gets the rest; at height 100 it gets 70 and the description none.
    pictureArea = { 0, titleHeight, w, juce::jmax(0, juce::jmin(h - 30, 130)) };
    const int top = pictureArea.getBottom();
    // An odd difference widens the column by a pixel to keep the margins equal: at width 201 it
    // starts at 25, is 151 wide and leaves 25 on the right.
    descriptionArea = { (w - 150) / 2, top, 150 + (w - 150) % 2, juce::jmax(0, h - top) };
}

void MeteringConfig::MeteringStyleButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setFont(getAppFont(0, 1.0f).withPointHeight(14.0f));
    g.setColour(descriptionColour);
    g.drawFittedText(description, descriptionArea, juce::Justification::centredTop, 6, 0.0f);
    if (picture != nullptr)
    {
        const auto size = picture->getDrawableBounds();
        // The target has the drawing's own size, so the picture is centred in its area but not
        // shrunk when the area is lower. The thin edge lines in the path make that size 178 x 130
        // for both styles.
        const auto at = pictureArea.toFloat().withSizeKeepingCentre(size.getWidth(), size.getHeight());
        picture->drawWithin(g, at, juce::RectanglePlacement::centred, selected ? 1.0f : 0.4f);
    }
}

// Members are initialised in the order of their declaration, so metering must stay declared above
// the buttons, which register with it in their constructors.
MeteringConfig::MeteringConfig(SyncMultiClient& client)
    : metering(client, -1, std::vector<juce::Identifier> { SyncIds::GUI }, SyncIds::metering, MeteringStyles::Default),
      broadcastButton(std::make_unique<MeteringStyleButton>(metering, MeteringStyles::Broadcast)),
      defaultButton(std::make_unique<MeteringStyleButton>(metering, MeteringStyles::Default))
{
    // Clicks just write the style; both buttons then hear of the change, so one brightens as the
    // other dims.
    broadcastButton->onClick = [this] { metering.Set(MeteringStyles::Broadcast); };
    defaultButton->onClick = [this] { metering.Set(MeteringStyles::Default); };
    addAndMakeVisible(*broadcastButton);
    addAndMakeVisible(*defaultButton);
    setOpaque(false);
}

MeteringConfig::~MeteringConfig()
{
    // The buttons listen to the property, which goes after them.
    defaultButton.reset();
    broadcastButton.reset();
}

void MeteringConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    // The row starts 81 px down; on a lower page the buttons get no height rather than a negative
    // one.
    const int y = juce::jmin(h, 81);
    // A sixth of the width stays free on either side: at 600 the default style covers 100 to 300
    // and broadcast 300 to 500.
    defaultButton->setBounds(w / 6, y, w / 3, h - y);
    broadcastButton->setBounds(w / 6 + w / 3, y, juce::jmin(w - w / 6 - w / 3, w / 3), h - y);
}
