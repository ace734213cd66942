// One tile of the media library: the file's picture (its thumbnail or a
// built-in icon), name, detail line (picture size or sample format) and
// extension, with a delete button while the console allows changes and the
// pointer is over it. Dragging it carries MediaDragPrefix() + the file name
// to the scene editors. No renaming is offered: the rename button is never
// shown. A library lists thousands of files, of which a few show at a time:
// the tile builds its children (name, buttons, picture) the first time it
// is needed, which the library asks for as the tile comes into view.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "ui/lumara/media/MediaLibraryPanel.h"

#include <memory>
#include <optional>
#include <vector>

class NameEditor;

class MediaLibraryPanel::FileComponent final : public juce::Component, public juce::DragAndDropContainer
{
public:
    static constexpr juce::uint32 textColour = 0xff6c6c6c;
    static constexpr juce::uint32 outlineColour = 0xff8c8c8c;

    FileComponent();
    ~FileComponent() override;

    Property_Base<bool> editable { false };
    Property_Base<LumaraSFTPClient::Item> item;
    Property_Base<juce::var> metaData; // the console's technical data of the file
    sigslot::signal_st<> deleteRequested;
    sigslot::signal_st<juce::String> renameRequested; // each new value of the shown name

    // Rebuilds icon, detail and extension lines and the name from item and
    // metaData.
    void Refresh();
    // Builds the children, if not yet built, and shows them as the tile's
    // state says. Every accessor of a child builds them too.
    void BuildChildren();
    bool childrenBuilt() const { return nameEditor != nullptr; }
    // The picture a drag shows: the tile without its buttons, alpha x 0.6.
    juce::Image createDragImage();

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    const juce::String& getDetailText() const { return detailText; }
    const juce::String& getExtensionText() const { return extensionText; }
    bool showsAudioIcon() const { return audioIcon != nullptr; }
    bool showsPlaceholder() const { return audioIcon == nullptr && placeholderIcon != nullptr; }
    NameEditor& getNameEditor();
    juce::DrawableButton& getDeleteButton();
    juce::ImageComponent& getThumbnailView();

private:
    void updateDeleteButton();
    // The item's thumbnail into thumbnailView, shown once there is one.
    void showThumbnail();

    std::unique_ptr<juce::ImageComponent> thumbnailView;
    struct Icons;
    juce::SharedResourcePointer<Icons> icons;
    const juce::Drawable* audioIcon = nullptr; // one of icons

    const juce::Drawable* placeholderIcon = nullptr;
    std::unique_ptr<NameEditor> nameEditor;
    std::unique_ptr<juce::DrawableButton> deleteButton, renameButton;
    juce::String extensionText;
    juce::String detailText;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileComponent)
};

// The detail line of a file's technical data: "24-bit 48.0kHz" for sounds
// (both "bitspersample" and "samplerate"), "1920x1080" for pictures and
// videos (both "width" and "height"); nothing when a value is missing, not a
// number or outside an int.
std::optional<juce::String> mediaDetailText(const juce::String& extension, const juce::var& metaData);

// The tiles' stacking order of file names: ascending by their lower-case
// forms in code-point order.
void sortMediaTileKeys(std::vector<juce::String>& keys);
