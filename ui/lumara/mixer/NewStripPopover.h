// The add-strip button at the end of the mixer's strip row and its pop-over:
// a list of the console's audio sources, of which a click enables one. A
// stereo pair and its mono halves are never both offered. Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraEnums.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LumaraLookAndFeel;
class Session;

class NewStripPopover final : public juce::Component
{
public:
    class Item final : public juce::Button
    {
    public:
        Item(std::unique_ptr<juce::Drawable> icon, LumaraEnums::AudioSourceType type);

        Property_Base<juce::String> text;
        std::unique_ptr<juce::Drawable> icon;
        const LumaraEnums::AudioSourceType type;

        void enablementChanged() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        sigslot::scoped_connection textConnection;
    };

    static constexpr int itemHeight = 40, itemGap = 2, minimumWidth = 180;

    NewStripPopover(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~NewStripPopover() override;

    // The items from the model: enabled, shown and named; then the size.
    void Update();

    void paint(juce::Graphics& g) override;
    void resized() override;

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    std::vector<std::unique_ptr<Item>> items;
    std::unique_ptr<LumaraLookAndFeel> lookAndFeel;

private:
    void choose(LumaraEnums::AudioSourceType type);
};

class NewStripButton final : public juce::Button
{
public:
    NewStripButton(Session& session, Property_Base<BaseSessionInfo::UID>& target);
    ~NewStripButton() override;

    std::unique_ptr<juce::Drawable> icon;
    NewStripPopover popover;

    // Closes an open pop-over, refreshes it and shows it in a new call-out
    // box pointing at the button.
    void openPopover();

    void enablementChanged() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};
