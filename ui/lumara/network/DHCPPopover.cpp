/*
 * Lets the user switch between DHCP and a static address and edit the static fields. The record in
 * dhcpInfo is the single state: mode presses and typed text write a changed copy into it, and its
 * change signal refreshes the controls from it. The field table and the editors share one index,
 * which ties each editor to its member of the record.
 */
#include "ui/lumara/network/DHCPPopover.h"

namespace {

using DHCPInfo = DHCPPopover::DHCPInfo;

// The five fields in editor order: caption and member.
struct Field
{
    const char* caption;
    juce::String DHCPInfo::*member;
};
const std::array<Field, 5> fields { {
    { "IP Address", &DHCPInfo::ipAddress },
    { "Netmask", &DHCPInfo::subnetMask },
    { "Gateway", &DHCPInfo::gateway },
    { "Primary DNS", &DHCPInfo::primaryDns },
    { "Secondary DNS", &DHCPInfo::secondaryDns },
} };

constexpr int dhcpHeight = 165, staticHeight = 379, popoverWidth = 601;
constexpr int margin = 16, buttonRowY = 17, buttonHeight = 50, modeButtonWidth = 280;
constexpr int firstEditorY = 103, editorHeight = 31, editorStep = 42, bottomMargin = 12, topBand = 85;

void styleButton(juce::TextButton& b, juce::uint32 colour)
{
    b.getProperties().set("fontSizeKey", 17.0);
    b.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
}

} // namespace

DHCPPopover::DHCPPopover()
{
    for (auto* b : { &dhcpButton, &staticButton })
    {
        styleButton(*b, 0xFF3D3C3C);
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colours::white);
        b->setColour(juce::TextButton::textColourOnId, juce::Colours::black);
        b->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        auto& e = editors[i];
        e = std::make_unique<LMRTextEditor>(fields[i].caption, juce::String(),
                                            std::make_pair(15, juce::String("0123456789.")), 285);
        e->getCaption().setComponentID("LumaraStyle");
        e->getEditor().setComponentID("LumaraStyle");
        e->getCaption().setJustificationType(juce::Justification::centred);
        e->getEditor().setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
        addAndMakeVisible(*e);
    }
    styleButton(doneButton, 0xFF585858);
    styleButton(cancelButton, 0xFF585858);
    styleButton(applyButton, 0xFF07A6FF);
    for (auto* b : { &doneButton, &cancelButton, &applyButton })
    {
        b->addListener(this);
        addAndMakeVisible(*b);
    }

    connections.emplace_back(dhcpInfo.changed.connect([this](const DHCPInfo& info) { OnDHCPInfoChanged(info); }));
    // Each handler captures its index by value and replaces one member in a fresh copy, so the
    // mode and the other four fields are kept.
    for (std::size_t i = 0; i < fields.size(); ++i)
        connections.emplace_back(editors[i]->value.changed.connect([this, i](const juce::String& text) {
            auto copy = dhcpInfo.get();
            copy.*fields[i].member = text;
            dhcpInfo.set(copy);
        }));
    // Brings the controls and the size in line with the starting record. It has to follow the
    // editor loop, because both the refresh and the layout dereference the editors.
    OnDHCPInfoChanged(dhcpInfo.get());
}

DHCPPopover::~DHCPPopover()
{
    for (auto* b : { &dhcpButton, &staticButton, &doneButton, &cancelButton, &applyButton })
        b->removeListener(this);
}

void DHCPPopover::OnDHCPInfoChanged(const DHCPInfo& info)
{
    // Any mode other than 0 is shown as static, though the buttons here write only 0 or 1.
    const bool isStatic = info.mode != 0;
    // Without dontSendNotification, setting the toggle would reach buttonClicked, and a mere
    // refresh to DHCP would then call apply.
    dhcpButton.setToggleState(!isStatic, juce::dontSendNotification);
    staticButton.setToggleState(isStatic, juce::dontSendNotification);
    for (std::size_t i = 0; i < fields.size(); ++i)
        editors[i]->value.set(info.*fields[i].member);
    doneButton.setVisible(!isStatic);
    applyButton.setEnabled(
        !isStatic || (info.ipAddress.isNotEmpty() && info.subnetMask.isNotEmpty() && info.gateway.isNotEmpty()));
    cancelButton.setVisible(isStatic);
    applyButton.setVisible(isStatic);
    for (auto& e : editors)
        e->setVisible(isStatic);
    // Comes after the visibility changes because resized() places the editors only when they are
    // visible. A mode switch changes the height between 165 and 379, which triggers that layout.
    setSize(popoverWidth, isStatic ? staticHeight : dhcpHeight);
}

void DHCPPopover::buttonClicked(juce::Button* b)
{
    if (b == &dhcpButton || b == &staticButton)
    {
        // Working on a copy keeps the typed addresses when the mode changes. DHCP needs no further
        // input and is applied with the press; static only reveals the fields and waits for the
        // apply button.
        auto copy = dhcpInfo.get();
        copy.mode = b == &dhcpButton ? 0 : 1;
        dhcpInfo.set(copy);
        if (b == &dhcpButton)
            apply(ApplyMode::Dhcp);
    }
    else if (b == &applyButton)
        apply(ApplyMode::Static);
    else if (b == &doneButton || b == &cancelButton)
    {
        // Outside a call-out box the search gives null and the press does nothing.
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->exitModalState(0);
    }
}

void DHCPPopover::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(0xFF272727));
    g.fillRect(0, 0, w, juce::jmin(h, topBand));
    g.setColour(juce::Colour(0xFF313131));
    g.fillRect(0, topBand, w, h - topBand);
}

void DHCPPopover::resized()
{
    const int w = getWidth() - 2 * margin;
    // At the full width of 601, w is 569 and both buttons get 280, which leaves a gap of 9. In a
    // narrower panel the second button shrinks first.
    const int a = juce::jmin(w, modeButtonWidth), b = juce::jmin(w - a, modeButtonWidth);
    dhcpButton.setBounds(margin, buttonRowY, a, buttonHeight);
    staticButton.setBounds(margin + w - b, buttonRowY, b, buttonHeight);
    // The first editor stands for all five, since they are shown and hidden together.
    if (editors[0]->isVisible())
        for (std::size_t i = 0; i < editors.size(); ++i)
            editors[i]->setBounds(margin, firstEditorY + editorStep * static_cast<int>(i), w, editorHeight);
    // Measured from the bottom, so the row follows the mode's height: y is 103 for DHCP and 317
    // for static, below the last editor, which ends at 302.
    const int rowY = getHeight() - bottomMargin - buttonHeight;
    doneButton.setBounds(margin, rowY, w, buttonHeight);
    cancelButton.setBounds(margin, rowY, a, buttonHeight);
    applyButton.setBounds(margin + w - b, rowY, b, buttonHeight);
}
