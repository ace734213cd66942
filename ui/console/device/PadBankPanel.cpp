/*
 * Shows one bank of console pads as a grid of tiles, with a name label, colour slider, clear
 * button and bank arrows around it. Each tile listens to the synced properties of its own pad and
 * reports name and colour changes through signals in a shared tile context; the panel answers by
 * re-reading the selected pad into the label and slider. Edits go the other way, written to the
 * pad's properties. A bank change only queues an update, which then rebuilds the tiles, so a tile
 * can cause it from inside its own handler. The streaming variant can turn the same tiles into
 * passive presentation pictures and keeps a strip free for a selector.
 */
#include "ui/console/device/PadBankPanel.h"

#include "session/PadAssigner.h"
#include "session/Session.h"
#include "session/SessionInfo.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/AppFont.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/UIColours.h"
#include "ui/console/device/TidelPages.h"
#include "ui/console/kit/looks/ColorsSliderLookAndFeel.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Pad = MxSyncTypes::Pad;

// Our own drawings at the view boxes the tiles and buttons are laid out for.
// Black parts take the pad colour; the plus and the quick dial are white.
constexpr const char* plusIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 43 43">
<path fill="#FFFFFF" d="M19 4h5v15h15v5H24v15h-5V24H4v-5h15z"/></svg>)";
constexpr const char* soundIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 49 46">
<path fill="#000000" d="M4 15h9l13-11v38L13 31H4z"/>
<path fill="none" stroke="#000000" stroke-width="4" d="M32 14q6 9 0 18M38 8q11 15 0 30"/></svg>)";
constexpr const char* effectIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 83 53">
<path fill="none" stroke="#000000" stroke-width="6" d="M3 26q10-24 20 0t20 0t20 0t17 0"/></svg>)";
constexpr const char* mixerIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 92 100">
<path fill="#000000" d="M14 4h6v92h-6zM43 4h6v92h-6zM72 4h6v92h-6z"/>
<path fill="#000000" d="M4 60h26v12H4zM33 24h26v12H33zM62 48h26v12H62z"/></svg>)";
// Only the black body is recoloured to the pad colour; the keys are white and stay white.
constexpr const char* midiIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 139 52">
<rect fill="#000000" x="2" y="2" width="135" height="48" rx="8"/>
<path fill="#FFFFFF" d="M14 12h10v18H14zM34 12h10v18H34zM54 12h10v18H54zM74 12h10v18H74zM94 12h10v18H94zM114 12h10v18h-10z"/></svg>)";
constexpr const char* quickDialIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 18.4 31.2">
<rect fill="none" stroke="#FFFFFF" stroke-width="2" x="1" y="1" width="16.4" height="29.2" rx="3"/>
<circle fill="#FFFFFF" cx="9.2" cy="25.6" r="2"/></svg>)";
// Indexed by padNumber % 4, in the same order as presentationTexts: start, white slide, close,
// black slide. Reorder both arrays together or picture and caption part ways.
const char* const presentationIcons[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 107 89">
<rect fill="none" stroke="#FFFFFF" stroke-width="5" x="3" y="3" width="101" height="66"/>
<path fill="#FFFFFF" d="M43 20l26 16-26 16z"/><path fill="#FFFFFF" d="M50 69h7v17h-7z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 107 89">
<rect fill="#FFFFFF" stroke="#FFFFFF" stroke-width="5" x="3" y="3" width="101" height="66"/>
<path fill="#FFFFFF" d="M50 69h7v17h-7z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 134 134">
<circle fill="none" stroke="#FFFFFF" stroke-width="8" cx="67" cy="67" r="60"/>
<path fill="none" stroke="#FFFFFF" stroke-width="10" d="M42 42l50 50M92 42l-50 50"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 107 89">
<rect fill="#000000" stroke="#FFFFFF" stroke-width="5" x="3" y="3" width="101" height="66"/>
<path fill="#FFFFFF" d="M50 69h7v17h-7z"/></svg>)",
};
constexpr const char* eraserIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 27">
<path fill="#FFFFFF" d="M17 2l11 11-12 12H8l-6-6zM4 19l5 5h6l3-3-9-9z"/><path fill="#FFFFFF" d="M14 25h14v2H14z"/></svg>)";
constexpr const char* pencilIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
<rect fill="none" stroke="#000000" stroke-width="1.5" x="1" y="1" width="18" height="18" rx="2"/>
<path fill="#000000" d="M5 15l1-4 7-7 3 3-7 7zM12 5l3 3"/></svg>)";
constexpr const char* leftIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 13 21">
<path fill="none" stroke="#FFFFFF" stroke-width="3" d="M11 2L3 10.5 11 19"/></svg>)";
constexpr const char* rightIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 22">
<path fill="none" stroke="#FFFFFF" stroke-width="3" d="M2 11h18M12 3l8 8-8 8"/></svg>)";

const char* const presentationTexts[] = { "Start Presentation", "Blank Slide (White)", "Close Presentation",
                                          "Blank Slide (Black)" };

std::unique_ptr<juce::Drawable> drawable(const char* svg)
{
    return createDrawableFromSvg(svg);
}

// Multiplies red, green and blue and leaves alpha alone, so a half transparent colour stays half
// transparent. Results are truncated: 200 at 0.625 gives 125. Factors above 1 could overflow the
// 8-bit channels; the callers here pass factors below 1.
juce::Colour scaled(juce::Colour c, float f)
{
    return juce::Colour::fromRGBA(juce::uint8(int(c.getRed() * f)), juce::uint8(int(c.getGreen() * f)),
                                  juce::uint8(int(c.getBlue() * f)), c.getAlpha());
}

// About 5/7. It darkens a pressed tile and its text, and in the drag look it shrinks the distance
// to white instead, which lightens.
constexpr float downFactor = 0.71428573f;
// Lower end of an active tile's vertical gradient, as a share of the pad colour.
constexpr float darkFactor = 0.625f;

// The pad's colour index as the console holds it; -1 for text, which the
// cached number would read as 0 (red) instead of no colour.
int colourIndexOf(const Pad& pad)
{
    // A property that is not in the tree gives a null pointer and falls through to the cached
    // value; only a value present with a non-numeric type yields -1.
    const auto* v = pad.padColourIndex.getNode().getPropertyPointer(pad.padColourIndex.getPropertyName());
    if (v != nullptr && !(v->isInt() || v->isInt64() || v->isDouble() || v->isBool()))
        return -1;
    return pad.padColourIndex.Get();
}

// The pad's type as the console's tree holds it, the cache while the tree
// holds no number.
Pad::PadTypeIds treeTypeOf(const Pad& pad)
{
    const auto* v = pad.padType.getNode().getPropertyPointer(pad.padType.getPropertyName());
    if (v == nullptr || !(v->isInt() || v->isInt64() || v->isDouble()))
        return pad.padType.Get();
    return static_cast<Pad::PadTypeIds>(static_cast<int>(*v));
}

} // namespace

// Pad colours are entries 4 to 15 of SelectableColours, so index 0 gives entry 4 and index 11
// gives entry 15. Any other index, including the -1 of colourIndexOf, gives the default colour,
// which is fully transparent.
juce::Colour padColour(int index)
{
    return index >= 0 && index < 12 ? SelectableColours[static_cast<std::size_t>(4 + index)] : juce::Colour();
}

// --- PadButton ---------------------------------------------------------------

PadButton::PadButton(const Context& c, std::shared_ptr<Pad> p, int n, bool presenter)
    : juce::Button({}),
      context(c),
      pad(std::move(p)),
      padNumber(n),
      presenterView(presenter),
      font(getAppFont(0, 12.0f))
{
    setOpaque(false);
    // A slot without a pad is still shown, at half strength, so the grid keeps its shape.
    setAlpha(pad == nullptr ? 0.5f : 1.0f);
    if (pad != nullptr)
    {
        // Taken before the listeners are added, so the type handler has a value to compare its
        // first notification with.
        treeType = treeTypeOf(*pad);
        // The tile is a listener for several property types at once; the cast picks the base that
        // matches the type of this property. The destructor has to use the same casts to remove
        // the same listeners.
        pad->padName.AddListener(static_cast<SyncPropertyBase<juce::String>::Listener*>(this));
        pad->padColourIndex.AddListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
        pad->padType.AddListener(static_cast<SyncPropertyBase<Pad::PadTypeIds>::Listener*>(this));
        pad->padActive.AddListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
        pad->padProgress.AddListener(static_cast<SyncPropertyBase<double>::Listener*>(this));
    }
    UpdateIcon();
    UpdateName();
    // The drag look has its own text box and painting, so both layout and picture are redone
    // whenever the flag changes in either direction.
    dragLink = dragOver.changed.connect([this](bool) {
        resized();
        repaint();
    });
}

PadButton::~PadButton()
{
    // The pad is shared and may outlive the tile, so a listener left behind would be called on a
    // destroyed object.
    if (pad != nullptr)
    {
        pad->padName.RemoveListener(static_cast<SyncPropertyBase<juce::String>::Listener*>(this));
        pad->padColourIndex.RemoveListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
        pad->padType.RemoveListener(static_cast<SyncPropertyBase<Pad::PadTypeIds>::Listener*>(this));
        pad->padActive.RemoveListener(static_cast<SyncPropertyBase<bool>::Listener*>(this));
        pad->padProgress.RemoveListener(static_cast<SyncPropertyBase<double>::Listener*>(this));
    }
}

// False for an empty slot, so a true result also tells the caller that pad is not null.
// paintButton and filesDropped use the pad on the strength of this.
bool PadButton::isActive() const
{
    return pad != nullptr && pad->padActive.Get();
}

void PadButton::UpdateName()
{
    // Presentation tiles take a fixed caption and leave before the signal, so they do not disturb
    // the name label.
    if (presenterView)
    {
        nameText = presentationTexts[padNumber % 4];
        setDescription(nameText);
        return;
    }
    nameText = pad != nullptr ? shownDeviceText(pad->padName.Get()).replace("_", " ") : juce::String();
    // Sent by whichever tile was renamed or built, not just the selected one. That does no harm,
    // because the panel ignores the text and reads the selected pad's name again.
    context.nameChanged(nameText);
    setDescription("Sound Pad " + nameText);
}

void PadButton::UpdateIcon()
{
    // Cleared first, so a type with no drawing below ends up with no icon instead of keeping the
    // former one.
    icon.reset();
    if (presenterView)
        icon = drawable(presentationIcons[padNumber % 4]);
    else if (pad == nullptr || pad->padType.Get() == Pad::padTypeNone)
        icon = drawable(plusIcon);
    else
    {
        const auto type = pad->padType.Get();
        const char* svg = type == Pad::padTypeSound       ? soundIcon
                          : type == Pad::padTypeEffect    ? effectIcon
                          : type == Pad::padTypeMixer     ? mixerIcon
                          : type == Pad::padTypeMidi      ? midiIcon
                          : type == Pad::padTypeQuickDial ? quickDialIcon
                                                          : nullptr;
        if (svg != nullptr)
        {
            icon = drawable(svg);
            // This drawing is white, so it is turned black first; otherwise the replacement on the
            // next step would find nothing to colour.
            if (type == Pad::padTypeQuickDial)
                icon->replaceColour(juce::Colours::white, juce::Colours::black);
            icon->replaceColour(GetUIColour(0), padColour(colourIndexOf(*pad)));
        }
    }
    // Icon size and position depend on the pad type, so the layout follows each icon change.
    resized();
    repaint();
}

void PadButton::OnChanged(SyncPropertyBase<juce::String>&)
{
    UpdateName();
}

void PadButton::OnChanged(SyncPropertyBase<int>&)
{
    // No null check is needed in these handlers: listeners are added only when the tile has a pad.
    UpdateIcon();
    // Only the selected pad may move the panel's slider; colour changes of other pads stay within
    // their tiles.
    if (context.selectedPad.get() == pad->padIdx.Get())
        context.colourChanged(colourIndexOf(*pad));
}

void PadButton::OnChanged(SyncPropertyBase<Pad::PadTypeIds>&)
{
    // The program's own write is cached before the tree has it: a tile built
    // in between knows the change from the tree's value, not the cache.
    const auto type = pad->padType.Get();
    // The exchange stores the new type and compares the old one in a single step. A notification
    // that repeats a known type ends here, so it does not reset a colour the user has chosen.
    if (type == std::exchange(treeType, type))
        return;
    // A pad that changes type gets a default colour from its index, cycling through the twelve:
    // index 14 gives 2. The second modulo keeps negative indexes in range, as -1 % 12 is -1 in
    // C++, and adding 12 gives 11.
    const int colour = ((pad->padIdx.Get() % 12) + 12) % 12;
    pad->padColourIndex.Set(colour);
    UpdateIcon();
    if (context.selectedPad.get() == pad->padIdx.Get())
        context.colourChanged(colour);
    // Effect pads are switched on as soon as they take that type; other types keep their active
    // state.
    if (pad->padType.Get() == Pad::padTypeEffect)
        pad->padActive.SetNow(true);
    resized();
    repaint();
}

void PadButton::OnChanged(SyncPropertyBase<bool>&)
{
    repaint();
}

void PadButton::OnChanged(SyncPropertyBase<double>&)
{
    repaint();
}

bool PadButton::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Exactly one file is accepted. The path test comes before any juce::File is built, since that
    // class expects an absolute path.
    if (presenterView || !context.fileDropsEnabled.get() || files.size() != 1 || !juce::File::isAbsolutePath(files[0]))
        return false;
    // The console looked at is that of the current device at the time of the drag, and it must be
    // in pad transfer mode with a non-empty console text.
    auto& console = context.session.GetDevice(context.currentDevice.get()).console;
    if (int(console.transferMode.get()) != padTransferMode || console.consoleText.get().isEmpty())
        return false;
    const juce::File f(files[0]);
    // The file must exist, hold at least one byte and have an extension that one of the registered
    // audio formats claims. Only the extension is checked here; the contents are not read.
    return f.existsAsFile() && f.getSize() > 0
           && context.formats.findFormatForFileExtension(f.getFileExtension()) != nullptr;
}

void PadButton::fileDragEnter(const juce::StringArray& files, int, int)
{
    // Set before dragOver, whose change handler repaints the tile with this text.
    hintText = files.isEmpty() ? juce::String() : shownDeviceText(juce::File(files[0]).getFileName());
    dragOver.set(true);
}

void PadButton::fileDragExit(const juce::StringArray&)
{
    hintText = {};
    dragOver.set(false);
}

void PadButton::filesDropped(const juce::StringArray& files, int, int)
{
    // Ends the drag look here, as a drop is not followed by fileDragExit.
    dragOver.set(false);
    // The target pad is stored before the drop signal goes out, so a handler of that signal can
    // already read it.
    context.pendingAssignPad.set(padNumber);
    if (files.isEmpty())
        return;
    // A pad that is playing is stopped before its new sound is announced.
    if (isActive())
        pad->padActive.SetNow(false);
    // Last: a handler may rebuild the panel and this tile with it.
    context.soundDropped(std::make_pair(padNumber, files[0]));
}

void PadButton::resized()
{
    const int w = getWidth(), h = getHeight();
    // While a file hovers only the hint is placed; icon and name keep their old boxes. Leaving the
    // drag look runs this method again, which catches up with any size change made meanwhile.
    if (dragOver.get())
    {
        const int f = int(font.getHeight());
        hintBounds = { w / 2 - (w - 6) / 2, h / 2 - f / 2, w - 6, f };
        return;
    }
    // The icon side is about a third of the tile height: 100 gives 33.
    const int s = int(h * 0.335);
    if (pad != nullptr && pad->padType.Get() != Pad::padTypeNone)
    {
        // The keyboard drawing is wider than high, so its box grows by about a third of the side
        // at each end: 33 becomes 33 + 2 * 11 = 55. Icons of assigned pads also sit 10 pixels
        // above the middle to leave room for the name.
        const int iw = pad->padType.Get() == Pad::padTypeMidi ? std::max(0, s + 2 * int(s * 0.335)) : s;
        iconBounds = { w / 2 - iw / 2, h / 2 - s / 2 - 10, iw, s };
    }
    else
        iconBounds = { w / 2 - s / 2, h / 2 - s / 2, s, s };
    // The name box starts 45 pixels above the bottom and is 25 high, so on a tile 100 high it runs
    // from 55 to 80. The limits keep its sizes from going negative on tiny tiles.
    nameBounds = { 10, h - std::min(h, 45), std::max(w - 20, 0), std::min(h, 25) };
}

// Paints in layers: background, gradient, progress disc, icon, name and last the veil over
// unselected tiles. Later layers cover earlier ones, so their order matters.
void PadButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto area = getLocalBounds().toFloat();
    // The drag look replaces the whole picture and returns early, so a hovered tile is not veiled
    // even when it is not the selected one.
    if (dragOver.get())
    {
        const auto c = GetUIColour(72);
        // Moves a channel towards white by keeping 5/7 of its distance from 255: 55 is 200 away,
        // and becomes 112.
        const auto lighten = [](juce::uint8 v) { return juce::uint8(int(255 - (255 - v) * downFactor)); };
        g.setColour(juce::Colour(lighten(c.getRed()), lighten(c.getGreen()), lighten(c.getBlue())));
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(GetUIColour(64));
        g.setFont(font);
        g.drawText(hintText, hintBounds, juce::Justification::centred, true);
        return;
    }
    // The cast selects the overload that takes alpha from 0 to 255; the float overload expects 0
    // to 1.
    auto base = GetUIColour(72).withAlpha(juce::uint8(0x80));
    if (down)
        base = scaled(base, downFactor);
    g.setColour(base);
    g.fillRoundedRectangle(area, 4.0f);

    const bool active = isActive();
    const auto colour = pad != nullptr ? padColour(colourIndexOf(*pad)) : juce::Colour();
    const auto darker = scaled(colour, darkFactor);
    const float h = area.getHeight();
    // Only an active pad shows its colour in the background. An idle one uses two fixed interface
    // colours, and its pad colour appears in the icon alone.
    g.setGradientFill(active ? juce::ColourGradient::vertical(colour, 0.0f, darker, h)
                             : juce::ColourGradient::vertical(GetUIColour(121), 0.0f, GetUIColour(51), h));
    g.fillRoundedRectangle(area, 4.0f);

    const auto centre = iconBounds.toFloat().getCentre();
    if (active)
    {
        const float d = float(int(0.5777778f * getWidth()));
        g.setColour(GetUIColour(129));
        g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(centre));
        if (pad->padType.Get() == Pad::padTypeSound)
        {
            const double start = pad->padEnvStart.Get(), stop = pad->padEnvStop.Get();
            const double span = stop - start;
            // Share of the sound still to play between its start and stop points. With start 0.2,
            // stop 0.8 and progress 0.5 it is 1 - 0.3 / 0.6 = 0.5. An empty span counts as
            // finished and avoids a division by zero.
            double remaining = span != 0.0 ? 1.0 - (pad->padProgress.Get() - start) / span : 0.0;
            // Needed before the clamp, because a NaN fails both comparisons in jlimit and would
            // pass through it.
            if (!std::isfinite(remaining))
                remaining = 0.0;
            remaining = juce::jlimit(0.0, 1.0, remaining);
            const float e = float(int(0.48148149f * getWidth()));
            if (remaining > 0.0)
            {
                juce::Path disc;
                // JUCE measures these angles clockwise from the top, so the negative end angle
                // keeps the wedge on the anticlockwise side. With 0.5 remaining the left half is
                // left; the disc is eaten away clockwise as the sound plays.
                disc.addPieSegment(juce::Rectangle<float>(e, e).withCentre(centre), 0.0f,
                                   float(remaining * -juce::MathConstants<double>::twoPi), 0.0f);
                g.setGradientFill(juce::ColourGradient::vertical(colour, float(iconBounds.getY()), darker,
                                                                 float(iconBounds.getBottom())));
                g.fillPath(disc);
            }
        }
    }

    if (icon != nullptr)
    {
        // Presentation pictures use a fixed 52 by 43 box centred on the icon box and raised by 5
        // pixels, whatever the tile size.
        if (presenterView)
            icon->drawWithin(g,
                             juce::Rectangle<float>(float(iconBounds.getX() + (iconBounds.getWidth() - 52) / 2),
                                                    float(iconBounds.getY() - 5 + (iconBounds.getHeight() - 43) / 2),
                                                    52.0f, 43.0f),
                             juce::RectanglePlacement::centred, 1.0f);
        else if (!(active && pad->padType.Get() == Pad::padTypeSound))
            icon->drawWithin(g, iconBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    if (nameText.isNotEmpty())
    {
        juce::Colour text;
        if (presenterView)
            text = GetUIColour(64);
        else if (active)
        {
            const float r = colour.getFloatRed(), gr = colour.getFloatGreen(), b = colour.getFloatBlue();
            // Perceived brightness, with green weighing most. Pure yellow gives the root of 0.932,
            // about 0.97, and takes text colour 65; pure red gives about 0.49 and keeps 64.
            const float brightness = std::sqrt(0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
            text = GetUIColour(brightness > 0.85f ? 65 : 64);
        }
        else
            text = GetUIColour(pad != nullptr ? 64 : 70);
        if (down && !presenterView)
            text = scaled(text, downFactor);
        auto box = nameBounds;
        // The active disc is wider than the icon and shares its centre, so the name moves down a
        // little.
        if (active)
            box = box.translated(0, 10);
        if (presenterView)
            box = box.withHeight(box.getHeight() + 20);
        g.setColour(text);
        g.setFont(getAppFont(0, 12.0f));
        // At most two lines; the scale of 1.0 keeps JUCE from squeezing the letters to make a long
        // name fit.
        g.drawFittedText(nameText, box, juce::Justification::centred, 2, 1.0f);
    }

    // Selection is shown by dimming every other tile. The selected index is read at paint time, so
    // a change of selection needs only a repaint.
    if (!presenterView && padNumber != context.selectedPad.get())
    {
        g.setColour(GetUIColour(0).withAlpha(juce::uint8(0x66)));
        g.fillRoundedRectangle(area, 4.0f);
    }
}

// --- PadBankPanel::EditPadButton ------------------------------------------

PadBankPanel::EditPadButton::EditPadButton() : juce::Button("Clear"), icon(drawable(eraserIcon))
{
    caption.setText("Clear", juce::dontSendNotification);
    caption.setFont(getAppFont(0, 12.0f));
    caption.setColour(juce::Label::textColourId, GetUIColour(64));
    caption.setJustificationType(juce::Justification::centred);
    caption.setEditable(false);
    // Lets clicks on the caption reach the button beneath; otherwise the label would swallow them.
    caption.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(caption);
    setDescription(caption.getText());
}

PadBankPanel::EditPadButton::~EditPadButton() = default;

void PadBankPanel::EditPadButton::resized()
{
    // The caption takes a strip at the bottom, two pixels higher than its font, and the 30 by 26
    // icon is centred in what is left. At a height of 46 with a 12 pixel font the strip is 14, so
    // the icon runs from 3 to 29.
    const int h = std::min(getHeight(), int(caption.getFont().getHeight() + 2));
    caption.setBounds(0, getHeight() - h, getWidth(), h);
    iconBounds = { float(getWidth() / 2 - 30 / 2), float((getHeight() - h) / 2 - 26 / 2), 30.0f, 26.0f };
}

void PadBankPanel::EditPadButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Pressed and disabled look the same. The factor is turned into an 8-bit alpha for the
    // caption, 0.4 becoming 102, so text and icon fade alike.
    const float a = down || !isEnabled() ? 0.4f : 1.0f;
    if (icon != nullptr)
        icon->drawWithin(g, iconBounds, juce::RectanglePlacement::centred, a);
    caption.setColour(juce::Label::textColourId, GetUIColour(64).withAlpha(juce::uint8(std::lround(a * 255.0f))));
}

// --- PadBankPanel ------------------------------------------------------------

PadBankPanel::PadBankPanel(MxSyncTypes::SoundPads& p, Property_Base<int>& selected, sigslot::signal<bool>& clear,
                           SyncProperty<int>& bank, Session& session, Property_Base<BaseSessionInfo::UID>& device,
                           juce::AudioFormatManager& formats,
                           sigslot::signal<std::pair<int, juce::String>>& soundDroppedOnPad,
                           Property_Base<bool>& fileDropsEnabled, Property_Base<int>& pendingAssignPad,
                           MxSyncTypes::MiscSystem& miscSystem, sigslot::signal<bool>& overlayShown, int count,
                           int perBank, int banks)
    : selectedBank(bank),
      padCount(count),
      padsPerBank(perBank),
      bankCount(banks),
      system(miscSystem),
      pads(p),
      selectedPadIndex(selected),
      clearRequest(clear),
      sliderLook(std::make_unique<ColorsSliderLookAndFeel>()),
      tileContext { selected, padNameChanged,    padColourChanged, session,         device,
                    formats,  soundDroppedOnPad, fileDropsEnabled, pendingAssignPad }
{
    nameLabel.setFont(getAppFont(0, 18.0f));
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.addListener(this);
    addAndMakeVisible(nameLabel);

    colourSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    colourSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // One unit of travel per colour; the whole part of the value is the colour index.
    colourSlider.setRange(0.0, 12.0, 0.1);
    colourSlider.setLookAndFeel(sliderLook.get());
    colourSlider.setDescription("Pad color selector");
    colourSlider.addListener(this);
    addAndMakeVisible(colourSlider);

    renameButton = std::make_unique<ColouredDrawableButton>(0);
    renameButton->setButtonStyle(juce::DrawableButton::ImageOnButtonBackground);
    {
        auto off = drawable(pencilIcon), on = drawable(pencilIcon);
        SetDrawableButtonImages(*renameButton, off, on, GetUIColour(64), GetUIColour(64), GetUIColour(64));
    }
    renameButton->addListener(this);
    // Added hidden, unlike the other controls: it appears once a pad with a type is selected.
    addChildComponent(*renameButton);

    clearButton = std::make_unique<EditPadButton>();
    clearButton->addListener(this);
    addAndMakeVisible(*clearButton);

    // Builds one bank arrow and makes it a child. The caller must keep the returned pointer, since
    // the component tree does not own its children.
    const auto arrow = [this](const char* svg, const char* description) {
        auto b = std::make_unique<ColouredDrawableButton>(0);
        b->setButtonStyle(juce::DrawableButton::ImageOnButtonBackground);
        auto normal = drawable(svg);
        auto faded = drawable(svg);
        faded->setAlpha(0.4f);
        // Transparent colours: the images keep their own colours.
        SetDrawableButtonImages(*b, normal, faded, juce::Colour(), juce::Colour(), juce::Colour());
        b->setDescription(description);
        b->addListener(this);
        addAndMakeVisible(*b);
        return b;
    };
    previousBankButton = arrow(leftIcon, "Decrement sound bank");
    nextBankButton = arrow(rightIcon, "Increment sound bank");

    bankLabel.setFont(getAppFont(0, 18.0f));
    bankLabel.setJustificationType(juce::Justification::centred);
    bankLabel.setColour(juce::Label::textColourId, GetUIColour(64));
    bankLabel.setDescription("Current bank");
    addAndMakeVisible(bankLabel);

    pads.addListener(this);
    selectedBank.AddListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
    selectionLink = selectedPadIndex.changed.connect([this](int s) { OnSelectedPadChanged(s); });
    // Disabling the panel also disables its children, so nothing here reacts while the overlay is
    // up.
    overlayLink = overlayShown.connect([this](bool shown) { setEnabled(!shown); });
    nameLink = padNameChanged.connect([this](const juce::String&) { UpdateNameLabel(); });
    colourLink = padColourChanged.connect([this](int c) { OnPadColourChanged(c); });
    // Runs after all controls exist, because it touches the label, slider and buttons.
    OnSelectedPadChanged(selectedPadIndex.get());
    OnBankChanged(); // the tiles follow once the model's own Update can run
}

PadBankPanel::~PadBankPanel()
{
    // A queued update must not arrive while the object is being taken apart.
    cancelPendingUpdate();
    pads.removeListener(this);
    selectedBank.RemoveListener(static_cast<SyncPropertyBase<int>::Listener*>(this));
    selectionLink.disconnect();
    overlayLink.disconnect();
    nameLink.disconnect();
    colourLink.disconnect();
    // By now the signal links are cut, so nothing the tiles do while going away reaches the panel.
    tiles.clear();
    // The slider only borrows the look, and JUCE requires it to be detached before the look is
    // destroyed.
    colourSlider.setLookAndFeel(nullptr);
}

// Looked up afresh on each call and null when the index has no pad, so callers have to test the
// result.
std::shared_ptr<Pad> PadBankPanel::SelectedPad() const
{
    return pads.GetPad(selectedPadIndex.get());
}

void PadBankPanel::Update()
{
    // This rebuild also covers whatever was queued, so a second one would be wasted work.
    cancelPendingUpdate();
    // Presentation mode hides everything used for editing and leaves the tiles.
    for (auto* c : std::initializer_list<juce::Component*> {
             &nameLabel, &colourSlider, clearButton.get(), previousBankButton.get(), nextBankButton.get(), &bankLabel })
        c->setVisible(!presenterView);
    if (presenterView)
        renameButton->setVisible(false);
    else if (auto p = SelectedPad())
        renameButton->setVisible(p->padType.Get() != Pad::padTypeNone);

    for (int i = tiles.size(); --i >= 0;)
        removeChildComponent(tiles[i]);
    tiles.clear();
    // The console's bank may be any number: its first pad counted in 64
    // bits, a pad number past an int is no pad.
    const std::int64_t first = std::int64_t(selectedBank.Get()) * padsPerBank;
    for (int k = 0; k < padsPerBank; ++k)
    {
        // With 8 pads per bank, bank 2 covers pads 16 to 23.
        const std::int64_t at = first + k;
        const int n = at >= 0 && at <= std::numeric_limits<int>::max() ? int(at) : -1;
        // A slot whose lookup finds no pad still gets a tile, drawn as empty, so a bank has
        // padsPerBank tiles in every case.
        auto* tile = tiles.add(std::make_unique<PadButton>(tileContext, pads.GetPad(n), n, presenterView));
        if (!presenterView)
            tile->onClick = [this, n] { tileClicked(n); };
        else
            tile->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*tile);
    }
    // New tiles have no bounds until this layout pass.
    resized();
}

void PadBankPanel::OnBankChanged()
{
    // Banks count from 0 inside and from 1 on screen. The sum is made in 64 bits, so the largest
    // int does not overflow.
    bankLabel.setText(juce::String(juce::int64(selectedBank.Get()) + 1), juce::dontSendNotification);
    bankLabel.setDescription("Current bank");
    // Never at once: a tile may be the caller, deep in its own handler.
    triggerAsyncUpdate();
}

bool PadBankPanel::BankHasPads(int bank) const
{
    if (padsPerBank <= 0)
        return false;
    for (int n = bank * padsPerBank; n < bank * padsPerBank + padsPerBank; ++n)
        if (pads.GetPad(n) != nullptr)
            return true;
    return false;
}

// Steps back, wrapping from the first bank to the first one after the last bank in use, which
// offers an empty bank to fill. With 10 banks and pads up to bank 2, bank 0 leads to 3 and 3 leads
// to 2. From 6 the step would land on 5, past that limit, so it goes to 0. A current bank out of
// range also gives 0.
int PadBankPanel::PreviousBank() const
{
    const int c = selectedBank.Get(), n = bankCount;
    if (c < 0 || c >= n)
        return 0;
    int last = 0;
    for (int j = 1; j < n; ++j)
        if (BankHasPads(j))
            last = j;
    const int reach = last + 1;
    // When the last used bank is the final one there is no empty bank after it, so the wrap stops
    // at the used one.
    if (c == 0)
        return reach >= n ? last : reach;
    return c - 1 > reach ? 0 : c - 1;
}

// Counterpart of PreviousBank with the same limit: one bank past the last used one, then back to
// 0. With 10 banks and pads up to bank 2, 2 leads to 3 and 3 leads to 0. Empty banks between used
// ones are not skipped.
int PadBankPanel::NextBank() const
{
    const int c = selectedBank.Get(), n = bankCount;
    if (c < 0 || c >= n)
        return 0;
    int last = 0;
    for (int j = 1; j < n; ++j)
        if (BankHasPads(j))
            last = j;
    const int reach = n < 2 ? 1 : last + 1;
    return c >= reach || c + 1 >= n ? 0 : c + 1;
}

void PadBankPanel::buttonClicked(juce::Button* b)
{
    if (b == previousBankButton.get())
        selectedBank.Set(PreviousBank());
    else if (b == nextBankButton.get())
        selectedBank.Set(NextBank());
    else if (b == clearButton.get())
        clearRequest(true);
    else if (b == renameButton.get())
        nameLabel.showEditor();
}

void PadBankPanel::OnSelectedPadChanged(int selected)
{
    const auto p = pads.GetPad(selected);
    if (p != nullptr)
    {
        UpdateNameLabel();
        // A double click opens the editor, a single click does not. The last argument makes a loss
        // of focus keep the typed text instead of discarding it.
        nameLabel.setEditable(false, true, false);
        renameButton->setVisible(!presenterView && p->padType.Get() != Pad::padTypeNone);
        // The label's width and the rename button's place depend on the text just set.
        resized();
        OnPadColourChanged(colourIndexOf(*p));
    }
    clearButton->setEnabled(p != nullptr);
    colourSlider.setEnabled(p != nullptr);
    colourSlider.setAlpha(p != nullptr ? 1.0f : 0.5f);
    // Repainting the panel repaints its tiles too, which moves the dimming to the new selection.
    repaint();
}

void PadBankPanel::UpdateNameLabel()
{
    const auto p = SelectedPad();
    // Shows the raw name, underscores included, unlike the tiles. The editor starts from this text
    // and writes it back, so an unchanged edit leaves the name as it was.
    nameLabel.setText(p != nullptr ? p->padName.Get() : juce::String(), juce::dontSendNotification);
    nameLabel.setDescription("Pad name " + nameLabel.getText());
    renameButton->setDescription("Rename " + nameLabel.getText() + " pad");
    repaint();
}

void PadBankPanel::OnPadColourChanged(int colour)
{
    // Only a colour the slider can show moves it; no notification, so what
    // the console holds is never written back.
    if (colour < 0 || colour > 11 || int(colourSlider.getValue()) == colour)
        return;
    // Puts the thumb in the middle of the colour's unit: colour 3 gives 3.5, which reads back as
    // 3.
    colourSlider.setValue(juce::jlimit(0.0, 11.9, colour + 0.5), juce::dontSendNotification);
}

void PadBankPanel::sliderValueChanged(juce::Slider* s)
{
    if (s != &colourSlider)
        return;
    // The whole part is the index, so 4.7 means colour 4. The far right end, 12.0, would give 12
    // and is held at 11.
    const int i = juce::jlimit(0, 11, int(colourSlider.getValue()));
    // When the tile reports this change back, the slider already stands within that colour's unit,
    // so OnPadColourChanged leaves the thumb where the user holds it.
    if (auto p = SelectedPad())
        p->padColourIndex.Set(i);
    repaint();
}

void PadBankPanel::editorShown(juce::Label*, juce::TextEditor& e)
{
    e.setJustification(juce::Justification::centred);
}

void PadBankPanel::editorHidden(juce::Label*, juce::TextEditor& e)
{
    // JUCE tells of the hiding before the label takes the editor's text.
    if (auto p = SelectedPad())
        p->padName.Set(e.getText());
    resized();
}

// Places the controls and works out padBox, bankRow and the tile size, which LayoutPads then
// reads. It must therefore run first on every layout.
void PadBankPanel::LayoutControls()
{
    auto area = getLocalBounds();
    const int w = getWidth();
    auto top = area.removeFromTop(std::min(area.getHeight(), 141));
    bankRow = area.removeFromBottom(std::min(area.getHeight(), 36));
    const auto middle = area;
    auto row1 = top.removeFromTop(std::min(top.getHeight(), 42));
    auto row2 = top.removeFromTop(std::min(top.getHeight(), 20));
    auto row3 = top;

    // Centres a box of 221 by 457 in the middle area. A width of 253 gives margins of 16. In a
    // smaller area the margins turn negative and the box keeps its size, reaching past the edges.
    const int dx = (w - 221) / 2, dy = (middle.getHeight() - 457) / 2;
    padBox = { middle.getX() + dx, middle.getY() + dy, std::max(0, middle.getWidth() - 2 * dx),
               std::max(0, middle.getHeight() - 2 * dy) };

    const int third = padBox.getWidth() / 3;
    const int cy = (row3.getHeight() - 46) / 2;
    clearButton->setBounds(padBox.getX() + third, row3.getY() + cy, padBox.getWidth() - 2 * third,
                           std::max(0, row3.getHeight() - 2 * cy));

    const int tw = int(std::ceil(nameLabel.getFont().getStringWidthFloat(nameLabel.getText())));
    // At least 117 wide, otherwise as wide as the text up to w - 50. That limit leaves 25 pixels
    // on each side of the centred label, just enough for the rename button.
    const int lw = std::max(std::min(tw, w - 50), 117);
    nameLabel.setBounds(w / 2 - lw / 2, 0, lw, row1.getHeight());
    renameButton->setBounds(nameLabel.getX() + lw, row1.getHeight() / 2 - 12, 25, 25);
    colourSlider.setBounds(26, row1.getHeight(), std::max(w - 52, 0), row2.getHeight());
    if (!tiles.isEmpty())
    {
        // Four rows with three gaps of 14 and two columns with one: a box of 221 by 457 gives
        // tiles of 103 by 103.
        tileHeight = (padBox.getHeight() - 42) / 4;
        tileWidth = (padBox.getWidth() - 14) / 2;
    }
}

// Fills the left column with the first half of the bank and the right with the rest, so with 8
// pads 0 to 3 go left and 4 to 7 right. It works on a copy of padBox, which a subclass may have
// trimmed beforehand.
void PadBankPanel::LayoutPads()
{
    auto box = padBox;
    auto left = box.removeFromLeft(std::min(box.getWidth(), tileWidth));
    auto right = box.removeFromRight(std::min(box.getWidth(), tileWidth));
    const int half = padsPerBank / 2;
    for (int i = 0; i < tiles.size(); ++i)
    {
        auto& column = i < half ? left : right;
        // No gap is taken after the last tile of a column.
        const bool lastOfColumn = i == half - 1 || i == tiles.size() - 1;
        tiles[i]->setBounds(column.removeFromTop(std::min(column.getHeight(), tileHeight)));
        if (!lastOfColumn)
            column.removeFromTop(std::min(column.getHeight(), 14));
    }
    // Centres a strip of about 90 by 25. The arrows get a third each and the label the middle,
    // along with any pixels lost in the division.
    const auto row = bankRow.reduced((bankRow.getWidth() - 90) / 2, (bankRow.getHeight() - 25) / 2);
    const int third = row.getWidth() / 3;
    previousBankButton->setBounds(row.withWidth(third));
    nextBankButton->setBounds(row.withTrimmedLeft(row.getWidth() - third));
    bankLabel.setBounds(row.reduced(third, 0));
}

void PadBankPanel::resized()
{
    LayoutControls();
    LayoutPads();
}

void PadBankPanelPlain::Update()
{
    // Set before the base builds the tiles, since it passes the flag to each of them.
    presenterView = false;
    PadBankPanel::Update();
}

PadBankPanelStreaming::~PadBankPanelStreaming()
{
    // The mode property belongs to the system object, not to this panel, so the listener has to be
    // withdrawn here.
    system.presenterMode.RemoveListener(this);
}

void PadBankPanelStreaming::Update()
{
    // The mode is read anew on each update and must be in place before the base method chooses
    // between editing controls and presentation tiles.
    presenterView = system.presenterMode.Get();
    PadBankPanel::Update();
}

// Half a tile off the top, a tile's height at the bottom for the presentation
// selector.
void PadBankPanelStreaming::resized()
{
    LayoutControls();
    // Trimming has to come between the two layout calls: LayoutControls resets padBox and sets
    // tileHeight from the full box, and LayoutPads places the tiles in what remains.
    padBox.removeFromTop(std::min(padBox.getHeight(), tileHeight / 2));
    const auto strip = padBox.removeFromBottom(std::min(padBox.getHeight(), tileHeight));
    // The strip is taken off even without a selector, so the tiles stand in the same place either
    // way.
    if (presentationSelector != nullptr)
        presentationSelector->setBounds(strip);
    LayoutPads();
}
