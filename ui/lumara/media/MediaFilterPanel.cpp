/*
 * Keeps two published values, the search text and the selected extensions, and draws the controls
 * that change them. A menu result or a click on a chip ends in SelectExtensions, which sets
 * selectedExtensions; its change signal then runs OnExtensionsChanged, which shows or hides the
 * chips and lays them out again. Ticks and chips are derived from the extensions through
 * AnySelected, so there is no second record of the chosen kinds to keep in step. The kinds table
 * ties menu ids, labels, extension lists and chip widths together.
 */
#include "ui/lumara/media/MediaFilterPanel.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraTables.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>

namespace {

constexpr const char* glassIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="11" viewBox="0 0 10 11">
<path fill="#D4D4D8" fill-rule="evenodd" d="M4.2 0a4.2 4.2 0 0 1 3.4 6.7L10 9.9 8.9 11 6.5 7.8A4.2 4.2 0 1 1 4.2 0zm0 1.4a2.8 2.8 0 1 0 0 5.6a2.8 2.8 0 1 0 0-5.6z"/></svg>)svg";
constexpr const char* slidersIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="11" viewBox="0 0 12 11">
<g fill="#FFFFFF"><rect y="1" width="12" height="1.2"/><rect y="5" width="12" height="1.2"/><rect y="9" width="12" height="1.2"/>
<circle cx="3" cy="1.6" r="1.6"/><circle cx="8.5" cy="5.6" r="1.6"/><circle cx="5" cy="9.6" r="1.4"/></g></svg>)svg";
constexpr const char* crossIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="7" viewBox="0 0 8 7">
<path fill="none" stroke="#FFFFFF" stroke-width="1.2" d="M1 0.5l6 6M7 0.5l-6 6"/></svg>)svg";
constexpr const char* tickSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="7" viewBox="0 0 9 7">
<path fill="#1FEF81" d="M0 3.6l1.1-1.1 2.2 2.2L7.9 0 9 1.1 3.3 7z"/></svg>)svg";

} // namespace

// --- the chip --------------------------------------------------------------------

MediaLibraryPanel::FilterPanel::ExtensionIndicator::ExtensionIndicator(juce::String text) : label(std::move(text))
{
    // The button keeps its own copy of the drawable, so the temporary may go at the end of the
    // statement.
    removeButton.setImages(createDrawableFromSvg(crossIcon).get());
    removeButton.setEdgeIndent(4);
    // A press on the cross goes to the button and not to the chip's mouseDown, so one click asks
    // once.
    removeButton.onClick = [this] { removeRequested(); };
    addAndMakeVisible(removeButton);
}

void MediaLibraryPanel::FilterPanel::ExtensionIndicator::mouseDown(const juce::MouseEvent&)
{
    removeRequested();
}

void MediaLibraryPanel::FilterPanel::ExtensionIndicator::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(fieldColour));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    const int inset = label == "Graphics" ? 6 : 9;
    g.setColour(juce::Colours::white);
    g.setFont(GetLumaraFont(10.0f));
    g.drawText(label, inset, 0, std::max(0, getWidth() - inset), getHeight(), juce::Justification::centredLeft, true);
}

void MediaLibraryPanel::FilterPanel::ExtensionIndicator::resized()
{
    // A "Videos" chip 58 wide has 56 usable and puts its cross at 41 to 56; "Graphics", 63 wide,
    // uses the full width and puts it at 48 to 63. A chip narrower than 15 gives the cross what
    // there is.
    const int usable = label == "Graphics" ? getWidth() : std::max(0, getWidth() - 2);
    const int w = std::min(usable, 15);
    removeButton.setBounds(usable - w, 0, w, getHeight());
}

// --- the menu's look -------------------------------------------------------------

MediaLibraryPanel::FilterPanel::LookAndFeel::LookAndFeel() : tickIcon(createDrawableFromSvg(tickSvg)) {}

void MediaLibraryPanel::FilterPanel::LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(juce::Colour(fieldColour));
}

void MediaLibraryPanel::FilterPanel::LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                                    bool, bool, bool isHighlighted, bool isTicked, bool,
                                                                    const juce::String& text, const juce::String&,
                                                                    const juce::Drawable*, const juce::Colour*)
{
    if (isHighlighted)
    {
        g.setColour(juce::Colour(highlightColour));
        g.fillRect(area);
    }
    g.setColour(juce::Colours::white);
    g.setFont(getPopupMenuFont());
    g.drawText(text, area.withTrimmedLeft(12), juce::Justification::centredLeft, true);
    if (isTicked && tickIcon != nullptr)
    {
        const auto a = area.toFloat();
        // The tick ends 9 pixels before the right edge (21.9 - 12.9) and is centred in height: in
        // a row 26 high it starts 6.55 down.
        tickIcon->drawWithin(g, { a.getRight() - 21.9f, a.getY() + (a.getHeight() - 12.9f) / 2.0f, 12.9f, 12.9f },
                             juce::RectanglePlacement::centred, 1.0f);
    }
}

juce::Font MediaLibraryPanel::FilterPanel::LookAndFeel::getPopupMenuFont()
{
    return GetLumaraFont(13.0f);
}

void MediaLibraryPanel::FilterPanel::LookAndFeel::getIdealPopupMenuItemSize(const juce::String&, bool, int,
                                                                            int& idealWidth, int& idealHeight)
{
    // Fixed for each item, whatever its text; a longer label would be cut short by
    // drawPopupMenuItem.
    idealWidth = 103;
    idealHeight = 26;
}

// --- the panel -------------------------------------------------------------------

const std::vector<MediaLibraryPanel::FilterPanel::Kind>& MediaLibraryPanel::FilterPanel::kinds()
{
    // Static, so references to its entries stay valid for the whole run; the chips' connections in
    // the constructor rely on that. Ids start at 1 because a dismissed menu reports 0.
    static const std::vector<Kind> table {
        { 1, "Videos", &GetVideoExtensions, 58 },
        { 2, "Graphics", &GetImageExtensions, 63 },
        { 3, "Sounds", &GetAudioExtensions, 59 },
    };
    return table;
}

MediaLibraryPanel::FilterPanel::FilterPanel() : searchIcon(createDrawableFromSvg(glassIcon))
{
    searchEditor.setFont(GetLumaraFont(13.0f));
    searchEditor.setTextToShowWhenEmpty("Search", juce::Colour(0x4cd4d4d8));
    searchEditor.setMultiLine(false, false);
    searchEditor.setJustification(juce::Justification::centredLeft);
    // Transparent, so that the rounded field drawn in paint shows through the editor.
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId })
        searchEditor.setColour(id, juce::Colour(0x00000000));
    searchEditor.setColour(juce::TextEditor::textColourId, juce::Colour(0xffd4d4d8));
    searchEditor.addListener(this);
    addAndMakeVisible(searchEditor);

    filterButton.setImages(createDrawableFromSvg(slidersIcon).get());
    filterButton.getProperties().set("cornerSizeKey", 3.0);
    filterButton.onClick = [this] { ShowExtensions(); };
    addAndMakeVisible(filterButton);

    for (const auto& kind : kinds())
    {
        auto& chip = indicatorOf(kind.id);
        // Added hidden: a chip appears once OnExtensionsChanged finds its kind selected.
        addChildComponent(chip);
        connections.emplace_back(
            chip.removeRequested.connect([this, &kind] { SelectExtensions(kind.extensions(), false); }));
    }
    connections.emplace_back(
        selectedExtensions.changed.connect([this](const std::vector<juce::String>& e) { OnExtensionsChanged(e); }));
}

MediaLibraryPanel::FilterPanel::~FilterPanel()
{
    // The slots capture this, so they are cut before any member they use is destroyed.
    connections.clear();
    searchEditor.removeListener(this);
}

// Ids other than 1 and 2 give the sounds chip, so callers pass ids from kinds().
MediaLibraryPanel::FilterPanel::ExtensionIndicator& MediaLibraryPanel::FilterPanel::indicatorOf(int kindId)
{
    return kindId == 1 ? videosIndicator : kindId == 2 ? graphicsIndicator : soundsIndicator;
}

// One shared extension is enough, so a kind selected in part still counts as selected. With
// nothing selected the answer is false.
bool MediaLibraryPanel::FilterPanel::AnySelected(const std::vector<juce::String>& extensions) const
{
    const auto& selected = selectedExtensions.get();
    return std::any_of(selected.begin(), selected.end(), [&](const juce::String& s) {
        return std::find(extensions.begin(), extensions.end(), s) != extensions.end();
    });
}

// Works on a copy and publishes the result in one step, so listeners see no half-made selection.
// Adding does not look for duplicates; chooseKind adds a kind only when none of its extensions is
// selected. Removing erases each occurrence.
void MediaLibraryPanel::FilterPanel::SelectExtensions(const std::vector<juce::String>& extensions, bool select)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto copy = selectedExtensions.get();
    if (select)
        copy.insert(copy.end(), extensions.begin(), extensions.end());
    else
        copy.erase(std::remove_if(copy.begin(), copy.end(),
                                  [&](const juce::String& s) {
                                      return std::find(extensions.begin(), extensions.end(), s) != extensions.end();
                                  }),
                   copy.end());
    selectedExtensions.set(copy); // publishes only a change
}

// Built afresh for each opening, so the ticks match the selection at that moment. The menu refers
// to the panel's own look and does not own it.
juce::PopupMenu MediaLibraryPanel::FilterPanel::buildMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);
    for (const auto& kind : kinds())
        menu.addItem(kind.id, kind.label, true, AnySelected(kind.extensions()));
    return menu;
}

// Toggles the kind: a ticked one is removed, an unticked one added. Result 0, a dismissed menu,
// matches no kind and changes nothing.
void MediaLibraryPanel::FilterPanel::chooseKind(int result)
{
    for (const auto& kind : kinds())
        if (kind.id == result)
            SelectExtensions(kind.extensions(), !AnySelected(kind.extensions()));
}

void MediaLibraryPanel::FilterPanel::ShowExtensions()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    buildMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&filterButton).withMinimumWidth(84),
                              [safe = juce::Component::SafePointer<FilterPanel>(this)](int result) {
                                  // The menu closes later, by which time the panel may be gone.
                                  if (safe != nullptr)
                                      safe->chooseKind(result);
                              });
}

// Ignores its argument and reads the property through AnySelected. The explicit resized call is
// needed because showing or hiding a child does not lay out its siblings.
void MediaLibraryPanel::FilterPanel::OnExtensionsChanged(const std::vector<juce::String>&)
{
    for (const auto& kind : kinds())
        indicatorOf(kind.id).setVisible(AnySelected(kind.extensions()));
    resized();
}

void MediaLibraryPanel::FilterPanel::textEditorTextChanged(juce::TextEditor&)
{
    searchText.set(searchEditor.getText());
}

// At 300 x 54 the row is 27 high, the editor covers x 26 to 182 and the button starts at 188. The
// chips lie at y 37 to 54, packed from the left with a gap of 1: with all three shown they start
// at 0, 59 and 123, and the last ends at 182, level with the field. In a smaller panel widths
// shrink to 0 and do not go negative.
void MediaLibraryPanel::FilterPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int row = std::min(h, 27);
    const int box = std::min(w, 182);
    const int left = std::min(w, 26);
    searchEditor.setBounds(left, (row - 18) / 2 - 2, box - left, 18);
    const int buttonX = std::min(w, box + 6);
    filterButton.setBounds(buttonX, 0, std::max(0, std::min(23, w - buttonX)), row);
    const int chipsY = std::min(h, row + 10);
    const int chipsH = std::max(0, std::min(17, h - chipsY));
    int x = 0;
    for (const auto& kind : kinds())
    {
        auto& chip = indicatorOf(kind.id);
        if (!chip.isVisible())
            continue;
        const int cw = std::max(0, std::min(kind.chipWidth, w - x));
        chip.setBounds(x, chipsY, cw, chipsH);
        x = std::min(w, x + cw + 1);
    }
}

void MediaLibraryPanel::FilterPanel::paint(juce::Graphics& g)
{
    // The 27 and 182 here are the row height and field width of resized; change them together. The
    // glass, at x 8 to 18, stays clear of the editor, which starts at 26.
    const int row = std::min(getHeight(), 27);
    g.setColour(juce::Colour(fieldColour));
    g.fillRoundedRectangle(juce::Rectangle<int>(0, 0, std::min(getWidth(), 182), row).toFloat(), 3.0f);
    if (searchIcon != nullptr)
        searchIcon->drawWithin(g, juce::Rectangle<float>(8.0f, static_cast<float>((row - 10) / 2), 10.0f, 10.0f),
                               juce::RectanglePlacement::centred, 1.0f);
}
