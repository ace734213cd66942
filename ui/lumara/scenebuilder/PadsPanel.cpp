/*
 * Shows a console's buttons as on-screen pads and sends presses, colours and media drops between
 * them and the console model. PadsPanel builds the pads, reads the button mode and the board model
 * of the current target, and lays out as many pads as the model has. A LumaraPadButton takes its
 * colour from the console's button record and sets that record's lit flag while it is held.
 * ScenePadButton adds drops from the media library, a progress display and a move mode. The panel
 * and its pads share properties for target, selection, hover and modes, and loading starts with
 * the first change of target after construction.
 */
#include "ui/lumara/scenebuilder/PadsPanel.h"

#include "common/ThreadChecks.h"
#include "lumara/model/LumaraModelLayout.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <cmath>

namespace {

const juce::Colour grey { 0xff575757 };
// Compared by exact value in isDarkContent, so a change here has to go along with the matching
// entries in ledColours.
const juce::Colour darkGreen { 0xff356846 };
const juce::Colour iconGrey { 0xffb7b7b7 };
constexpr float corner = 3.82f;

// The pad colour of each LED colour code 0..50.
constexpr std::array<juce::uint32, 51> ledColours {
    0xff575757, 0xffb9c1cf, 0xff575757, 0xffb9c1cf, 0xffff005c, 0xff1fef81, 0xffffa500, 0xffec78ff, 0xff1fd6ef,
    0xffffdf37, 0xff356846, 0xff1fef81, 0xffffdf37, 0xff575757, 0xffff0055, 0xff1fef81, 0xff1fd6ef, 0xff00ffff,
    0xffff00ff, 0xffffff00, 0xffffa500, 0x80ff0055, 0x801fef81, 0x801fd6ef, 0xffb9c1cf, 0xff808080, 0xffb946ff,
    0xffec78ff, 0xffffbf00, 0xffffc0cb, 0xffb9c1cf, 0xffb9c1cf, 0xffb9c1cf, 0x80b9c1cf, 0x80ff0055, 0xff356846,
    0x801fd6ef, 0x8000ffff, 0xff8932bf, 0x80ffa500, 0x80ffbf00, 0x80ffff00, 0x80b9c1cf, 0xffb9c1cf, 0xffb9c1cf,
    0xffb9c1cf, 0xffb9c1cf, 0xffb9c1cf, 0x80b9c1cf, 0xff356846, 0xff1698aa,
};

// One stroked glyph over a full-width bar, 37 x 24.
juce::String glyphIcon(const char* strokes)
{
    // Both the strokes and the bar are pure black because the pad makes its light version by
    // replacing that one colour. Another shade would be left as it is.
    return juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" width="37" height="24" viewBox="0 0 37 24">)")
           + R"(<path fill="none" stroke="#000000" stroke-width="2" d=")" + strokes + R"("/>)"
           + R"(<rect x="0" y="20" width="37" height="3" fill="#000000"/></svg>)";
}

// Indexed by the button ID less firstScene, so the order here is the order of the scene pads.
constexpr const char* sceneGlyphs[7] = {
    "M13 16L18.5 2 24 16M15 11H22",
    "M14 2V16H19.5Q23 16 23 12.5 23 9 19.5 9H14M14 9H19Q22 9 22 5.5 22 2 19 2H14",
    "M23 4Q21 2 18.5 2 13 2 13 9 13 16 18.5 16 21 16 23 14",
    "M14 2V16H18Q24 16 24 9 24 2 18 2Z",
    "M23 2H14V16H23M14 9H21",
    "M23 2H14V16M14 9H21",
    "M23 4Q21 2 18.5 2 13 2 13 9 13 16 18.5 16 23 16 23 12V10H19",
};
// Indexed by the button ID less firstInput, and iconOf bounds the range to these six.
constexpr const char* inputGlyphs[6] = {
    "M16 5L19 2V16M16 16H22",
    "M14 5Q14 2 18.5 2 23 2 23 5.5 23 8 14 16H23",
    "M14 3Q16 2 18.5 2 23 2 23 5.5 23 9 18 9 23 9 23 12.5 23 16 18.5 16 16 16 14 15",
    "M21 16V2L13 12H24",
    "M23 2H15L14 8Q16 7 18.5 7 23 7 23 11.5 23 16 18.5 16 16 16 14 15",
    "M22 3Q20.5 2 18.5 2 13 2 13 10 13 16 18.5 16 23 16 23 12 23 8 18.5 8 14 8 13 11",
};

constexpr const char* blackIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="37" height="24" viewBox="0 0 37 24"><rect x="14" y="4" width="9" height="9" fill="#000000"/><rect x="0" y="20" width="37" height="3" fill="#000000"/></svg>)";
constexpr const char* clapperIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="16" viewBox="0 0 25 16"><path fill="#000000" d="M0 2.5L23.5 0 24 4.5 .5 7zM0 8H25V16H0z"/></svg>)";
constexpr const char* layersIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="18" viewBox="0 0 25 18"><path fill="#000000" d="M12.5 0L25 4.5 12.5 9 0 4.5zM0 8l12.5 4.5L25 8v1.5L12.5 14 0 9.5zM0 11.5L12.5 16 25 11.5V13L12.5 17.5 0 13z"/></svg>)";
constexpr const char* pipIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="16" viewBox="0 0 25 16"><path fill="#000000" fill-rule="evenodd" d="M0 0H25V16H0zM2 2V14H23V2z"/><rect x="3.5" y="8" width="9" height="4.5" fill="#000000"/></svg>)";
constexpr const char* keyholeIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="16" viewBox="0 0 25 16"><path fill="#000000" fill-rule="evenodd" d="M0 0H25V16H0zM12.5 2.5a2.6 2.6 0 1 0 .01 0zM11.4 7.8H13.6L14.6 13.5H10.4z"/></svg>)";
constexpr const char* eyeIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="13" viewBox="0 0 21 13"><path fill="none" stroke="#000000" stroke-width="1.5" d="M1 6.5Q10.5-4 20 6.5 10.5 17 1 6.5z"/><circle cx="10.5" cy="6.5" r="2.6" fill="#000000"/></svg>)";
constexpr const char* plusSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="19" viewBox="0 0 19 19"><path fill="#000000" d="M8 0h3v8h8v3h-8v8H8v-8H0V8h8z"/></svg>)";

// An empty svg means the button has no icon. The size is the one the icon is drawn at, in pixels.
struct IconOf
{
    juce::String svg;
    juce::Point<int> size;
};

// The two runs of numbered buttons are tested first, as their glyph depends on the position in the
// run. An ID without an icon falls to the default, and the pad then shows text or nothing.
IconOf iconOf(int id)
{
    using namespace LumaraButtonId;
    if (id >= firstScene && id < firstScene + 7)
        return { glyphIcon(sceneGlyphs[id - firstScene]), { 37, 24 } };
    if (id >= firstInput && id < firstInput + 6)
        return { glyphIcon(inputGlyphs[id - firstInput]), { 37, 24 } };
    switch (id)
    {
        case black: return { blackIcon, { 37, 24 } };
        case clapper: return { clapperIcon, { 25, 16 } };
        case layers: return { layersIcon, { 25, 18 } };
        case pip: return { pipIcon, { 25, 16 } };
        case keyhole: return { keyholeIcon, { 25, 16 } };
        case eye: return { eyeIcon, { 21, 13 } };
        default: return {};
    }
}

juce::String labelOf(int id)
{
    return id == LumaraButtonId::cut ? "CUT" : id == LumaraButtonId::autoTransition ? "AUTO" : "";
}

// Has to equal the prefix of OverlayPanel::DropTarget, since drags from the same library are
// offered to both.
const juce::String mediaPrefix = "LMRMEDIA#";

} // namespace

// Kind 0 is empty whatever its text says. Any other kind is judged by the part after the last
// separator, so "images/" is empty while "images/a.png" and a bare "3" are not.
bool isEmptyLayerSource(const MultiLayerSource& source)
{
    if (source.kind == 0)
        return true;
    const auto text = source.text.replaceCharacter('\\', '/');
    return text.fromLastOccurrenceOf("/", false, false).isEmpty();
}

// Code 6 gives 0xffffa500, while -1 and 51 fall outside the table and give grey. An entry with
// alpha 0 would also turn grey, so the pad never vanishes.
juce::Colour padColourOfCode(int code)
{
    if (code < 0 || code >= int(ledColours.size()))
        return grey;
    const juce::Colour c(ledColours[std::size_t(code)]);
    return c.getAlpha() == 0 ? grey : c;
}

// True means the pad is bright enough for black text and icons. The dark green needs its own test
// because its brightness comes to about 0.361, just over the limit, and would get black content.
// The plain grey comes to about 0.341 and gets light content without help.
bool isDarkContent(juce::Colour c)
{
    if (c == darkGreen)
        return false;
    const double r = c.getRed() / 255.0, g = c.getGreen() / 255.0, b = c.getBlue() / 255.0;
    // A weighted brightness in which green counts most and blue least. The weights add up to 1, so
    // the result runs from 0 for black to 1 for white. Alpha plays no part.
    return std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b) > 0.35;
}

// --- LumaraPadButton ---------------------------------------------------------

LumaraPadButton::LumaraPadButton(Session& s, Property_Base<BaseSessionInfo::UID>& t, Property_Base<juce::Colour>& o,
                                 Property_Base<int>& selected, Property_Base<int>& hovered, int id)
    : juce::Button(labelOf(id)),
      session(s),
      target(t),
      overrideColour(o),
      selectedButton(selected),
      hoveredButton(hovered),
      buttonId(id),
      font(GetLumaraFont(16.0f))
{
    setButtonText(labelOf(id));
    const auto look = iconOf(id);
    if (look.svg.isNotEmpty())
    {
        // Two versions are kept, the black original and a recoloured copy, so that paintPad can
        // switch between them without recolouring at each paint.
        iconOriginal = createDrawableFromSvg(look.svg.toStdString());
        if (iconOriginal != nullptr)
        {
            icon = iconOriginal->createCopy();
            icon->replaceColour(juce::Colours::black, iconGrey);
        }
        iconSize = look.size;
    }
    // IDs from 1 up to black draw their icon 12 pixels below the middle, and the others are
    // centred.
    iconOffsetY = id >= 1 && id <= LumaraButtonId::black ? 12 : 0;
    // Clicks fire on the press here. ScenePadButton turns this off again.
    setTriggeredOnMouseDown(true);
    ownLinks.emplace_back(target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); }));
    ownLinks.emplace_back(overrideColour.changed.connect([this](juce::Colour) {
        // The cached flag depends on the override as well as on the console's colour, so it is
        // worked out again before the repaint.
        updateDarkContent();
        repaint();
    }));
    ownLinks.emplace_back(selectedButton.changed.connect([this](int) { repaint(); }));
}

LumaraPadButton::~LumaraPadButton()
{
    // A pad deleted while it is held still clears the lit flag it set.
    release();
}

void LumaraPadButton::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The old console's colour must stop arriving before anything else happens, or it could
    // repaint the pad after the switch.
    colourCodeConnection.disconnect();
    // A button held across a retarget is let go on the console it pressed.
    release();
    // IDs above last have no entry in the buttons array, so they must leave before the lookup.
    // With no target the pad keeps its last colour.
    if (uid.isNone() || buttonId > LumaraButtonId::last)
        return;
    auto& record = GetLumaraInfo(session, uid).buttons[std::size_t(buttonId)];
    colourCodeConnection = record.colour.changed.connect([this](int code) { OnColourCodeChanged(code); });
    // The link reports later changes, so the current code is applied by hand.
    OnColourCodeChanged(record.colour.get());
}

void LumaraPadButton::OnColourCodeChanged(int code)
{
    colour = padColourOfCode(code);
    updateDarkContent();
    repaint();
}

juce::Colour LumaraPadButton::effectiveColour() const
{
    // An override with alpha 0 means there is none, and the console's own colour is used.
    return overrideColour.get().getAlpha() != 0 ? overrideColour.get() : colour;
}

void LumaraPadButton::updateDarkContent()
{
    // Cached because paintPad reads the flag and doesn't work it out. Code that changes either
    // colour has to call this before it repaints.
    darkContent = isDarkContent(effectiveColour());
}

// Remembers the console along with the press, because the target may change before the button is
// let go. A press still open is closed first, so at most one lit flag is held by this pad.
void LumaraPadButton::press()
{
    if (buttonId > LumaraButtonId::last)
        return;
    release();
    pressedOn = target.get();
    GetLumaraInfo(session, *pressedOn).buttons[std::size_t(buttonId)].lit.set(true);
}

// Uses the remembered console and not the current target. Calling it without an open press does
// nothing, so the destructor, a retarget and a mouse up can all call it freely.
void LumaraPadButton::release()
{
    if (!pressedOn)
        return;
    const auto uid = *pressedOn;
    // Cleared before the flag is set, so a handler that leads back here finds nothing left to
    // release.
    pressedOn.reset();
    GetLumaraInfo(session, uid).buttons[std::size_t(buttonId)].lit.set(false);
}

void LumaraPadButton::mouseEnter(const juce::MouseEvent& e)
{
    juce::Button::mouseEnter(e);
    // The hovered ID is shared by all pads of the panel, and -1 stands for none.
    hoveredButton.set(buttonId);
}

void LumaraPadButton::mouseExit(const juce::MouseEvent& e)
{
    juce::Button::mouseExit(e);
    hoveredButton.set(-1);
}

void LumaraPadButton::mouseDown(const juce::MouseEvent& e)
{
    // The base class runs first, so on a pad that fires on the press the click handler is called
    // before the console's button lights up.
    juce::Button::mouseDown(e);
    press();
}

void LumaraPadButton::mouseUp(const juce::MouseEvent& e)
{
    // The base class also comes first here. A pad that fires on release therefore delivers its
    // click while the console's button is still lit.
    juce::Button::mouseUp(e);
    release();
}

void LumaraPadButton::paintPad(juce::Graphics& g, bool down)
{
    const int w = getWidth(), h = getHeight();
    auto fill = overrideColour.get();
    // The pressed look applies to the console's colour alone, and an override is painted
    // unchanged.
    if (fill.getARGB() == 0)
    {
        fill = colour;
        if (down)
            fill = juce::Colour(juce::uint8(fill.getRed() * 10 / 11), juce::uint8(fill.getGreen() * 10 / 11),
                                juce::uint8(fill.getBlue() * 10 / 11), fill.getAlpha());
    }
    g.setColour(fill);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);
    g.setColour(darkContent ? juce::Colours::black : iconGrey);
    g.setFont(font);
    // Text and icon share an inset of 7 pixels at each side. On a pad of 74 x 69 a 37 x 24 icon
    // with the offset of 12 lands at x = 18, y = 34.
    const int inner = std::max(w - 14, 0);
    g.drawText(getButtonText(), juce::Rectangle<int>(7, 0, inner, h), juce::Justification::centred, true);
    const auto& drawn = darkContent ? iconOriginal : icon;
    if (drawn != nullptr)
        drawn->drawWithin(g,
                          juce::Rectangle<int>(7 + (inner - iconSize.x) / 2, iconOffsetY + (h - iconSize.y) / 2,
                                               iconSize.x, iconSize.y)
                              .toFloat(),
                          juce::RectanglePlacement::centred, 1.0f);
}

void LumaraPadButton::paintOutline(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    // Insetting by 1 keeps the whole 2 pixel stroke inside the pad, where the component's clip
    // would otherwise cut off its outer half.
    g.drawRoundedRectangle(
        juce::Rectangle<int>(1, 1, std::max(getWidth() - 2, 0), std::max(getHeight() - 2, 0)).toFloat(), corner, 2.0f);
}

void LumaraPadButton::paintButton(juce::Graphics& g, bool, bool down)
{
    paintPad(g, down);
    if (buttonId == selectedButton.get())
        paintOutline(g);
}

// --- ScenePadButton ----------------------------------------------------------

ScenePadButton::ScenePadButton(Session& s, Property_Base<BaseSessionInfo::UID>& t, Property_Base<juce::Colour>& o,
                               Property_Base<int>& selected, Property_Base<bool>& media, Property_Base<bool>& overlay,
                               Property_Base<bool>& move, Property_Base<bool>& active, Property_Base<float>& progress,
                               Property_Base<int>& hovered, PadDroppedSignal& dropped, int id, int index)
    : LumaraPadButton(s, t, o, selected, hovered, id),
      mediaMode(media),
      overlayMode(overlay),
      moveMode(move),
      mediaActive(active),
      mediaProgress(progress),
      padDropped(dropped),
      padIndex(index)
{
    plusIcon = createDrawableFromSvg(plusSvg);
    if (plusIcon != nullptr)
        plusIcon->replaceColour(juce::Colours::black, juce::Colours::white);
    // Reverses the base constructor's choice, so scene pads click on release.
    setTriggeredOnMouseDown(false);
}

ScenePadButton::~ScenePadButton()
{
    // The drag source holds a listener pointer to this pad, which must be taken back before the
    // pad is gone.
    stopWatchingSource();
}

void ScenePadButton::mouseDown(const juce::MouseEvent& e)
{
    // In move mode the press is swallowed, so the console's button does not light up and the base
    // class never sees the pad go down.
    if (moveMode.get())
        return;
    LumaraPadButton::mouseDown(e);
}

void ScenePadButton::mouseUp(const juce::MouseEvent& e)
{
    if (moveMode.get())
    {
        // With the press swallowed, the base class would not see a full click, so one is triggered
        // here. JUCE delivers it asynchronously, after this method has returned.
        triggerClick();
        return;
    }
    LumaraPadButton::mouseUp(e);
}

void ScenePadButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const int w = getWidth(), h = getHeight();
    // Three looks in order of priority: a drag over the pad, media running in media mode, then the
    // plain pad. A non-empty drag name is the flag for the first.
    if (dragName.isNotEmpty())
    {
        g.setColour(colour);
        g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);
        if (plusIcon != nullptr)
            plusIcon->drawWithin(g, juce::Rectangle<int>((w - 16) / 2, (h - 16) / 2, 16, 16).toFloat(),
                                 juce::RectanglePlacement::centred, 1.0f);
        paintOutline(g);
        return;
    }
    if (mediaMode.get() && mediaActive.get())
    {
        g.setColour(juce::Colour(0xffb946ff));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);
        if (iconOriginal != nullptr)
            iconOriginal->drawWithin(
                g,
                juce::Rectangle<int>((w - iconSize.x) / 2, iconOffsetY + (h - iconSize.y) / 2, iconSize.x, iconSize.y)
                    .toFloat(),
                juce::RectanglePlacement::centred, 1.0f);
        // The circle starts 9 pixels down, or higher when less than 19 pixels remain below that. A
        // height of 69 gives 9, and a height of 20 leaves 11 pixels and gives 9 - 4 = 5.
        const int top = std::min(h, 9) - (19 - std::min(h - std::min(h, 9), 19)) / 2;
        const int left = (w - 19) / 2;
        const juce::Rectangle<float> circle(float(left), float(top), 19.0f, 19.0f);
        g.setColour(juce::Colour(0xff4c0087));
        g.fillEllipse(circle);
        juce::Path pie;
        // JUCE measures these angles clockwise from the top, so a progress of 0.25 fills the upper
        // right quarter.
        pie.addPieSegment(circle, 0.0f, mediaProgress.get() * juce::MathConstants<float>::twoPi, 0.0f);
        g.setColour(juce::Colour(0xff853cbe));
        g.fillPath(pie);
        if (buttonId == selectedButton.get())
            paintOutline(g);
        return;
    }
    LumaraPadButton::paintButton(g, highlighted, down);
}

// A pad takes media when it is free in the current mode. In media mode an empty path or a bare "/"
// counts as free and the file type is not tested. In overlay mode the overlay must be empty and
// the file an image. Outside both modes nothing is taken.
bool ScenePadButton::isInterestedInDragSource(const SourceDetails& details)
{
    if (!details.description.isString())
        return false;
    const auto text = details.description.toString();
    if (!text.startsWith(mediaPrefix))
        return false;
    auto& model = GetLumaraInfo(session, target.get());
    if (padIndex < 0 || padIndex >= int(model.mediaScenes.size()))
        return false;
    if (mediaMode.get())
    {
        const auto& path = model.mediaScenes[std::size_t(padIndex)].file_path.get();
        return path.isEmpty() || path == "/";
    }
    if (overlayMode.get())
    {
        if (!isEmptyLayerSource(model.overlays[std::size_t(padIndex)].source.get()))
            return false;
        const auto name = text.substring(mediaPrefix.length());
        if (!name.containsChar('.'))
            return false;
        // The dot stays in the extension, so the comparison works with list entries that carry one
        // too. The case is ignored, and ".PNG" matches ".png".
        const auto extension = name.fromLastOccurrenceOf(".", true, false);
        for (const auto& allowed : GetImageExtensions())
            if (extension.equalsIgnoreCase(allowed))
                return true;
    }
    return false;
}

void ScenePadButton::itemDragEnter(const SourceDetails& details)
{
    dragName = details.description.toString().replace(mediaPrefix, "");
    // Lets go of an earlier source first, so the pad is registered with one component at a time.
    stopWatchingSource();
    if (auto* source = details.sourceComponent.get())
    {
        dragSource = source;
        // Listening to the source lets componentBeingDeleted clear the preview if that component
        // disappears in the middle of the drag.
        source->addComponentListener(this);
    }
    repaint();
}

void ScenePadButton::itemDragExit(const SourceDetails&)
{
    dragName.clear();
    stopWatchingSource();
    repaint();
}

void ScenePadButton::itemDropped(const SourceDetails&)
{
    // The name is copied because the drag state is cleared before the signal goes out. Handlers
    // then find the pad already back to normal.
    const auto name = dragName;
    dragName.clear();
    stopWatchingSource();
    repaint();
    padDropped(std::make_pair(padIndex, name));
}

// The source is still valid during this call, so the listener can be removed here. The pointer is
// dropped afterwards, which makes a later stopWatchingSource do nothing.
void ScenePadButton::componentBeingDeleted(juce::Component& component)
{
    component.removeComponentListener(this);
    dragSource = nullptr;
    dragName.clear();
    repaint();
}

// Can be called at any time, as a missing or already deleted source gives a null pointer and the
// removal is skipped.
void ScenePadButton::stopWatchingSource()
{
    if (auto* source = dragSource.getComponent())
        source->removeComponentListener(this);
    dragSource = nullptr;
}

// --- PadsPanel ---------------------------------------------------------------

PadsPanel::PadsPanel(Session& s, Property_Base<BaseSessionInfo::UID>& t) : session(s), target(t)
{
    // An opaque component promises to cover its whole area, which paint keeps by filling
    // everything.
    setOpaque(true);
    // The first seven colours belong to the scene pads, one each, and this eighth is shared by all
    // the other buttons.
    auto& other = padColours[7];
    const auto plain = [&](int id) {
        auto button = std::make_unique<LumaraPadButton>(session, target, other, selectedButton, hoveredButton, id);
        addAndMakeVisible(*button);
        return button;
    };
    blackButton = plain(LumaraButtonId::black);
    blackButton->onClick = [this] { blackButtonClicked(); };
    clapperButton = plain(LumaraButtonId::clapper);
    layersButton = plain(LumaraButtonId::layers);
    pipButton = plain(LumaraButtonId::pip);
    keyholeButton = plain(LumaraButtonId::keyhole);
    for (int i = 0; i < 7; ++i)
    {
        const int id = LumaraButtonId::firstScene + i;
        scenePads.push_back(std::make_unique<ScenePadButton>(
            session, target, padColours[std::size_t(i)], selectedButton, mediaMode, overlayMode, moveMode,
            mediaActive[std::size_t(i)], mediaProgress[std::size_t(i)], hoveredButton, padDropped, id, i));
        // The index is captured by value and counts from 0. It is the scene's position and not its
        // button ID.
        scenePads.back()->onClick = [this, i] { scenePadClicked(size_t(i)); };
        addAndMakeVisible(*scenePads.back());
    }
    for (int i = 0; i < 6; ++i)
    {
        inputButtons.push_back(plain(LumaraButtonId::firstInput + i));
        inputButtons.back()->onClick = [this, i] { inputButtonClicked(size_t(i)); };
    }
    separator = std::make_unique<FillComponent>(juce::Colour(0xff6c6c6c), FillComponent::rectangle, 3.0f);
    addAndMakeVisible(*separator);
    eyeButton = plain(LumaraButtonId::eye);
    cutButton = plain(LumaraButtonId::cut);
    autoButton = plain(LumaraButtonId::autoTransition);
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
}

PadsPanel::~PadsPanel()
{
    // The properties behind these links live outside the panel, so the links are cut before the
    // buttons they reach are destroyed.
    targetConnection.disconnect();
    buttonModeConnection.disconnect();
    modelConnection.disconnect();
}

void PadsPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Links to the former console go first, even when the new target is none. In that case the
    // modes and the layout stay as they were.
    buttonModeConnection.disconnect();
    modelConnection.disconnect();
    if (uid.isNone())
        return;
    auto& model = GetLumaraInfo(session, uid);
    buttonModeConnection = model.uiButtonMode.changed.connect(
        [this](LumaraEnums::eButtonMode m) { OnButtonModeChanged(int(m)); });
    // Mode and model are both applied once by hand after linking, since the signals report later
    // changes.
    OnButtonModeChanged(int(model.uiButtonMode.get()));
    auto& record = session.GetDevice(uid);
    modelConnection = record.lumaraModel.changed.connect([this](LumaraBoardConfig::Model m) { OnModelChanged(m); });
    OnModelChanged(record.lumaraModel.get());
}

void PadsPanel::OnButtonModeChanged(int mode)
{
    // The two flags are never true together: 4 and 13 set the first, 5 and 14 the second, and any
    // other mode clears both.
    mediaMode.set(mode == 4 || mode == 13);
    overlayMode.set(mode == 5 || mode == 14);
}

void PadsPanel::OnModelChanged(LumaraBoardConfig::Model model)
{
    const auto layout = GetLumaraModelLayout(model);
    // Pads are created once for the largest layout and then hidden from the end, so the index of a
    // pad stays the same on any model.
    for (int i = 0; i < int(scenePads.size()); ++i)
        scenePads[std::size_t(i)]->setVisible(i < layout.sceneCount);
    for (int i = 0; i < int(inputButtons.size()); ++i)
        inputButtons[std::size_t(i)]->setVisible(i < layout.videoInputCount);
    // The column count comes from the visible pads, so the layout has to be run again after the
    // changes above.
    resized();
}

void PadsPanel::resized()
{
    constexpr int column = 74, row = 69, gap = 5;
    int n = 0;
    for (const auto& pad : scenePads)
        n += pad->isVisible() ? 1 : 0;
    // Half a column is trimmed from each side for every missing pad, which keeps a smaller model
    // near the middle. Five pads give a margin of 74.
    const int margin = (7 - n) * column / 2;
    auto area = getLocalBounds().withTrimmedLeft(margin).withTrimmedRight(margin);
    const auto stack = [&](juce::Rectangle<int> col, juce::Component& top, juce::Component& bottom) {
        top.setBounds(col.removeFromTop(row));
        col.removeFromTop(gap);
        bottom.setBounds(col.removeFromTop(row));
    };
    // Scene pads stand over the inputs with the same index, except for the last one, which stands
    // over the black button. Five pads make four such pairs, and seven make six, which uses up all
    // the inputs.
    for (int i = 0; i + 1 < n; ++i)
    {
        stack(area.removeFromLeft(column), *scenePads[std::size_t(i)], *inputButtons[std::size_t(i)]);
        area.removeFromLeft(gap);
    }
    // With no visible pad the index would be -1, so pad 0 is placed instead. It is hidden then,
    // and the black button still gets its position.
    stack(area.removeFromLeft(column), *scenePads[std::size_t(n >= 2 ? n - 1 : 0)], *blackButton);
    area.removeFromLeft(gap);
    auto tools = area.removeFromLeft(85);
    // Four buttons share the height less three gaps of 5. A height of 143, which is two rows of 69
    // and their gap, gives 32 each.
    const int r = (getHeight() - 15) / 4;
    for (auto* b : { clapperButton.get(), layersButton.get(), pipButton.get(), keyholeButton.get() })
    {
        b->setBounds(tools.removeFromTop(r));
        tools.removeFromTop(gap);
    }
    area.removeFromLeft(14);
    separator->setBounds(area.removeFromLeft(2));
    area.removeFromLeft(14);
    // These three take all the width that remains, so the panel's width decides how wide they are.
    for (auto* b : { eyeButton.get(), autoButton.get(), cutButton.get() })
    {
        b->setBounds(area.removeFromTop(44));
        area.removeFromTop(gap);
    }
}

void PadsPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff383838));
}
