/*
 * Builds the keying controls from a row table, sorts them into groups and ties them to the video
 * source of the selection. The constructor makes the widgets and the links that last as long as
 * the panel; OnShownChanged makes and drops the links to the source. A change of key mode,
 * ADVANCED or update mode ends in UpdateVisibility, which shows or hides whole groups, asks for a
 * height and lays the rows out. The user's changes run the other way, from control to source, and
 * the flags updatingKeying, followingModel and settingGreyscale keep the two directions from
 * feeding each other.
 */
#include "ui/lumara/editors/KeyingPanel.h"

#include "common/Chain.h"
#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/ParameterSlider.h"
#include "ui/lumara/kit/TextToggle.h"
#include "ui/lumara/media/KeyBgButton.h"

#include <algorithm>

namespace {

using KeyingMode = LumaraInfo::KeyModeType;

struct KeyingPanelColours
{
    static constexpr juce::uint32 grey = 0xff6c6c6c, lightGrey = 0xffb7b7b7, green = 0xff46d614, blue = 0xff143fd6,
                                  white = 0xffffffff, cyan = 0xff1fd6ef, black = 0xff000000, transparent = 0x00000000;
};

constexpr const char* keyingKeyholeIcon = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="55" height="35"
    viewBox="0 0 55 35"><path fill-rule="evenodd" fill="#FF0055" d="M0.5 0.25H54.5V34.634H0.5V0.25ZM27.4088 6.69966C30.3583 6.69966 32.7502 9.20725 32.7502 12.3004C32.7502 14.4512 31.5917 16.3173 29.8937 17.2559L32.7359 28.1998H22.0003L24.8521 17.2176C23.1933 16.267 22.0683 14.4209 22.0683 12.3004C22.0683 9.20702 24.4594 6.69865 27.4088 6.69966Z"/></svg>)svg";

// The height asked for by key mode, ADVANCED and update mode 3.
int keyingHeightFor(KeyingMode mode, bool advanced, bool developer)
{
    // These heights follow the steps of resized() and must change with them. Plain chroma takes
    // 112 down to the first block, 150 for the background and masking header, 131 for two sliders
    // and a toggle and 34 for ADVANCED: 427, so 434 leaves 7 over. Update mode 3 adds seven value
    // rows of 28, and 434 + 196 = 630. With no key mode 112 + 72 + 34 + 7 gives 225.
    switch (mode)
    {
        case KeyingMode::chroma: return advanced ? (developer ? 1371 : 867) : (developer ? 630 : 434);
        case KeyingMode::luma: return advanced ? (developer ? 1178 : 845) : (developer ? 719 : 523);
        default: return 225;
    }
}

void styleKeyingOutlined(juce::TextButton& b)
{
    b.setComponentID("outlinedStyle");
    b.getProperties().set("fontSizeKey", 16.0);
    b.getProperties().set("cornerSizeKey", 3.0);
}

void styleKeyingCaption(juce::Label& label, const juce::String& text, juce::uint32 colour)
{
    label.setBorderSize({});
    label.setColour(juce::Label::textColourId, juce::Colour(colour));
    label.setFont(GetLumaraFont(16.0f));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setText(text, juce::dontSendNotification);
}

std::unique_ptr<FillComponent> makeKeyingRule()
{
    return std::make_unique<FillComponent>(juce::Colour(KeyingPanelColours::grey), FillComponent::rectangle, 3.0f);
}

} // namespace

// ---- Colour selector --------------------------------------------------------

KeyingPanel::ColourSelector::ColourSelector(LumaraInfo::VideoSource& s) : source(s)
{
    for (auto* b : { &greenButton, &blueButton, &lumaButton })
    {
        b->getProperties().set("fontSizeKey", 16.0);
        b->getProperties().set("cornerSizeKey", 3.0);
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(KeyingPanelColours::transparent));
        b->setColour(juce::TextButton::textColourOffId, juce::Colour(KeyingPanelColours::grey));
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    blueButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::blue));
    lumaButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::white));
    colourConnection = colour.changed.connect([this](unsigned int) { UpdateToggleStates(); });
    keyModeConnection = source.key_mode.changed.connect([this](KeyingMode) { UpdateToggleStates(); });
    enablementChanged();
    UpdateToggleStates();
}

KeyingPanel::ColourSelector::~ColourSelector()
{
    for (auto* b : { &greenButton, &blueButton, &lumaButton })
        b->removeListener(this);
}

void KeyingPanel::ColourSelector::UpdateToggleStates()
{
    // Any colour is sorted into green or blue by comparing its low byte with its middle byte; red
    // plays no part and a tie counts as green. So 0x2030A0 has 0xA0 against 0x30 and lights BLUE,
    // while 0x808080 lights GREEN. With mode none no button is lit.
    const auto c = colour.get();
    const bool bluer = (c & 0xffu) > ((c >> 8) & 0xffu);
    const auto mode = source.key_mode.get();
    greenButton.setToggleState(mode == KeyingMode::chroma && !bluer, juce::dontSendNotification);
    blueButton.setToggleState(mode == KeyingMode::chroma && bluer, juce::dontSendNotification);
    lumaButton.setToggleState(mode == KeyingMode::luma, juce::dontSendNotification);
    enablementChanged();
}

void KeyingPanel::ColourSelector::enablementChanged()
{
    // JUCE calls this when the component is enabled or disabled, and UpdateToggleStates calls it
    // too. The disabled branch gives the three buttons one light grey lit colour, so the enabled
    // branch has to put each button's own colour back.
    const bool enabled = isEnabled();
    for (auto* b : { &greenButton, &blueButton, &lumaButton })
    {
        b->setEnabled(enabled);
        b->setColour(juce::TextButton::textColourOnId,
                     juce::Colour(enabled ? KeyingPanelColours::black : KeyingPanelColours::grey));
        if (!enabled)
            b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::lightGrey));
    }
    if (enabled)
    {
        greenButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::green));
        blueButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::blue));
        lumaButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::white));
    }
}

void KeyingPanel::ColourSelector::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(KeyingPanelColours::lightGrey));
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(0.0f, getWidth() - 1.0f), std::max(0.0f, getHeight() - 1.0f), 3.0f,
                           1.0f);
}

void KeyingPanel::ColourSelector::resized()
{
    // The buttons keep 3 pixels from each edge, clear of the outline. A width of 200 leaves 194, a
    // third is 64, and the buttons cover 192 with 2 spare pixels at the right. Below 6 pixels the
    // sizes fall to zero, not under it.
    const int w = std::max(getWidth() - 6, 0);
    const int h = std::min(std::max(getHeight() - 6, 0), 29);
    const int third = w / 3;
    const int w1 = std::min(w, third);
    const int w2 = std::min(w - w1, third);
    greenButton.setBounds(3, 3, w1, h);
    blueButton.setBounds(3 + w1, 3, w2, h);
    lumaButton.setBounds(3 + w1 + w2, 3, std::min(w - w1 - w2, third), h);
}

void KeyingPanel::ColourSelector::buttonClicked(juce::Button* b)
{
    if (b == &greenButton || b == &blueButton)
    {
        // The colour goes no further than this object's own property, and the panel's Link carries
        // it to key_colour, while the mode is written straight to the source. With the colour set
        // first, followers of the mode find the new colour in place.
        colour.set(b == &greenButton ? 0x00FF00u : 0x0000FFu);
        source.key_mode.setAlways(KeyingMode::chroma);
    }
    else if (b == &lumaButton)
        source.key_mode.setAlways(KeyingMode::luma);
}

// ---- Panel ------------------------------------------------------------------

KeyingPanel::KeyingPanel(Session& s, Property_Base<BaseSessionInfo::UID>& id, LumaraDialogues& d,
                         VideoSourceWithTransform& sel)
    : session(s), deviceId(id), dialogues(d), selection(sel)
{
    auto& source = selection.videoSource;
    keyingToggle = std::make_unique<TextToggle>(TextToggle::Style::Switch);
    keyingSeparator = makeKeyingRule();
    colourSelector = std::make_unique<ColourSelector>(source);
    backgroundSeparator = makeKeyingRule();
    backgroundButton = std::make_unique<KeyBgButton>(session, source);
    advancedToggle = std::make_unique<TextToggle>(TextToggle::Style::Switch);
    advancedSeparator = makeKeyingRule();
    for (auto* header : { &chromaMasking, &lumaMasking })
        header->separator = makeKeyingRule();

    keyingToggle->setColour(juce::Label::textColourId, juce::Colour(KeyingPanelColours::grey));
    keyingToggle->text.set(juce::translate("KEYING"));
    // Clicks pass through the toggle to the panel, so that mouseDown can check the limit on keyed
    // inputs before the toggle gets the press.
    keyingToggle->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*keyingToggle);
    addAndMakeVisible(*keyingSeparator);
    addAndMakeVisible(*colourSelector);

    styleKeyingOutlined(resetButton);
    resetButton.setColour(juce::TextButton::buttonColourId, juce::Colour(KeyingPanelColours::transparent));
    resetButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::green));
    resetButton.setColour(juce::TextButton::textColourOffId, juce::Colour(KeyingPanelColours::grey));
    resetButton.setColour(juce::TextButton::textColourOnId, juce::Colour(KeyingPanelColours::grey));
    // RESET writes no parameter itself: it takes key_mode to none and back. The mode to return to
    // is still known, because OnKeyModeChanged does not store none in lastKeyMode.
    resetButton.onClick = [this] {
        auto& mode = selection.videoSource.key_mode;
        const auto back = lastKeyMode;
        mode.set(KeyingMode::none);
        mode.set(back);
    };
    addAndMakeVisible(resetButton);

    styleKeyingCaption(backgroundLabel, "BACKGROUND", KeyingPanelColours::grey);
    addAndMakeVisible(backgroundLabel);
    addAndMakeVisible(*backgroundSeparator);
    addAndMakeVisible(*backgroundButton);

    advancedToggle->text.set(juce::translate("ADVANCED"));
    advancedToggle->setColour(juce::Label::textColourId, juce::Colour(KeyingPanelColours::grey));
    addAndMakeVisible(*advancedToggle);
    addAndMakeVisible(*advancedSeparator);

    for (auto* header : { &chromaMasking, &lumaMasking })
    {
        styleKeyingCaption(header->label, "MASKING", KeyingPanelColours::grey);
        addChildComponent(header->label);
        addChildComponent(*header->separator);
        styleKeyingOutlined(header->adjust);
        header->adjust.setColour(juce::TextButton::buttonColourId, juce::Colour(KeyingPanelColours::transparent));
        header->adjust.setColour(juce::TextButton::buttonOnColourId, juce::Colour(KeyingPanelColours::transparent));
        header->adjust.setColour(juce::TextButton::textColourOffId, juce::Colour(KeyingPanelColours::white));
        header->adjust.setColour(juce::TextButton::textColourOnId, juce::Colour(KeyingPanelColours::cyan));
        header->adjust.onClick = [this] { selection.adjusting.set(!selection.adjusting.get()); };
        addChildComponent(header->adjust);
    }
    for (juce::Component* c : { static_cast<juce::Component*>(&chromaMasking.label),
                                static_cast<juce::Component*>(chromaMasking.separator.get()),
                                static_cast<juce::Component*>(&chromaMasking.adjust) })
        groups[static_cast<int>(KeyingGroup::chromaControls)].push_back(c);

    rows.reserve(keyingRows().size());
    for (const auto& spec : keyingRows())
    {
        // The count of 3 stands for LIGHT, DARK and GREYSCALE, the simple rows that open
        // lumaControls. With a fourth simple row the count would pass 3 before the first other row
        // came, and the header would join no group and stay hidden. Once it is in, the group has
        // six members, so it goes in once.
        auto& group = groups[static_cast<int>(spec.group)];
        // The luma masking header stands after GREYSCALE in its group.
        if (spec.group == KeyingGroup::lumaControls && !spec.simple && group.size() == 3)
            group.insert(group.end(), { &lumaMasking.label, lumaMasking.separator.get(), &lumaMasking.adjust });
        Row row;
        row.spec = &spec;
        switch (spec.kind)
        {
            case KeyingRowKind::slider:
                row.slider = std::make_unique<ParameterSlider>(spec.text, static_cast<std::uint64_t>(spec.steps),
                                                               spec.negating, spec.minimum, spec.maximum);
                addChildComponent(*row.slider);
                group.push_back(row.slider.get());
                break;
            case KeyingRowKind::toggle:
                row.toggle = std::make_unique<TextToggle>(TextToggle::Style::Switch);
                row.toggle->text.set(spec.translated ? juce::translate(spec.text) : juce::String(spec.text));
                addChildComponent(*row.toggle);
                group.push_back(row.toggle.get());
                if (spec.flag == nullptr)
                    greyscaleToggle = row.toggle.get();
                break;
            case KeyingRowKind::value:
                // The editor comes with update mode 3 (MakeValueEditors).
                row.label = std::make_unique<juce::Label>();
                styleKeyingCaption(*row.label, spec.text, KeyingPanelColours::white);
                addChildComponent(*row.label);
                group.push_back(row.label.get());
                break;
        }
        // The groups hold plain pointers to the widgets, which live on the heap, so moving the row
        // into the vector does not upset them.
        rows.push_back(std::move(row));
    }

    chain(deviceId, backgroundButton->target, &constructorLinks);
    constructorLinks.push_back(shown.changed.connect([this](bool v) { OnShownChanged(v); }));
    constructorLinks.push_back(keyingToggle->state.changed.connect([this](bool on) { OnKeyingToggled(on); }));
    constructorLinks.push_back(advancedToggle->state.changed.connect([this](bool) { UpdateVisibility(); }));
    constructorLinks.push_back(selection.adjusting.changed.connect([this](bool a) { OnAdjustingChanged(a); }));
}

KeyingPanel::~KeyingPanel()
{
    bindingLinks.clear();
    for (auto* c :
         { &keyModeConnection, &bypassConnection, &advancedConnection, &targetConnection, &updateModeConnection })
        c->disconnect();
    constructorLinks.clear();
    // The editors hold the panel as a plain listener pointer; a late focus loss would otherwise
    // run Commit on a panel that is being torn down.
    for (auto& row : rows)
        if (row.editor != nullptr)
            row.editor->removeListener(this);
}

LumaraInfo& KeyingPanel::Model() const
{
    return GetLumaraInfo(session, deviceId.get());
}

KeyingPanel::Row* KeyingPanel::findRow(bool luma, const juce::String& text, KeyingRowKind kind)
{
    // Text alone does not single out a row: KEY LIFT names a slider and a value row in both chroma
    // and luma, four rows in all. The first match is returned.
    for (auto& row : rows)
        if (isLumaGroup(row.spec->group) == luma && row.spec->kind == kind && text == row.spec->text)
            return &row;
    return nullptr;
}

bool KeyingPanel::KeyingOn() const
{
    // With key_advanced set, the bypass flag decides and the mode is left out; otherwise any mode
    // but none counts as on. So chroma with bypass set reads as off in the first case and as on in
    // the second.
    const auto& source = selection.videoSource;
    return source.key_advanced.get() ? !source.key_bypass.get() : source.key_mode.get() != KeyingMode::none;
}

void KeyingPanel::OnKeyModeChanged(KeyingMode mode)
{
    // None is not remembered, so lastKeyMode keeps a real mode that the KEYING toggle and RESET
    // can go back to.
    if (mode != KeyingMode::none)
        lastKeyMode = mode;
    OnKeyStateChanged(true);
}

void KeyingPanel::OnKeyStateChanged(bool visibility)
{
    selection.adjusting.set(false);
    // updatingKeying marks the toggle's change as the model's, so OnKeyingToggled writes nothing
    // back. The old value is put back rather than false, which keeps an outer call guarded.
    const bool previous = updatingKeying;
    updatingKeying = true;
    keyingToggle->state.set(KeyingOn());
    // Needed even when the toggle keeps its state, since ADVANCED alone decides whether the simple
    // rows are enabled while keying is on.
    UpdateEnablement();
    updatingKeying = previous;
    // Bypass has no say in which groups show, so its link passes false and skips the layout.
    if (visibility)
        UpdateVisibility();
}

void KeyingPanel::OnKeyingToggled(bool on)
{
    UpdateEnablement();
    if (updatingKeying)
        return;
    auto& source = selection.videoSource;
    // With key_advanced set the mode stays as it is and bypass alone is switched, which matches
    // how KeyingOn reads the state.
    if (source.key_advanced.get())
        source.key_bypass.set(!on);
    else if (on)
    {
        // Turning keying on snaps the stored colour to pure green or pure blue by the same test as
        // the selector: 0x2030A0 becomes 0x0000FF, and equal bytes give green.
        const auto c = source.key_colour.get();
        source.key_colour.setAlways((c & 0xffu) > ((c >> 8) & 0xffu) ? 0x0000FFu : 0x00FF00u);
        source.key_mode.setAlways(lastKeyMode);
    }
    else
        source.key_mode.set(KeyingMode::none);
}

void KeyingPanel::OnAdjustingChanged(bool adjusting)
{
    chromaMasking.adjust.setToggleState(adjusting, juce::dontSendNotification);
    lumaMasking.adjust.setToggleState(adjusting, juce::dontSendNotification);
}

void KeyingPanel::mouseDown(const juce::MouseEvent& e)
{
    const auto at = e.getEventRelativeTo(keyingToggle.get()).position.roundToInt();
    if (!keyingToggle->getLocalBounds().contains(at))
        return;
    auto& model = Model();
    if (!keyingToggle->state.get() && model.deviceSettings.updateMode.get() != LumaraInfo::LmrUpdateMode::developer)
    {
        // An input counts when its standard is neither empty nor "disconnected", it is not
        // bypassed and it has a key mode. While this toggle reads off, its own input has mode none
        // or bypass set and adds nothing, so a count of 2 means two others, and the press is kept
        // from the toggle.
        const auto keyed = std::count_if(model.videoSources.begin(), model.videoSources.end(), [](const auto& v) {
            const auto& standard = v.standard.get();
            return standard.isNotEmpty() && standard != "disconnected" && !v.key_bypass.get()
                   && v.key_mode.get() != KeyingMode::none;
        });
        if (keyed >= 2)
        {
            dialogues.ShowOkCancel(
                "KEYING LIMIT REACHED.\nMAXIMUM OF 2 KEYED INPUTS", "DISMISS", {}, [] {}, [] {},
                juce::Colour(KeyingPanelColours::cyan), juce::Colour(KeyingPanelColours::transparent),
                createDrawableFromSvg(keyingKeyholeIcon), { 54, 35 });
            return;
        }
    }
    keyingToggle->mouseDown(e.getEventRelativeTo(keyingToggle.get()));
}

void KeyingPanel::UpdateEnablement()
{
    const bool on = keyingToggle->state.get();
    const bool advanced = advancedToggle->state.get();
    for (juce::Component* c :
         { static_cast<juce::Component*>(colourSelector.get()), static_cast<juce::Component*>(&resetButton),
           static_cast<juce::Component*>(advancedToggle.get()), static_cast<juce::Component*>(backgroundButton.get()) })
        c->setEnabled(on);
    advancedToggle->setAlpha(on ? 1.0f : 0.5f);
    backgroundButton->setAlpha(on ? 1.0f : 0.5f);
    for (auto& group : groups)
        for (auto* c : group)
            c->setEnabled(on);
    // Has to come after the loop above, which enables whole groups. The simple rows edit
    // luma_key_gain, luma_key_lift and the two gains behind SATURATION, which ADVANCED offers
    // again in rows of its own, so they are disabled while it is on.
    for (auto& row : rows)
        if (row.spec->simple)
            for (juce::Component* c :
                 { static_cast<juce::Component*>(row.slider.get()), static_cast<juce::Component*>(row.toggle.get()) })
                if (c != nullptr)
                    c->setEnabled(on && !advanced);
}

// Every text editor keeps JUCE's desktop mouse poll running while it exists,
// so the value rows get theirs only once update mode 3 first shows them.
void KeyingPanel::MakeValueEditors(bool bindThem)
{
    // Calling this again is harmless, as rows that have an editor are passed over. bindThem is
    // false while OnShownChanged is binding, because BindRows links the value rows there and a
    // second link would write each text twice.
    for (auto& row : rows)
    {
        if (row.spec->kind != KeyingRowKind::value || row.editor != nullptr)
            continue;
        row.editor = std::make_unique<juce::TextEditor>();
        row.editor->setInputRestrictions(10, row.spec->negating ? "0123456789.-" : "0123456789.");
        row.editor->setFont(GetLumaraFont(16.0f));
        // UpdateEnablement may have run before this editor existed, so it takes over the state of
        // its caption.
        row.editor->setEnabled(row.label->isEnabled());
        row.editor->addListener(this);
        addChildComponent(*row.editor);
        // From here the editor is shown, hidden and enabled with its caption. Leaving update mode
        // 3 hides it but does not destroy it.
        groups[static_cast<std::size_t>(row.spec->group)].push_back(row.editor.get());
        if (bindThem)
            BindValueRow(row);
    }
}

void KeyingPanel::UpdateVisibility()
{
    const bool v = colourSelector->isVisible();
    const auto mode = selection.videoSource.key_mode.get();
    const bool advanced = advancedToggle->state.get();
    const bool developer = Model().deviceSettings.updateMode.get() == LumaraInfo::LmrUpdateMode::developer;
    // Done before the loop, so new editors are shown in this same pass. They are linked at once
    // when the panel is already bound; if not, BindRows links them when the panel binds.
    if (developer)
        MakeValueEditors(bound && !binding);
    for (int g = 0; g < keyingGroupCount; ++g)
    {
        const auto group = static_cast<KeyingGroup>(g);
        // Mode none matches neither side, so the groups of both hide. A group such as
        // chromaAdvancedValues needs chroma, ADVANCED and update mode 3 together.
        const bool visible = v && mode == (isLumaGroup(group) ? KeyingMode::luma : KeyingMode::chroma)
                             && (!isAdvancedGroup(group) || advanced) && (!isValueGroup(group) || developer);
        for (auto* c : groups[static_cast<std::size_t>(g)])
            c->setVisible(visible);
    }
    contentHeight.set(keyingHeightFor(mode, advanced, developer));
    // JUCE calls resized() when the size changes, but the set of visible rows can change without
    // that, so the layout is run here as well.
    resized();
}

void KeyingPanel::resized()
{
    const int r = getWidth() - std::min(getWidth(), 2);
    const int t = std::min(getHeight(), 4);
    keyingToggle->setBounds(0, t, r, 29);
    keyingSeparator->setBounds(0, t + 29, r, 1);
    colourSelector->setBounds(0, t + 34, r, 29);
    resetButton.setBounds(0, t + 67, r, 29);
    int y = t + 108;

    // Hidden rows take no room and leave y alone, so the rows below close up. A value row whose
    // editor has not been made yet is passed over too.
    const auto place = [&](Row& row) {
        if (row.slider != nullptr && row.slider->isVisible())
        {
            row.slider->setBounds(0, y, r, 42);
            y += 49;
        }
        else if (row.toggle != nullptr && row.toggle->isVisible())
        {
            row.toggle->setBounds(0, y, r, 29);
            y += 33;
        }
        else if (row.label != nullptr && row.editor != nullptr && row.label->isVisible() && row.editor->isVisible())
        {
            row.label->setBounds(0, y, 125, 21);
            row.editor->setBounds(121, y, 86, 21);
            y += 28;
        }
    };
    const auto placeWhere = [&](auto&& which) {
        for (auto& row : rows)
            if (which(*row.spec))
                place(row);
    };

    // The order of these calls is the order on screen. The key mode need not be tested, as rows of
    // the other mode are hidden and place() skips them.
    placeWhere([](const KeyingRowSpec& s) { return s.simple; });
    backgroundLabel.setBounds(0, y, r, 20);
    backgroundSeparator->setBounds(0, y + 20, r, 1);
    backgroundButton->setBounds(0, y + 33, r, 29);
    // With the masking header the block ends 7 pixels below ADJUST, 116 + 27 + 7 = 150; without
    // it, 10 pixels below the background button, 33 + 29 + 10 = 72.
    if (chromaMasking.label.isVisible())
    {
        chromaMasking.label.setBounds(0, y + 79, r, 29);
        chromaMasking.separator->setBounds(0, y + 108, r, 1);
        chromaMasking.adjust.setBounds(0, y + 116, r, 27);
        y += 150;
    }
    else
        y += 72;
    const auto masking = [](bool luma) {
        return [luma](const KeyingRowSpec& s) {
            return !s.simple && !isAdvancedGroup(s.group) && isLumaGroup(s.group) == luma;
        };
    };
    placeWhere(masking(false));
    if (lumaMasking.label.isVisible())
    {
        lumaMasking.label.setBounds(0, y + 7, r, 20);
        lumaMasking.separator->setBounds(0, y + 27, r, 1);
        lumaMasking.adjust.setBounds(0, y + 35, r, 27);
        y += 69;
    }
    placeWhere(masking(true));
    advancedToggle->setBounds(0, y, r, 29);
    advancedSeparator->setBounds(0, y + 29, r, 1);
    y += 34;
    placeWhere([](const KeyingRowSpec& s) { return isAdvancedGroup(s.group) && !isLumaGroup(s.group); });
    placeWhere([](const KeyingRowSpec& s) { return isAdvancedGroup(s.group) && isLumaGroup(s.group); });
}

void KeyingPanel::BindValueText(Property_Base<float>& property, juce::TextEditor& editor)
{
    // The lambda refers to the editor, so the link has to go before the row does; the destructor
    // clears bindingLinks first. Passing false to setText keeps this update from raising a text
    // change.
    const auto show = [&editor](float v) { editor.setText(keyingValueText(v), false); };
    show(property.get());
    bindingLinks.push_back(property.changed.connect(show));
}

template <typename MA, typename T, typename MB>
void KeyingPanel::Link(BasicProperty<MA, T>& model, BasicProperty<MB, T>& control)
{
    // followingModel is one flag for all links, so while one control follows the model no link
    // writes back. The old value is restored because one follow can set off another.
    const auto follow = [this, &control](const T& v) {
        const bool previous = followingModel;
        followingModel = true;
        control.set(v);
        followingModel = previous;
    };
    follow(model.get());
    bindingLinks.push_back(model.changed.connect(follow));
    bindingLinks.push_back(control.changed.connect([this, &model](const T& v) {
        if (!followingModel)
            model.setAlways(v);
    }));
}

void KeyingPanel::BindValueRow(Row& row)
{
    if (row.editor == nullptr)
        return;
    auto& source = selection.videoSource;
    BindValueText(source.*row.spec->first, *row.editor);
    // An editor over two properties shows whichever changed last, and the second one right after
    // binding; Commit writes both.
    if (row.spec->second != nullptr)
        BindValueText(source.*row.spec->second, *row.editor);
}

void KeyingPanel::BindRows(bool luma)
{
    auto& source = selection.videoSource;
    for (auto& row : rows)
    {
        const auto& spec = *row.spec;
        if (isLumaGroup(spec.group) != luma)
            continue;
        switch (spec.kind)
        {
            case KeyingRowKind::slider:
                Link(source.*spec.first, row.slider->value);
                // The slider ends up showing the second property, whose value is put in last. The
                // first link is live by then, and followingModel keeps it from copying that value
                // into the first property: with gains 0.5 and 0.8 the slider shows 0.8 and both
                // gains stay.
                if (spec.second != nullptr)
                    Link(source.*spec.second, row.slider->value);
                break;
            case KeyingRowKind::toggle:
                if (spec.flag != nullptr)
                    Link(source.*spec.flag, row.toggle->state);
                else
                {
                    OnLumaSaturationChanged(source.luma_ycbcr_gain_y.get());
                    for (auto* gain : { &source.luma_ycbcr_gain_y, &source.luma_ycbcr_gain_z })
                        bindingLinks.push_back(gain->changed.connect([this](float g) { OnLumaSaturationChanged(g); }));
                    bindingLinks.push_back(
                        row.toggle->state.changed.connect([this](bool on) { OnGreyscaleChanged(on); }));
                }
                break;
            case KeyingRowKind::value: BindValueRow(row); break;
        }
    }
    // ADVANCED is linked in the chroma pass, which OnShownChanged runs first, so the toggle
    // matches the source before UpdateEnablement and UpdateVisibility read it.
    if (!luma)
        Link(source.key_advanced, advancedToggle->state);
}

void KeyingPanel::OnLumaSaturationChanged(float gain)
{
    if (settingGreyscale || greyscaleToggle == nullptr)
        return;
    // Only shows the state: the gains stay as the user set them.
    const bool previous = followingModel;
    followingModel = true;
    greyscaleToggle->state.set(gain < 1.0f);
    followingModel = previous;
}

void KeyingPanel::OnGreyscaleChanged(bool on)
{
    // Without this check a gain of 0.4 coming from the model would turn the toggle on, as it is
    // below 1, and that in turn would write 0 over both gains.
    if (followingModel)
        return;
    const bool previous = settingGreyscale;
    settingGreyscale = true;
    auto& source = selection.videoSource;
    // Off means 1.0 and not the gain from before: a gain of 1.2 goes to 0 with GREYSCALE on and
    // comes back as 1.0.
    source.luma_ycbcr_gain_y.set(on ? 0.0f : 1.0f);
    source.luma_ycbcr_gain_z.set(on ? 0.0f : 1.0f);
    settingGreyscale = previous;
}

void KeyingPanel::OnShownChanged(bool isShown)
{
    // Unbinds first whatever the argument, so a second call while shown, as Commit makes, leaves
    // single links and fresh texts. The update mode link is dropped in OnTargetChanged, which both
    // paths below reach.
    selection.adjusting.set(false);
    bound = false;
    bindingLinks.clear();
    for (auto* c : { &keyModeConnection, &bypassConnection, &advancedConnection, &targetConnection })
        c->disconnect();
    if (!isShown)
    {
        OnTargetChanged({});
        return;
    }
    const bool previous = binding;
    binding = true;
    if (Model().deviceSettings.updateMode.get() == LumaraInfo::LmrUpdateMode::developer)
        MakeValueEditors(false); // bound below with the other rows
    auto& source = selection.videoSource;
    targetConnection = deviceId.changed.connect([this](const BaseSessionInfo::UID& uid) { OnTargetChanged(uid); });
    Link(source.key_colour, colourSelector->colour);
    BindRows(false);
    keyModeConnection = source.key_mode.changed.connect([this](KeyingMode m) { OnKeyModeChanged(m); });
    bypassConnection = source.key_bypass.changed.connect([this](bool) { OnKeyStateChanged(false); });
    advancedConnection = source.key_advanced.changed.connect([this](bool) { OnKeyStateChanged(true); });
    // The connection reports later changes, so the present mode is passed in by hand; this also
    // brings lastKeyMode up to date when a mode is set.
    OnKeyModeChanged(source.key_mode.get());
    UpdateEnablement();
    BindRows(true);
    // From here UpdateVisibility links new editors by itself, as when update mode 3 starts while
    // the panel is shown.
    bound = true;
    binding = previous;
    UpdateVisibility();
    OnTargetChanged(deviceId.get());
}

void KeyingPanel::OnTargetChanged(BaseSessionInfo::UID uid)
{
    selection.adjusting.set(false);
    updateModeConnection.disconnect();
    if (uid == BaseSessionInfo::UID {})
        return;
    // One device is followed at a time, the one given. The row links point at the selection's
    // source and not at the device, so they are left as they are.
    updateModeConnection =
        GetLumaraInfo(session, uid).deviceSettings.updateMode.changed.connect([this](LumaraInfo::LmrUpdateMode) {
            UpdateVisibility();
        });
    UpdateVisibility();
}

void KeyingPanel::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    Commit(editor);
}

void KeyingPanel::textEditorFocusLost(juce::TextEditor& editor)
{
    Commit(editor);
}

void KeyingPanel::Commit(juce::TextEditor& editor)
{
    auto& source = selection.videoSource;
    for (auto& row : rows)
        if (row.editor.get() == &editor)
        {
            const auto& spec = *row.spec;
            SetFromText(source.*spec.first, editor.getText(), spec.minimum, spec.maximum);
            if (spec.second != nullptr)
                SetFromText(source.*spec.second, editor.getText(), spec.minimum, spec.maximum);
        }
    // Binding again rewrites the value texts from the source, so 7 typed into a row that ends at 1
    // shows 1.000. A focus loss after Return commits a second time, and 1.000 reads back as the
    // same value. While the panel is hidden this just unbinds.
    OnShownChanged(shown.get());
}
