// The media library's filter bar: a search field, a button with the menu of
// the three kinds (Videos, Graphics, Sounds) and a removable chip for each
// selected kind. It publishes the search text and the selected kinds'
// extensions; the library decides what to show. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/media/MediaLibraryPanel.h"

#include <memory>
#include <vector>

class MediaLibraryPanel::FilterPanel final : public juce::Component, public juce::TextEditor::Listener
{
public:
    // One selected kind's chip: its label and a cross; a click anywhere on it
    // asks to remove the kind.
    class ExtensionIndicator final : public juce::Component
    {
    public:
        explicit ExtensionIndicator(juce::String label);
        sigslot::signal_st<> removeRequested;
        const juce::String label;
        juce::DrawableButton removeButton { "remove", juce::DrawableButton::ImageFitted };

        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;
        void resized() override;
    };

    // The kind menu's look.
    class LookAndFeel final : public LumaraLookAndFeel
    {
    public:
        LookAndFeel();
        void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
        void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
        void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                       int& idealWidth, int& idealHeight) override;
        std::unique_ptr<juce::Drawable> tickIcon;
    };

    // The kinds in menu order: item id, label, extensions, chip width.
    struct Kind
    {
        int id;
        const char* label;
        const std::vector<juce::String>& (*extensions)();
        int chipWidth;
    };
    static const std::vector<Kind>& kinds();

    static constexpr juce::uint32 fieldColour = 0xff27272a;
    static constexpr juce::uint32 highlightColour = 0xff2f6fd0;

    FilterPanel();
    ~FilterPanel() override;

    Property_Base<juce::String> searchText;
    // The selected kinds' extensions in the order they were added; empty:
    // no kind selected.
    Property_Base<std::vector<juce::String>> selectedExtensions;

    // Adds (select) or removes one kind's extensions.
    void SelectExtensions(const std::vector<juce::String>& extensions, bool select);
    // Whether any of extensions is selected (exact).
    bool AnySelected(const std::vector<juce::String>& extensions) const;
    // Opens the kind menu at the filter button.
    void ShowExtensions();
    // The kind menu as it opens now, and what its result does.
    juce::PopupMenu buildMenu();
    void chooseKind(int result);
    void OnExtensionsChanged(const std::vector<juce::String>&);

    void textEditorTextChanged(juce::TextEditor&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    juce::TextEditor& getSearchEditor() { return searchEditor; }
    juce::DrawableButton& getFilterButton() { return filterButton; }
    ExtensionIndicator& indicatorOf(int kindId);
    LookAndFeel& getMenuLookAndFeel() { return lookAndFeel; }

private:
    std::unique_ptr<juce::Drawable> searchIcon;
    juce::TextEditor searchEditor;
    juce::DrawableButton filterButton { "filter", juce::DrawableButton::ImageOnButtonBackground };
    ExtensionIndicator videosIndicator { "Videos" };
    ExtensionIndicator graphicsIndicator { "Graphics" };
    ExtensionIndicator soundsIndicator { "Sounds" };
    LookAndFeel lookAndFeel;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterPanel)
};
