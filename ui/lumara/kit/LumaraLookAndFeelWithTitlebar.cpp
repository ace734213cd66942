#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"

#include "session/Session.h"
#include "ui/common/FillComponent.h"
#include "ui/common/ShownDeviceText.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/LumaraArtwork.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraMainMenu.h"

#include <algorithm>
#include <cmath>

namespace {

void drawTitleBarIcon(juce::Graphics& g, juce::Button& button, const juce::Drawable* icon, bool down)
{
    if (icon != nullptr)
        icon->drawWithin(g, button.getLocalBounds().toFloat(), juce::RectanglePlacement::centred, down ? 0.7f : 1.0f);
}

} // namespace

LumaraLookAndFeelWithTitlebar::LumaraLookAndFeelWithTitlebar(Session& s, Property_Base<BaseSessionInfo::UID>& d)
    : session(s), device(d), logo(createDrawableFromSvg(lumara_artwork::wordmark))
{
}

LumaraLookAndFeelWithTitlebar::~LumaraLookAndFeelWithTitlebar() = default;

juce::Rectangle<int> LumaraLookAndFeelWithTitlebar::getTooltipBounds(const juce::String& tipText, juce::Point<int> at,
                                                                     juce::Rectangle<int> area)
{
    const int textWidth = static_cast<int>(std::ceil(GetLumaraFontOfHeight(14.0f).getStringWidthFloat(tipText)));
    const int w = std::min(textWidth + 10, area.getWidth());
    const int h = std::min(20, area.getHeight());
    int x = at.x <= area.getCentreX() ? at.x + 24 : at.x - (textWidth + 22);
    int y = at.y <= area.getCentreY() ? at.y + 6 : at.y - 26;
    x = std::clamp(x, area.getX(), area.getX() + std::max(area.getWidth() - w, 0));
    y = area.getHeight() < 21 ? area.getY() : std::clamp(y, area.getY(), area.getBottom() - 20);
    return { x, y, w, h };
}

void LumaraLookAndFeelWithTitlebar::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll(juce::Colour(0xff313131));
    g.setFont(GetLumaraFontOfHeight(14.0f));
    g.setColour(juce::Colours::white);
    g.drawText(text, 0, 0, width, height, juce::Justification::centred, true);
}

void LumaraLookAndFeelWithTitlebar::drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics& g, int w, int h,
                                                               int, int, const juce::Image*, bool)
{
    g.setColour(juce::Colour(0xff2c2c2c));
    g.fillRect(0, 0, w, h);
    if (logo != nullptr)
        logo->drawWithin(g, { 98.0f, 3.0f, 199.0f, 34.0f }, juce::RectanglePlacement::centred, 1.0f);
}

juce::Button* LumaraLookAndFeelWithTitlebar::createDocumentWindowButton(int buttonType)
{
    switch (buttonType)
    {
        case juce::DocumentWindow::minimiseButton: return new LMRMinimiseButton();
        case juce::DocumentWindow::closeButton: return new LMRCloseButton();
        case juce::DocumentWindow::maximiseButton: return new CustomPanel(session, device);
        default: return nullptr;
    }
}

void LumaraLookAndFeelWithTitlebar::positionDocumentWindowButtons(juce::DocumentWindow&, int x, int y, int w, int h,
                                                                  juce::Button* minimise, juce::Button* maximise,
                                                                  juce::Button* close, bool)
{
    juce::Rectangle<int> area(x, y, std::max(0, w), std::max(0, h));
    const auto cut = [&area](int width) { return area.removeFromLeft(std::min(width, area.getWidth())); };
    const auto place = [y, h](juce::Button* button, juce::Rectangle<int> slice) {
        if (button != nullptr)
            button->setBounds(slice.getCentreX() - 8, y + (h - 16) / 2, 16, 16);
    };
    cut(20);
    place(close, cut(16));
    cut(14);
    place(minimise, cut(16));
    cut(237);
    if (maximise != nullptr)
        maximise->setBounds(area);
}

LumaraLookAndFeelWithTitlebar::CustomPanel::CustomPanel(Session& s, Property_Base<BaseSessionInfo::UID>& d)
    : juce::Button({}),
      session(s),
      device(d),
      leftDivider(std::make_unique<FillComponent>(juce::Colours::white, FillComponent::rectangle, 0.0f)),
      rightDivider(std::make_unique<FillComponent>(juce::Colour(0xff383838), FillComponent::rectangle, 0.0f)),
      mainMenu(std::make_unique<LumaraMainMenu>(s, d))
{
    setInterceptsMouseClicks(false, true);
    leftDivider->setInterceptsMouseClicks(false, false);
    rightDivider->setInterceptsMouseClicks(false, false);
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    nameLabel.setFont(GetLumaraFontOfHeight(20.0f));
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    nameLabel.setMinimumHorizontalScale(1.0f);
    nameLabel.setInterceptsMouseClicks(false, false);
    for (auto* c :
         std::initializer_list<juce::Component*> { leftDivider.get(), &nameLabel, rightDivider.get(), mainMenu.get() })
        addAndMakeVisible(c);
    deviceConnection = device.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
    OnTargetChanged(device.get());
}

LumaraLookAndFeelWithTitlebar::CustomPanel::~CustomPanel()
{
    deviceConnection.disconnect();
    nameConnection.disconnect();
}

void LumaraLookAndFeelWithTitlebar::CustomPanel::OnTargetChanged(BaseSessionInfo::UID)
{
    nameConnection.disconnect();
    const auto uid = device.get();
    if (uid.isNone())
        return;
    auto& record = session.GetDevice(uid);
    nameConnection = record.name.changed.connect([this](const juce::String& n) { OnNameChanged(n); });
    OnNameChanged(record.name.get());
}

void LumaraLookAndFeelWithTitlebar::CustomPanel::OnNameChanged(const juce::String& name)
{
    // A console's name: one plain line, cut with an ellipsis.
    nameLabel.setText(shownDeviceText(name), juce::dontSendNotification);
}

void LumaraLookAndFeelWithTitlebar::CustomPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    leftDivider->setBounds(0, (h - 20) / 2, 2, 20);
    nameLabel.setBounds(6, 0, std::max(0, w - 6), h);
    mainMenu->setBounds(w - 69, 0, 69, h);
    rightDivider->setBounds(w - 71, 0, 2, h);
}

LMRCloseButton::LMRCloseButton() : juce::Button({}), icon(createDrawableFromSvg(lumara_artwork::closeButton)) {}
LMRCloseButton::~LMRCloseButton() = default;

void LMRCloseButton::paintButton(juce::Graphics& g, bool, bool down)
{
    drawTitleBarIcon(g, *this, icon.get(), down);
}

LMRMinimiseButton::LMRMinimiseButton() : juce::Button({}), icon(createDrawableFromSvg(lumara_artwork::minimiseButton))
{
}
LMRMinimiseButton::~LMRMinimiseButton() = default;

void LMRMinimiseButton::paintButton(juce::Graphics& g, bool, bool down)
{
    drawTitleBarIcon(g, *this, icon.get(), down);
}
