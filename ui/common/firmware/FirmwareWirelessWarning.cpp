/*
 * A two-page panel driven by two properties: mode picks the page and shown the visibility. The
 * handlers connected in the constructor turn changes of either into visible buttons and a repaint.
 * A click sets one of the properties or raises proceedRequested, and paint reads mode to draw the
 * matching text under a shared header picture.
 */
#include "ui/common/firmware/FirmwareWirelessWarning.h"

#include "ui/common/AppFont.h"
#include "ui/common/firmware/FirmwareWindowLookAndFeel.h"
#include "ui/common/SvgDrawable.h"

#include <algorithm>

namespace {

// A receiver between two transmitters on a light band (446 x 129).
constexpr const char* headerSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"446\" height=\"129\" viewBox=\"0 0 446 129\">"
    "<rect x=\"0\" y=\"0\" width=\"446\" height=\"129\" fill=\"#D6D6D6\"/>"
    "<rect x=\"183\" y=\"34\" width=\"80\" height=\"60\" rx=\"8\" fill=\"#000000\"/>"
    "<rect x=\"88\" y=\"44\" width=\"40\" height=\"44\" rx=\"6\" fill=\"#000000\"/>"
    "<rect x=\"318\" y=\"44\" width=\"40\" height=\"44\" rx=\"6\" fill=\"#000000\"/>"
    "<path d=\"M140 52 Q155 66 140 80 M150 46 Q170 66 150 86\" fill=\"none\" stroke=\"#000000\" stroke-width=\"4\"/>"
    "<path d=\"M306 52 Q291 66 306 80 M296 46 Q276 66 296 86\" fill=\"none\" stroke=\"#000000\" stroke-width=\"4\"/>"
    "</svg>";

constexpr const char* warningSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"59\" height=\"52\" viewBox=\"0 0 59 52\">"
    "<path d=\"M29.5 0 L59 52 L0 52 Z\" fill=\"#FFB800\"/>"
    "<rect x=\"27\" y=\"16\" width=\"5\" height=\"20\" fill=\"#000000\"/>"
    "<rect x=\"27\" y=\"40\" width=\"5\" height=\"5\" fill=\"#000000\"/></svg>";

// The height of 1.0 given to getAppFont is a placeholder; withPointHeight replaces it with the
// size in points.
juce::Font pointFont(bool bold, float points)
{
    return getAppFont(bold ? 1 : 0, 1.0f).withPointHeight(points);
}

} // namespace

FirmwareWirelessWarning::FirmwareWirelessWarning()
    : headerPicture(createDrawableFromSvg(headerSvg)), warningIcon(createDrawableFromSvg(warningSvg))
{
    const struct
    {
        juce::TextButton* button;
        juce::uint32 text, face;
    } colours[] = {
        { &readyButton, 0xFFFFFFFF, firmware_colours::blue },
        { &missingButton, 0xFFFFFFFF, firmware_colours::darkGrey },
        { &goBackButton, 0xFF000000, firmware_colours::darkGrey },
        { &continueButton, 0xFFFFFFFF, firmware_colours::red },
    };
    for (const auto& c : colours)
    {
        c.button->setColour(juce::TextButton::textColourOnId, juce::Colour(c.text));
        c.button->setColour(juce::TextButton::buttonColourId, juce::Colour(c.face));
        c.button->addListener(this);
        // Added hidden; OnModeChanged decides which two of the four are seen.
        addChildComponent(*c.button);
    }
    // links is the last member, so these connections are dropped before the properties and buttons
    // that their handlers use.
    links.emplace_back(mode.changed.connect([this](ModeType m) { OnModeChanged(m); }));
    links.emplace_back(shown.changed.connect([this](bool s) { OnShownChanged(s); }));
    // Run once by hand: mode held its first value before the handler was connected, and the
    // buttons are still hidden.
    OnModeChanged(mode.get());
}

FirmwareWirelessWarning::~FirmwareWirelessWarning() = default;

void FirmwareWirelessWarning::OnModeChanged(ModeType value)
{
    // Each page has its own pair of buttons, and the pairs share the same two places, so both must
    // never be visible together.
    readyButton.setVisible(value == Ready);
    missingButton.setVisible(value == Ready);
    goBackButton.setVisible(value == Missing);
    continueButton.setVisible(value == Missing);
    // The page's text is painted, not a child component, so changing the buttons alone would leave
    // the old page's words.
    repaint();
}

void FirmwareWirelessWarning::OnShownChanged(bool value)
{
    // Always opens on the first page.
    if (value)
        mode.set(Ready);
    // Shown after the mode is set, so the second page left from last time does not appear first.
    setVisible(value);
}

void FirmwareWirelessWarning::buttonClicked(juce::Button* button)
{
    // Both ways of going on raise the same signal and leave shown and mode as they are; hiding the
    // panel is up to whoever handles it.
    if (button == &readyButton || button == &continueButton)
        proceedRequested();
    else if (button == &missingButton)
        mode.set(Missing);
    else if (button == &goBackButton)
        shown.set(false);
}

void FirmwareWirelessWarning::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Rows are measured from the bottom: the lower one leaves 16 pixels under it (55 - 39), and
    // the upper one ends 61 above the bottom, a gap of 6 between them.
    const juce::Rectangle<int> lower(39, h - 55, w - 78, 39);
    const juce::Rectangle<int> upper(39, h - 100, w - 78, 39);
    missingButton.setBounds(lower);
    goBackButton.setBounds(lower);
    readyButton.setBounds(upper);
    continueButton.setBounds(upper);
}

void FirmwareWirelessWarning::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(juce::Colour(firmware_colours::grey));
    const int band = std::min(127, h);
    if (headerPicture != nullptr)
        headerPicture->drawWithin(g, juce::Rectangle<int>(0, 0, w, band).toFloat(), juce::RectanglePlacement::centred,
                                  1.0f);
    g.setColour(juce::Colours::black);
    if (mode.get() == Ready)
    {
        const struct
        {
            const char* text;
            bool bold;
        } lines[] = {
            { "All Kelm wireless devices will need to be on the latest firmware versions to work correctly together.",
              false },
            { "For Pipit make sure your 2 mics (TXs) are out of the case and connected to the receiver (RX).", true },
            { "For all other devices, you may connect them all now, or update them all individually.", false },
        };
        // The y given to drawMultiLineText is a baseline, hence the added 15. With a band of 127
        // the baselines of the three paragraphs start at 167, 214 and 261; a line that wraps runs
        // down into its own 47 pixels.
        int top = band + 25;
        for (const auto& line : lines)
        {
            g.setFont(pointFont(line.bold, 14.0f));
            g.drawMultiLineText(line.text, (w - 400) / 2, top + 15, 400, juce::Justification::centred, 0.0f);
            top += 32 + 15;
        }
    }
    else if (mode.get() == Missing)
    {
        if (warningIcon != nullptr)
            warningIcon->drawWithin(g, juce::Rectangle<float>(39.0f, float(band + 34), 57.0f, 50.0f),
                                    juce::RectanglePlacement::centred, 1.0f);
        // The text starts at 127, right of the icon. Its width of w - 166 leaves the same margin
        // of 39 at the right edge (127 + 39), and is held at 0 when the panel is narrower than
        // that.
        const int column = 39 + 57 + 31;
        const int columnWidth = std::max(0, w - 166);
        g.setFont(pointFont(true, 14.0f));
        g.drawText("This may cause compatibility problems", juce::Rectangle<int>(column, band + 21, columnWidth, 20),
                   juce::Justification::centredLeft, true);
        g.setFont(pointFont(false, 12.0f));
        g.drawMultiLineText("Wireless devices that are not all updated to the latest firmware version may cause "
                            "unexpected behaviour.",
                            column, band + 64, columnWidth, juce::Justification::left, 3.0f);
    }
}
