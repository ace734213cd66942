/*
 * Shows the quick setup panel and keeps it in step with two synced values, the active mix preset
 * and the presenter mode. Clicks write those values and do not touch the widgets; the OnChanged
 * overloads then update selection, visibility and layout. The constructor builds and wires the
 * widgets, registers as listener and finally calls both overloads by hand, so the first display
 * takes the same path as later changes. Layout depends on the active preset, which is why a preset
 * change also runs resized.
 */
#include "ui/console/tidel/TidelQuickSetup.h"

#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/AppFont.h"
#include "ui/console/tidel/MixProfileSelector.h"

#include <algorithm>

namespace {

// Descriptor order: the presets 0..3, then the custom mix.
struct DescriptorRow
{
    int preset;
    const char* article;
    const char* name;
    // Continues the sentence begun by article and name, so it starts in lower case. The line
    // breaks are part of the text and allow for the heading words sharing the first line.
    const char* description;
};
constexpr DescriptorRow descriptorRows[TidelQuickSetup::presetCount + 1] = {
    { 0, "The", "Streaming",
      "preset for the Tidel\nenables all inputs for your Tidel\nInput and Direct Monitor, ensuring all\ninputs are "
      "captured with optimal sound\nquality for your live streams." },
    { 1, "The", "Presentation",
      "preset offers a\nspecialised Presentation FLEX Pad\nmode, granting you convenient control\nover your "
      "presentations directly from\nyour FLEX Pads." },
    { 2, "The", "Video Call",
      // Broken after "Tidel" as its siblings are: the column would wrap the
      // long first line and leave "video call" alone on the second.
      "preset for the Tidel\neliminates feedback in your video call\naudio, ensuring optimal audio quality\nwithout "
      "any disruptive echoes or\ndistortions during your video calls." },
    { 3, "The", "Gaming",
      "preset for the Tidel\nprevents audio feedback and blocks\nunwanted game sounds, delivering clear\ncommunication "
      "during in-game chat and\nchat applications." },
    { -1, "A", "Custom",
      "mix is currently active. To adjust\nthe custom mix according to your\npreferences, please select the "
      "Custom\nbutton." },
};
// Serves both as a preset number and as an index into the descriptors. That works because rows 0
// to 3 of the table sit at the index equal to their preset number; reordering them would make
// resized place the wrong text.
constexpr int presentationPreset = 1;

} // namespace

TidelQuickSetup::CustomButton::CustomButton() : juce::Button("Custom")
{
    label.setFont(getAppFont(0, 1.0f).withHeight(13.0f));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType(juce::Justification::centred);
    label.setText("Custom", juce::dontSendNotification);
    label.setEditable(false);
    // The label covers the whole button, so it must let clicks through or the button would never
    // see them.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    setDescription(label.getText());
}

void TidelQuickSetup::CustomButton::resized()
{
    label.setBounds(getLocalBounds());
}

void TidelQuickSetup::CustomButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Pressed: 5/7 of each channel, truncated.
    const juce::uint8 v = down ? juce::uint8(float(0x81) * 0.71428573f) : juce::uint8(0x81);
    // One value for all three channels gives a grey: 129 at rest, and 129 * 5/7 = 92.1, cut to 92,
    // while pressed.
    g.setColour(juce::Colour(v, v, v));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.5f);
}

TidelQuickSetup::ModeDescriptor::ModeDescriptor(int preset)
{
    text.setWordWrap(juce::AttributedString::byWord);
    text.setJustification(juce::Justification::topLeft);
    text.setLineSpacing(0.0f);
    const auto regular = getAppFont(0, 1.0f).withHeight(14.0f), bold = getAppFont(1, 1.0f).withHeight(14.0f);
    // Builds the sentence from the matching row, with only the name in bold. A preset without a
    // row appends nothing and leaves the text empty.
    for (const auto& row : descriptorRows)
        if (row.preset == preset)
        {
            text.append(row.article, regular, juce::Colours::white);
            text.append(" ", regular, juce::Colours::white);
            text.append(row.name, bold, juce::Colours::white);
            text.append(" ", regular, juce::Colours::white);
            text.append(row.description, regular, juce::Colours::white);
        }
    setDescription(text.getText());
    setInterceptsMouseClicks(false, false);
}

void TidelQuickSetup::ModeDescriptor::paint(juce::Graphics& g)
{
    text.draw(g, getLocalBounds().toFloat());
}

TidelQuickSetup::TidelQuickSetup(SyncMultiClient& client, Property_Base<MXSUIMode>& mode,
                                 sigslot::signal<bool>& presentationInfoRequest, MxSyncTypes::MiscSystem& miscSystem)
    : activePreset(client, { SyncIds::AUDIO }, SyncIds::activeTidelMixPreset, 0),
      presetTable(std::make_unique<MixProfileTable>(client)),
      uiMode(mode),
      system(miscSystem),
      infoRequest(presentationInfoRequest)
{
    for (int k = 0; k < presetCount; ++k)
        presetButtons[size_t(k)] = std::make_unique<MixProfileButton>(k);
    // Runs one past the button count, because the custom mix has a description but no preset
    // button of its own.
    for (int i = 0; i <= presetCount; ++i)
        descriptors[size_t(i)] = std::make_unique<ModeDescriptor>(descriptorRows[i].preset);

    title.setFont(getAppFont(0, 1.0f).withHeight(18.0f));
    title.setColour(juce::Label::textColourId, juce::Colours::white);
    title.setJustificationType(juce::Justification::centred);
    title.setText("Quick Setup", juce::dontSendNotification);
    addAndMakeVisible(title);
    presentationLabel.setFont(getAppFont(1, 1.0f).withHeight(14.0f));
    presentationLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    presentationLabel.setJustificationType(juce::Justification::centredLeft);
    presentationLabel.setText("FLEX Pad Presentation Mode", juce::dontSendNotification);
    presentationLabel.setBorderSize({ 0, 0, 0, 0 });
    // Added hidden, as are the table, the descriptors and the presentation buttons below;
    // OnChanged for the preset decides which of them show.
    addChildComponent(presentationLabel);

    for (int k = 0; k < presetCount; ++k)
        presetButtons[size_t(k)]->onClick = [this, k] {
            // A click on the active preset writes nothing.
            if (activePreset.Get() != k)
                activePreset.Set(k);
        };
    customButton.onClick = [this] {
        if (activePreset.Get() != -1)
            activePreset.Set(-1);
        // Outside the check above, so the audio setup opens even when the custom mix was active
        // already.
        uiMode.set(static_cast<MXSUIMode>(1));
    };
    presentationInfoButton.onClick = [this] { infoRequest(true); };
    presentationOnButton.onClick = [this] { system.presenterMode.Set(true); };
    presentationOffButton.onClick = [this] { system.presenterMode.Set(false); };

    for (auto& b : presetButtons)
        addAndMakeVisible(*b);
    addAndMakeVisible(customButton);
    addChildComponent(*presetTable);
    for (auto& d : descriptors)
        addChildComponent(*d);
    addChildComponent(presentationInfoButton);
    addChildComponent(presentationOnButton);
    addChildComponent(presentationOffButton);

    // The class has one listener base per value type, and the cast names the one meant.
    // Registration comes after the widgets exist, since the callbacks use them all.
    activePreset.AddListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
    system.presenterMode.AddListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
    // Applies the present values once; without these calls the hidden children would wait for the
    // first change.
    OnChanged(static_cast<SyncPropertyBase<int>&>(activePreset));
    OnChanged(static_cast<SyncPropertyBase<bool>&>(system.presenterMode));
}

TidelQuickSetup::~TidelQuickSetup()
{
    activePreset.RemoveListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
    // The presenter mode belongs to a record this component only refers to, so a listener left on
    // it could be called after the component is gone.
    system.presenterMode.RemoveListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
}

void TidelQuickSetup::OnChanged(SyncPropertyBase<int>& p)
{
    // The overload serves any int property, so the address tells whether it is the one shown here.
    if (&p != &activePreset)
        return;
    const int v = p.Get();
    // A value outside -1 to 3 selects no button and shows no descriptor, while the table still
    // shows, as only -1 hides it.
    for (int k = 0; k < presetCount; ++k)
        presetButtons[size_t(k)]->selected.set(v == k);
    presetTable->setVisible(v != -1);
    for (int i = 0; i <= presetCount; ++i)
        descriptors[size_t(i)]->setVisible(v == descriptorRows[i].preset);
    const bool presentation = v == presentationPreset;
    presentationLabel.setVisible(presentation);
    presentationInfoButton.setVisible(presentation);
    presentationOnButton.setVisible(presentation);
    presentationOffButton.setVisible(presentation);
    // Changing visibility does not lay the children out again, and the middle column has a
    // different arrangement for the Presentation preset.
    resized();
}

void TidelQuickSetup::OnChanged(SyncPropertyBase<bool>& p)
{
    if (&p != &system.presenterMode)
        return;
    const bool on = p.Get();
    // Both buttons get the same state; what tells them apart is the true or false each was built
    // with.
    presentationOnButton.current.set(on);
    presentationOffButton.current.set(on);
}

void TidelQuickSetup::paint(juce::Graphics& g)
{
    // The gradient runs over the panel area alone, so the strip with the title above it is left
    // unpainted.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xFF262626), float(panelArea.getY()),
                                                     juce::Colour(0xFF333333), float(panelArea.getBottom())));
    g.fillRect(panelArea);
}

void TidelQuickSetup::resized()
{
    const int w = getWidth(), h = getHeight();
    // The panel keeps to the bottom edge and is at most 248 high. With a height of 400 it starts
    // at y0 = 152 and the title ends there.
    const int ph = std::min(h, 248), y0 = h - ph, bottom = h;
    panelArea = { 0, y0, w, ph };

    // The title takes its font height plus 40, so 58 for the 18 point height, or less when the
    // space above the panel is smaller.
    const int th = std::min(int(title.getFont().getHeight()) + 40, y0);
    title.setBounds(0, y0 - th, std::min(w, 148), th);

    // Takes up to n pixels of the rest, never less than 0.
    const auto take = [](int& rest, int n) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        const int got = std::clamp(n, 0, std::max(rest, 0));
        rest -= got;
        return got;
    };
    const int buttonX = std::min(w, 17), buttonW = std::min(w - buttonX, 152);
    // At the full panel height the column has 248 - 22 = 226 pixels. Three buttons with their gaps
    // use 180, so the fourth gets the remaining 46.
    int columnRest = std::max(ph - 22, 0), y = std::min(y0 + 11, bottom);
    for (auto& b : presetButtons)
    {
        const int bh = take(columnRest, 47);
        b->setBounds(buttonX, y, buttonW, bh);
        y += bh + take(columnRest, 13);
    }

    const int columnRight = buttonX + buttonW;
    // The table block sits 20 from the right edge and gives way before the button column does. For
    // a width of 800 the buttons end at 169, the block is 251 wide and starts at 529.
    const int blockW = std::min(std::max(w - 20 - columnRight, 0), 251);
    const int blockX = std::max(w - 20 - blockW, 0);
    const int tableY = std::min(y0 + 61, bottom);
    presetTable->setBounds(blockX, tableY, blockW, std::clamp(ph - 61, 0, 126));
    // Measured from the table's bounds, which are set even while it is hidden, so the button stays
    // put when the custom mix becomes active.
    const int customY = std::min(presetTable->getBottom() + 15, bottom);
    const int inset = std::max((blockW - 126) / 2, 0);
    customButton.setBounds(blockX + inset, customY, std::max(blockW - 2 * inset, 0), std::min(bottom - customY, 27));

    const int midX = std::min(columnRight + 40, w);
    // The middle column takes what lies between buttons and table, up to 295: at width 800 it
    // starts at 209, and the 320 available are cut to 295. The clamp gives 0 when the columns
    // would overlap.
    const int midW = std::clamp(blockX - midX, 0, 295);
    if (activePreset.Get() == presentationPreset)
    {
        // Starts 30 higher than the other descriptions to make room for the label and the switch
        // row beneath the text.
        const int dy = std::min(y0 + 42, bottom);
        descriptors[presentationPreset]->setBounds(midX, dy, midW, std::min(bottom - dy, 106));
        const int ly = std::min(descriptors[presentationPreset]->getBottom(), bottom);
        const int lw = std::min(midW, 230), lh = std::min(bottom - ly, 24);
        presentationLabel.setBounds(midX, ly, lw, lh);
        // Kept square, and no larger than the label's height or the width left beside it. At full
        // size that is 24, then 20 after the inset of 2.
        const int side = std::min(std::min(midW - lw, 24), lh);
        presentationInfoButton.setBounds(
            juce::Rectangle<int>(midX + lw, ly, side, side).reduced(std::min(2, side / 2)));
        const int rowY = std::max(bottom - 30 - 32, y0);
        const int rowH = std::min(bottom - rowY, 32);
        // Off, gap and On draw on one budget from left to right, so in a narrow column the On
        // button shrinks first.
        int rest = midW;
        const int offW = take(rest, 99);
        presentationOffButton.setBounds(midX, rowY, offW, rowH);
        const int gap = take(rest, 10);
        presentationOnButton.setBounds(midX + offW + gap, rowY, take(rest, 99), rowH);
    }
    else
    {
        const int dy = std::min(y0 + 72, bottom);
        // These share the same bounds, as at most one of them is visible at a time.
        for (int i = 0; i <= presetCount; ++i)
            if (descriptorRows[i].preset != presentationPreset)
                descriptors[size_t(i)]->setBounds(midX, dy, midW, std::min(bottom - dy, 106));
    }
}
