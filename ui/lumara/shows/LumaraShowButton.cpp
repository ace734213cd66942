/*
 * Draws a button around a logo, an editable name and a pen, and opens the show window on a click.
 * The console's model drives it: the show name sets the width, and three flags are folded into
 * available, which governs renaming and is also handed to the window. The window's open state is
 * passed on to the caller's showWindowOpen, whose change in turn disables the button, so owners
 * sharing that property block each other. Model connections are remade for each target, the others
 * last as long as the button.
 */
#include "ui/lumara/shows/LumaraShowButton.h"

#include "common/Chain.h"
#include "common/ThreadChecks.h"
#include "lumara/model/LumaraInfo.h"
#include "session/OrvaneSession.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/shows/LumaraLogo.h"
#include "ui/lumara/shows/LumaraShowComponent.h"
#include "ui/lumara/shows/LumaraShowWindow.h"
#include "ui/lumara/shows/ShowArtwork.h"

#include <cmath>

namespace {
const juce::Colour nameGrey { 0xff949494 };
} // namespace

// The cast needs the full OrvaneSession type, which is included here, so a caller can do with its
// declaration.
LumaraShowButton::LumaraShowButton(OrvaneSession& s, Property_Base<BaseSessionInfo::UID>& t,
                                   Property_Base<bool>& showWindowOpen, Property_Base<juce::String>& busyText,
                                   juce::Font font)
    : LumaraShowButton(static_cast<Session&>(s), t, showWindowOpen, busyText, font)
{
}

// The window receives a reference to available, which is declared before it and so is already
// constructed.
LumaraShowButton::LumaraShowButton(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                   Property_Base<bool>& showWindowOpen, Property_Base<juce::String>& busyText,
                                   juce::Font font)
    : juce::Button({}),
      session(s),
      target(t),
      logo(std::make_unique<LumaraLogo>(s, t)),
      nameEditor(std::make_unique<NameEditor>(juce::Justification::centredLeft, 1, font, 20.0f)),
      showWindow(std::make_unique<LumaraShowWindow>(s, t, available, busyText)),
      nameFilter(LumaraShowComponent::makeNameFilter())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    onClick = [this] { showWindow->open(*this); };
    // Clicks on the logo fall through to the button and open the window.
    logo->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*logo);
    nameEditor->setInterceptsMouseClicks(false, false);
    nameEditor->getLabel().setColour(juce::Label::textColourId, nameGrey);
    auto& editor = nameEditor->getEditor();
    editor.applyColourToAllText(nameGrey);
    editor.setColour(juce::TextEditor::textColourId, nameGrey);
    editor.setColour(juce::TextEditor::highlightedTextColourId, nameGrey);
    // False leaves the ownership with nameFilter; the editor keeps only a pointer.
    editor.setInputFilter(nameFilter.get(), false);
    addAndMakeVisible(*nameEditor);
    auto pen = createDrawableFromSvg(show_artwork::pen);
    if (pen != nullptr)
        pen->replaceColour(juce::Colour(0xffb7b7b7), juce::Colour(0xff848484));
    editButton.setImages(pen.get());
    editButton.setEdgeIndent(0);
    editButton.onClick = [this] { nameEditor->editing.set(true); };
    addAndMakeVisible(editButton);

    showWindowFlagConnection = showWindowOpen.changed.connect([this](bool open) { OnShowWindowFlagChanged(open); });
    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
    ownConnections.emplace_back(available.changed.connect([this](bool a) { OnAvailableChanged(a); }));
    // While renaming the name takes the clicks; otherwise they open the window.
    // The underline shows only while renaming.
    ownConnections.emplace_back(nameEditor->editing.changed.connect([this](bool editing) {
        nameEditor->setInterceptsMouseClicks(editing, editing);
        nameEditor->underline->setColour(editing ? nameGrey : juce::Colours::transparentBlack);
    }));
    showWindowOpen.set(showWindow->isOpen.get());
    // The slot holds showWindowOpen by reference, so the owner's property must outlive this
    // button.
    ownConnections.emplace_back(
        showWindow->isOpen.changed.connect([&showWindowOpen](bool open) { showWindowOpen.setAlways(open); }));
    setSize(minimumNameWidth + frameWidth, height);
}

// The slots use the child components, so they are cut first; whatever the window signals while it
// goes finds none of them connected.
LumaraShowButton::~LumaraShowButton()
{
    showWindowFlagConnection.disconnect();
    targetConnection.disconnect();
    modelConnections.clear();
    ownConnections.clear();
    showWindow.reset();
}

void LumaraShowButton::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    modelConnections.clear();
    if (uid == BaseSessionInfo::UID())
        return;
    auto& model = GetLumaraInfo(session, uid);
    chainCopy(model.showName, nameEditor->name, modelConnections);
    modelConnections.emplace_back(
        model.showName.changed.connect([this](const juce::String& name) { OnShowNameChanged(name); }));
    // Availability depends on all three flags, so a change of any one works it out anew.
    for (auto* member : { &model.record, &model.live, &model.showFlag })
        modelConnections.emplace_back(member->changed.connect([this](bool) { updateAvailable(); }));
    OnShowNameChanged(model.showName.get());
    updateAvailable();
}

// Reads the model through target, so target must name a console. A usable show on a console that
// is live gives false.
void LumaraShowButton::updateAvailable()
{
    auto& model = GetLumaraInfo(session, target.get());
    available.setAlways(model.showFlag.get() && !model.record.get() && !model.live.get());
}

// A name 49.2 wide gives 50 + 116 = 166; one 30 wide is raised to the minimum and gives 49 + 116 =
// 165.
int LumaraShowButton::widthForName(float nameWidth)
{
    return std::max(static_cast<int>(std::ceil(nameWidth)), minimumNameWidth) + frameWidth;
}

// Measured with the label's own font, so the width fits the text as drawn; a changed size also
// runs resized.
void LumaraShowButton::OnShowNameChanged(const juce::String& name)
{
    setSize(widthForName(nameEditor->getLabel().getFont().getStringWidthFloat(name)), height);
}

void LumaraShowButton::OnAvailableChanged(bool a)
{
    // A change either way ends a rename, so no edit stays open when recording begins.
    nameEditor->editing.set(false);
    nameEditor->setAlpha(a ? 1.0f : 0.5f);
    editButton.setEnabled(a);
}

void LumaraShowButton::OnShowWindowFlagChanged(bool open)
{
    setEnabled(!open);
    setAlpha(open ? 0.7f : 1.0f);
}

void LumaraShowButton::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 165 by 55 the logo is a 45 pixel square, the pen starts at x 132, and the name runs from
    // 60 to 127, 5 pixels short of the pen.
    logo->setBounds(5, 5, std::max(0, std::min(w, h) - 10), std::max(0, h - 10));
    editButton.setBounds(w - 12 - 21, (h - 21) / 2, 21, 21);
    nameEditor->setBounds(60, (h - 30) / 2, std::max(0, w - 98), 30);
}

void LumaraShowButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(juce::Colour(0xff292929));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
}
