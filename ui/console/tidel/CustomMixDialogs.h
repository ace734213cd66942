// The widgets of the streaming console's saved custom mixes on the audio
// setup page: the profile selector, the drop-down list of profiles, and the
// dialogs that ask for a new profile's name and confirm a deletion. They
// hold no profile of their own: they show what the page gives them and
// report through the page's signals and properties. Message thread only.
//
// The list and the dialogs are components over the page, not
// juce::DialogWindows (whose Escape hides them past the page): Escape and
// a close request do nothing. The name field exists only while the save
// dialog shows (every TextEditor keeps Desktop's mouse poll running).
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class WrappedTextLabel;

class CustomMixesSelector final : public juce::Component
{
public:
    class OpenPopupButton final : public juce::Button
    {
    public:
        OpenPopupButton();
        void SetText(const juce::String& text);
        void SetModified(bool modified);
        void resized() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

        juce::Label label;
        juce::Rectangle<int> textArea, arrowArea, upArrowArea, downArrowArea;
    };

    CustomMixesSelector(Property_Base<bool>& shown, Property_Base<juce::String>& profileName,
                        Property_Base<bool>& modified);

    void resized() override;

    OpenPopupButton openButton;
    juce::Label caption;

private:
    sigslot::scoped_connection nameShown, modifiedShown;
};

class CustomMixItem final : public juce::Component
{
public:
    class ItemButton final : public juce::Button
    {
    public:
        ItemButton();
        void resized() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        juce::Label label;
    };
    class DeleteButton final : public juce::Button
    {
    public:
        DeleteButton();
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };

    CustomMixItem(juce::String name, sigslot::signal<juce::String>& applyProfileRequested,
                  sigslot::signal<juce::String>& deleteProfileRequested, Property_Base<bool>& shown,
                  Property_Base<bool>& modified);

    void paint(juce::Graphics&) override;
    void resized() override;

    ItemButton itemButton;
    DeleteButton deleteButton;
    const juce::String name;
};

class CustomMixesComponent final : public juce::Component
{
public:
    CustomMixesComponent(Property_Base<bool>& shown, sigslot::signal<juce::String>& deleteProfileRequested,
                         sigslot::signal<juce::String>& applyProfileRequested, Property_Base<bool>& modified);
    ~CustomMixesComponent() override;

    // Rebuilds the rows, one a name in list order.
    void setNames(const juce::StringArray& names);

    void paint(juce::Graphics&) override;
    void resized() override;

    Property_Base<bool>& shown;
    sigslot::signal<juce::String>& deleteProfileRequested;
    sigslot::signal<juce::String>& applyProfileRequested;
    Property_Base<bool>& modified;
    std::vector<std::unique_ptr<CustomMixItem>> rows;
    juce::Viewport viewport;
    juce::Component content;
};

// The drop-down list: shown while shown is true.
class CustomMixesPopup final : public juce::Component
{
public:
    CustomMixesPopup(sigslot::signal<juce::String>& deleteProfileRequested,
                     sigslot::signal<juce::String>& applyProfileRequested, Property_Base<bool>& modified);

    void resized() override;

    Property_Base<bool> shown { false };
    CustomMixesComponent list;

private:
    sigslot::scoped_connection visibility;
};

// A text button of the dialogs: a filled rounded face and a centred caption.
class ProfileDialogButton final : public juce::Button
{
public:
    ProfileDialogButton(const juce::String& text, juce::Colour fill);
    void resized() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour fillColour;
    juce::Label label;
};

class SaveProfileComp final : public juce::Component
{
public:
    SaveProfileComp(sigslot::signal<bool>& show, sigslot::signal<juce::String>& saveProfileRequested);
    ~SaveProfileComp() override;

    // The name field's text, also while it does not exist.
    juce::String getName() const;
    juce::TextEditor* getNameEditor() const { return nameEditor.get(); }

    void paint(juce::Graphics&) override;
    void resized() override;

    ProfileDialogButton saveButton { "Save", juce::Colour(0xFF3D8AE4) };
    ProfileDialogButton cancelButton { "Cancel", juce::Colour(0xFF656565) };
    juce::Label titleLabel;

private:
    void showing(bool shown);
    void save();

    sigslot::signal<bool>& show;
    sigslot::signal<juce::String>& saveProfileRequested;
    juce::String name { "Custom" };
    std::unique_ptr<juce::TextEditor> nameEditor;
    sigslot::scoped_connection shownLink;
    juce::Rectangle<int> nameArea;
};

class DeleteProfileComp final : public juce::Component
{
public:
    DeleteProfileComp(sigslot::signal<bool>& show, sigslot::signal<juce::String>& deleteProfileConfirmed);
    ~DeleteProfileComp() override;

    void SetMessage(const juce::String& text);

    void paint(juce::Graphics&) override;
    void resized() override;

    ProfileDialogButton deleteButton { "Delete", juce::Colour(0xFF851111) };
    ProfileDialogButton cancelButton { "Cancel", juce::Colour(0xFF343434) };
    std::unique_ptr<WrappedTextLabel> messageEditor;
    juce::String pendingName;
};

class SaveProfilePopup final : public RequestedPopup
{
public:
    explicit SaveProfilePopup(sigslot::signal<juce::String>& saveProfileRequested);
    ~SaveProfilePopup() override;
    SaveProfileComp content;
};

class DeleteProfilePopup final : public RequestedPopup
{
public:
    explicit DeleteProfilePopup(sigslot::signal<juce::String>& deleteProfileConfirmed);
    ~DeleteProfilePopup() override;
    DeleteProfileComp content;
};
