/*
 * Builds, lays out and updates three switches bound to boolean properties of the output node.
 * options() ties a property to its button and title, and the other methods loop over that table,
 * so a position in it must mean the same option as in optionTexts, descriptions and
 * descriptionAreas. A click writes to the property, and the button's look changes when OnChanged
 * hears of it. resized computes the areas that paint draws the descriptions into.
 */
#include "ui/console/settings/output/MonitorConfig.h"

#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/common/WidgetAnnouncer.h"

namespace {

struct OptionText
{
    const char* title;
    const char* description;
    int margin; // the description's side margin
};

// Row order must match options(), since the constructor and resized pair the two by index. The
// English strings are also the keys TRANS looks up, so rewording one detaches it from its
// translation.
constexpr std::array<OptionText, 3> optionTexts { {
    { "Auto-mute Output",
      "When enabled, monitor output will be muted when a microphone channel\nfader is lifted to prevent feedback.",
      50 },
    { "Auto-mute Bluetooth Output",
      "When enabled, Bluetooth output will be muted when a microphone channel\nfader is lifted to prevent feedback.",
      50 },
    { "Fixed Output Level", "When enabled, monitor output level will be set to line-level and can\nnot be adjusted.",
      75 },
} };

} // namespace

std::array<MonitorConfig::Option, 3> MonitorConfig::options() const
{
    // The titles are direct members and so const in here, while the entries need mutable
    // references. The buttons sit behind pointers and need no cast.
    auto& self = const_cast<MonitorConfig&>(*this);
    return { { { output.outputMonAutoMute, *autoMuteButton, self.autoMuteTitle },
               { output.outputBTAutoMute, *btAutoMuteButton, self.btAutoMuteTitle },
               { output.outputMonFixed, *fixedLevelButton, self.fixedLevelTitle } } };
}

MonitorConfig::MonitorConfig(MxSyncTypes::Output& o)
    : output(o),
      autoMuteButton(std::make_unique<DeviceConfigButton>()),
      btAutoMuteButton(std::make_unique<DeviceConfigButton>()),
      fixedLevelButton(std::make_unique<DeviceConfigButton>())
{
    setOpaque(false);
    const auto all = options();
    for (const auto& option : all)
    {
        option.property.RemoveListener(this);
        option.property.AddListener(this);
    }
    for (size_t i = 0; i < all.size(); ++i)
    {
        auto& property = all[i].property;
        // The capture refers to the property inside output, not to the local table, so it stays
        // valid after the constructor ends.
        all[i].button.onClick = [&property] { property.Set(!property.Get()); };
        addAndMakeVisible(all[i].button);
    }
    for (size_t i = 0; i < all.size(); ++i)
    {
        auto& title = all[i].title;
        title.setFont(getAppFont(0, 1.0f).withPointHeight(20.0f));
        title.setOpaque(false);
        title.setEditable(false);
        title.setJustificationType(juce::Justification::centred);
        title.setColour(juce::Label::textColourId, GetUIColour(64));
        title.setText(TRANS(optionTexts[i].title), juce::dontSendNotification);
        title.setAccessible(false);
        addAndMakeVisible(title);
    }
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Must follow the title loop, because the button's description starts with the translated
        // title read back from the label.
        descriptions[i] = TRANS(optionTexts[i].description);
        all[i].button.setDescription(all[i].title.getText() + ". " + descriptions[i]);
    }
    // Loads the stored values into the buttons. Nothing is announced, as the component cannot be
    // showing during construction.
    for (const auto& option : all)
        OnChanged(option.property);
}

MonitorConfig::~MonitorConfig()
{
    for (const auto& option : options())
        option.property.RemoveListener(this);
}

void MonitorConfig::OnChanged(SyncPropertyBase<bool>& p)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (const auto& option : options())
    {
        // Matches by node and property name, not by address, so another property object for the
        // same value is recognised too.
        if (p.getNode() != option.property.getNode() || p.getPropertyName() != option.property.getPropertyName())
            continue;
        const bool v = option.property.Get();
        option.button.isOn = v;
        option.button.repaint();
        if (isShowing())
            widgetAnnouncer().announce(v ? "button on" : "button off", AccessibilityAnnouncer::Priority::medium);
        return;
    }
}

void MonitorConfig::paint(juce::Graphics& g)
{
    g.setFont(getAppFont(0, 1.0f).withPointHeight(15.0f));
    g.setColour(GetUIColour(64));
    for (size_t i = 0; i < descriptions.size(); ++i)
        g.drawFittedText(descriptions[i], descriptionAreas[i], juce::Justification::centred, 10);
}

void MonitorConfig::resized()
{
    const int w = getWidth(), h = getHeight();
    // An odd leftover pixel goes into the button's width, which keeps both side gaps equal: w =
    // 601 gives x = 269 and width 63, leaving 269 on the right.
    const int x = (w - 62) / 2;
    const int width = 62 + (w - 62) % 2;
    int y = juce::jmin(h, 20);
    const auto all = options();
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Each height is cut to what is left below y, so y never passes h and no height turns
        // negative. The full stack needs 546 pixels; at h = 300 the second title gets 36 of its 40
        // and everything after it gets 0.
        const int buttonHeight = juce::jmin(h - y, 62);
        all[i].button.setBounds(x, y, width, buttonHeight);
        y += buttonHeight;
        const int titleHeight = juce::jmin(h - y, 40);
        all[i].title.setBounds(0, y, w, titleHeight);
        y += titleHeight;
        const int m = optionTexts[i].margin;
        const int descriptionHeight = juce::jmin(h - y, 60);
        descriptionAreas[i] = { m, y, juce::jmax(w - 2 * m, 0), descriptionHeight };
        y += descriptionHeight;
        if (i + 1 < all.size())
            y += juce::jmin(h - y, 20);
    }
}
