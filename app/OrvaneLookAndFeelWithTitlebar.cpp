/*
 * Makes the title bar's buttons, places them in the strip, and runs the navigation panel that
 * stands in for the maximise button. State comes in through shared properties: a panel connects to
 * their signals, and its handlers set visibility, enabling and the show's picture. Clicks go the
 * other way, as a raised back request or a flipped settings flag, so the panel switches no page
 * itself. A new panel has to match state set before it existed, so its constructor ends by running
 * its own handlers once.
 */
#include "app/OrvaneLookAndFeelWithTitlebar.h"

#include "assembly/OrvaneEngine.h"
#include "sync/records/ConsoleRecords.h"
#include "ui/common/SvgDrawable.h"
#include "ui/common/TitleBarButtons.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/buttons/ShowSelectButton.h"
#include "ui/console/kit/images/DeviceImages.h"
#include "ui/console/kit/looks/MXSLookAndFeel.h"

namespace {

// Our own drawings. The chevron is black and the gear white: the panel
// recolours exactly those.
constexpr const char* chevronSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="42" height="73" viewBox="0 0 42 73">
<path d="M36 4 L6 36.5 L36 69" fill="none" stroke="#000000" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>
</svg>)svg";

constexpr const char* settingsSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="17" viewBox="0 0 16 17">
<path fill="#ffffff" fill-rule="evenodd" d="M6.6 0.5h2.8l0.4 2.2 1.3 0.7 2.1-0.8 1.4 2.4-1.7 1.5v1.5l1.7 1.5-1.4 2.4-2.1-0.8-1.3 0.7-0.4 2.2H6.6l-0.4-2.2-1.3-0.7-2.1 0.8-1.4-2.4 1.7-1.5V6.5L1.4 5l1.4-2.4 2.1 0.8 1.3-0.7z M8 5.7a2.8 2.8 0 1 0 0.01 0z" transform="translate(0 1.5)"/>
</svg>)svg";

// The logo carries its own fill colour and, unlike the two icons above, is drawn without
// recolouring.
constexpr const char* logoSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="17" viewBox="0 0 60 17">
<g fill="#e3dcb8">
<path d="M1 16V1h3l4.5 8L13 1h3v15h-3V7l-3.5 6h-2L4 7v9z"/>
<rect x="20" y="1" width="3" height="15"/>
<path d="M27 1h3.4l3.1 5.2L36.6 1H40l-4.8 7.5L40 16h-3.4l-3.1-5.2-3.1 5.2H27l4.8-7.5z"/>
<path d="M44 16l5-15h3l5 15h-3.2l-1-3.2h-4.6l-1 3.2z M49 10h3l-1.5-5z"/>
</g>
</svg>)svg";

std::unique_ptr<juce::Drawable> drawableFromSvg(const char* svg)
{
    return createDrawableFromSvg(svg);
}

// Palette colours 0 and 1.
juce::Colour uiBlack()
{
    return GetUIColour(0);
}
juce::Colour uiWhite()
{
    return GetUIColour(1);
}

// Red, green and blue each scaled by 0.8333333 and truncated; alpha kept.
juce::Colour pressedColour(juce::Colour c)
{
    // The cast truncates instead of rounding: a channel of 255 becomes 212, one of 100 becomes 83.
    const auto scale = [](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<float>(v) * 0.8333333f); };
    return juce::Colour(scale(c.getRed()), scale(c.getGreen()), scale(c.getBlue()), c.getAlpha());
}

// The first drawable for every state but the pressed ones, the second for those.
void setNormalAndDownImages(juce::DrawableButton& button, const juce::Drawable* normal, const juce::Drawable* down)
{
    // JUCE takes normal, over, down and disabled, then the same four for the toggled-on state, so
    // the pressed drawable stands third and seventh. The button keeps its own copies, which is why
    // callers can pass locals.
    button.setImages(normal, normal, down, normal, normal, normal, down, normal);
}

bool isSet(const BaseSessionInfo::UID& uid)
{
    return !uid.isNone();
}

} // namespace

// Just stores the references; the panels made later receive the same ones and do the listening.
OrvaneLookAndFeelWithTitlebar::OrvaneLookAndFeelWithTitlebar(
    Property_Base<juce::Colour>& title, sigslot::signal_st<>& back, Property_Base<bool>& settings,
    Property_Base<MXSUIMode>& mode, MxSyncTypes::CurrentShow& show, UIDProperty& device, UIDProperty& rightDevice,
    Property_Base<bool>& accessibleFlag, Property_Base<juce::String>& lockText)
    : titleColour(title),
      backRequest(back),
      settingsPageShown(settings),
      uiMode(mode),
      currentShow(show),
      currentDevice(device),
      rightPanelDevice(rightDevice),
      accessible(accessibleFlag),
      navigationLockText(lockText)
{
}

OrvaneLookAndFeelWithTitlebar::~OrvaneLookAndFeelWithTitlebar() = default;

void OrvaneLookAndFeelWithTitlebar::drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics& g, int w, int h,
                                                               int, int, const juce::Image*, bool)
{
    // The buttons and the panel are painted over this fill, so it is what shows wherever the panel
    // draws nothing.
    g.setColour(titleColour.get());
    g.fillRect(0, 0, w, h);
}

// The window takes ownership of the button returned. The navigation panel is made when the window
// asks for a maximise button, so a window style without that button gets no panel from here.
juce::Button* OrvaneLookAndFeelWithTitlebar::createDocumentWindowButton(int buttonType)
{
    // A button's name is also its text.
    if (buttonType == juce::DocumentWindow::minimiseButton)
        return new MinimiseButton("Minimize Mixara App");
    if (buttonType == juce::DocumentWindow::closeButton)
        return new CloseButton("Quit Mixara App");
    if (buttonType == juce::DocumentWindow::maximiseButton)
        return new CustomPanel(titleColour, backRequest, settingsPageShown, uiMode, currentShow, currentDevice,
                               rightPanelDevice, accessible, navigationLockText);
    return nullptr;
}

void OrvaneLookAndFeelWithTitlebar::positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                                  int titleBarW, int titleBarH,
                                                                  juce::Button* minimiseButton,
                                                                  juce::Button* maximiseButton,
                                                                  juce::Button* closeButton, bool)
{
    constexpr int buttonSize = 26;
    juce::Rectangle<int> strip(titleBarX, titleBarY, juce::jmax(0, titleBarW), juce::jmax(0, titleBarH));
    // A bar at y 0 that is 80 high puts the buttons at 27. In a bar lower than 26 the offset turns
    // negative and they overhang it evenly.
    const int buttonY = titleBarY + (titleBarH - buttonSize) / 2;
    // A square button centred on its area, also when the area is narrower.
    const auto place = [&](juce::Button* button, juce::Rectangle<int> area) {
        // A window passes null for a button its style leaves out; the strip is still consumed, so
        // the others keep their places.
        if (button != nullptr)
            button->setBounds(area.getX() - (buttonSize - area.getWidth()) / 2, buttonY, buttonSize, buttonSize);
    };

    // Each call cuts its piece off the strip's left end, so the order is the layout. With
    // titleBarX 0, close covers 20 to 46 and minimise 57 to 83.
    strip.removeFromLeft(20);
    place(closeButton, strip.removeFromLeft(buttonSize));
    strip.removeFromLeft(11);
    place(minimiseButton, strip.removeFromLeft(buttonSize));
    // Cuts up to x 312 in the window's coordinates, here 229 pixels from 83. In a bar that ends
    // sooner the strip runs out, and the panel gets width 0 instead of a negative one.
    strip.removeFromLeft(panelX - strip.getX());
    if (maximiseButton != nullptr)
        maximiseButton->setBounds(strip.getX(), titleBarY, strip.getWidth(), titleBarH);
}

OrvaneLookAndFeelWithTitlebar::CustomPanel::CustomPanel(
    Property_Base<juce::Colour>& titleColour, sigslot::signal_st<>& back, Property_Base<bool>& settingsPageShown,
    Property_Base<MXSUIMode>& mode, MxSyncTypes::CurrentShow& show, UIDProperty& device, UIDProperty& rightDevice,
    Property_Base<bool>& accessible, Property_Base<juce::String>& navigationLockText)
    : juce::Button({}),
      currentDevice(device),
      rightPanelDevice(rightDevice),
      backRequest(back),
      uiMode(mode),
      currentShow(show),
      logo(drawableFromSvg(logoSvg)),
      showSelectButton(std::make_unique<ShowSelectButton>(show)),
      showSelectLookAndFeel(MXSLookAndFeel::makeForShowSelect())
{
    // Clicks on the panel itself never reach the window's maximise action.
    setInterceptsMouseClicks(false, true);
    // Added hidden, and before the Settings button, so that the button lies above this container,
    // which covers the whole panel. applyTitleColour decides whether it shows.
    addChildComponent(container);

    const auto chevron = drawableFromSvg(chevronSvg);
    if (chevron != nullptr)
    {
        // Two copies, since replaceColour changes a drawable in place and the pressed look needs a
        // colour of its own.
        auto normal = chevron->createCopy();
        auto down = chevron->createCopy();
        normal->replaceColour(uiBlack(), uiWhite());
        down->replaceColour(uiBlack(), pressedColour(uiWhite()));
        setNormalAndDownImages(backButton, normal.get(), down.get());
    }
    // Leaves 30 by 30 pixels for the chevron inside the 50 by 50 click area.
    backButton.setEdgeIndent(10);
    backButton.onClick = [this] { backRequest(); };
    container.addChildComponent(backButton);

    // The button does not own its look and feel, so the destructor has to detach it again.
    showSelectButton->setLookAndFeel(showSelectLookAndFeel.get());
    container.addChildComponent(*showSelectButton);

    if (const auto gear = drawableFromSvg(settingsSvg))
    {
        auto down = gear->createCopy();
        down->replaceColour(uiWhite(), pressedColour(uiWhite()));
        setNormalAndDownImages(settingsButton, gear.get(), down.get());
    }
    // The panel keeps no member for this property, so the lambda holds its address; the property
    // has to outlive the button.
    settingsButton.onClick = [flag = &settingsPageShown] { flag->set(!flag->get()); };
    // A child of the panel and not of the container, so Settings stays on screen when an empty
    // title bar hides the rest.
    addAndMakeVisible(settingsButton);

    currentShow.currentShowIcon.AddListener(this);

    // Scoped connections: dropping the vector's entries ends them, so the handlers can capture
    // this.
    connections.emplace_back(uiMode.changed.connect([this](const MXSUIMode&) { OnUIModeChanged(); }));
    connections.emplace_back(
        currentDevice.changed.connect([this](const BaseSessionInfo::UID&) { OnCurrentDeviceChanged(); }));
    connections.emplace_back(
        rightPanelDevice.changed.connect([this](const BaseSessionInfo::UID&) { updateBackVisibility(); }));
    connections.emplace_back(accessible.changed.connect([this](const bool& on) { OnAccessibleChanged(on); }));
    connections.emplace_back(
        navigationLockText.changed.connect([this](const juce::String& text) { OnLockTextChanged(text); }));
    connections.emplace_back(titleColour.changed.connect([this](const juce::Colour& c) { applyTitleColour(c); }));

    applyTitleColour(titleColour.get());

    // The window makes a new panel at every look-and-feel change, also in the
    // middle of a session: it starts from the state it follows, so a current
    // device keeps its Back button and a lock text keeps navigation locked.
    OnCurrentDeviceChanged();
    // Components start out accessible, so only the false state has to be applied.
    if (!accessible.get())
        OnAccessibleChanged(false);
    OnLockTextChanged(navigationLockText.get());
    OnChanged(currentShow.currentShowIcon);
}

OrvaneLookAndFeelWithTitlebar::CustomPanel::~CustomPanel()
{
    // The look and feel is declared after the button and therefore destroyed first; without this
    // line the button would still point at it.
    showSelectButton->setLookAndFeel(nullptr);
    // A listener registration does not end by itself as the scoped connections do. The show
    // outlives the panel and would go on calling it.
    currentShow.currentShowIcon.RemoveListener(this);
    connections.clear();
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::applyTitleColour(juce::Colour colour)
{
    // The title colour doubles as the signal for an empty bar: exactly 0xff212121 hides the
    // container, and paintButton then draws nothing either. Any other colour brings both back.
    const bool empty = colour == juce::Colour(emptyTitleColour);
    container.setInterceptsMouseClicks(false, !empty);
    container.setVisible(!empty);
    repaint();
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::OnUIModeChanged()
{
    const auto kind = currentDevice.get().kind();
    const auto mode = static_cast<unsigned>(static_cast<int>(uiMode.get()));
    // The unsigned subtraction tests for modes 1 to 4 in one comparison: 4 gives 3 and passes, 5
    // gives 4 and fails, and 0 wraps round to a huge value and fails.
    showButtonShown = (kind == 1 || kind == 2) && mode - 1u < 4u;
    showSelectButton->setVisible(showButtonShown);
    // The show's picture is painted by the panel, not by a child, so changing the button's
    // visibility alone would leave it stale.
    repaint();
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::OnCurrentDeviceChanged()
{
    updateBackVisibility();
    // Whether the show button appears depends on the device's kind as well as the mode, so a
    // device change runs the mode's handler too.
    OnUIModeChanged();
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::updateBackVisibility()
{
    // Either device is enough. Both properties' handlers come here, so that clearing one keeps
    // Back while the other is still set.
    backButton.setVisible(isSet(currentDevice.get()) || isSet(rightPanelDevice.get()));
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::OnAccessibleChanged(bool on)
{
    backButton.setAccessible(on);
    showSelectButton->setAccessible(on);
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::OnLockTextChanged(const juce::String& text)
{
    const bool unlocked = text.isEmpty();
    for (juce::Component* button :
         { static_cast<juce::Component*>(&backButton), static_cast<juce::Component*>(&settingsButton) })
    {
        // Disabling stops the clicks and the half alpha shows it, because the same drawable serves
        // the disabled state. The show button stays usable under a lock.
        button->setEnabled(unlocked);
        button->setAlpha(unlocked ? 1.0f : 0.5f);
    }
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::OnChanged(SyncPropertyBase<int>& property)
{
    if (&property != &currentShow.currentShowIcon)
        return;
    // Null for numbers without a picture, which clears the old one.
    showPicture = CreateDeviceImage(property.Get());
    repaint();
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::resized()
{
    const int h = getHeight();
    auto area = getLocalBounds();
    // The container fills the panel from its origin, so rectangles cut from one area fit children
    // of either.
    container.setBounds(area);

    const auto backStrip = area.removeFromLeft(100);
    backButton.setBounds((backStrip.getWidth() - 50) / 2, (h - 50) / 2, 50, 50);

    // Worked from the right edge inwards. In a panel 688 by 80, Settings covers x 644 to 665, the
    // show button 509 to 629, and the picture's square 429 to 509. When space runs out, the later
    // pieces shrink to nothing.
    area.removeFromRight(23);
    settingsButton.setBounds(area.removeFromRight(21).reduced(0, (h - 21) / 2));
    area.removeFromRight(15);
    showSelectButton->setBounds(area.removeFromRight(120).reduced(0, (h - 20) / 2));
    // At height 80 the inset is 12, which leaves a picture of 56 by 56 at (441, 12).
    const int inset = static_cast<int>(static_cast<float>(h) * 0.15f);
    const auto square = area.removeFromRight(h);
    pictureArea = { square.getX() + inset, square.getY() + inset, juce::jmax(0, square.getWidth() - 2 * inset),
                    juce::jmax(0, square.getHeight() - 2 * inset) };
}

void OrvaneLookAndFeelWithTitlebar::CustomPanel::paintButton(juce::Graphics& g, bool, bool)
{
    // The container's visibility is the single record of the empty state, so painting cannot
    // disagree with the children.
    if (!container.isVisible())
        return;
    const auto h = static_cast<float>(getHeight());
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff292929), 0.0f, 0.0f, juce::Colour(0xff121212), 0.0f, h, false));
    g.fillAll();

    if (logo != nullptr)
        logo->drawWithin(g, { 418.0f, 18.0f, 60.0f, 16.0f }, juce::RectanglePlacement::centred, 1.0f);

    // Three discs around the same centre (449, 47), 12, 11 and 10 wide. Each covers the one before
    // except for a half-pixel rim, so the order matters.
    g.setColour(juce::Colour(0xff000000));
    g.fillEllipse(443.0f, 41.0f, 12.0f, 12.0f);
    g.setColour(juce::Colour(0xffe3dcb8));
    g.fillEllipse(443.5f, 41.5f, 11.0f, 11.0f);
    g.setColour(juce::Colour(0xffaf9763));
    g.fillEllipse(444.0f, 42.0f, 10.0f, 10.0f);

    if (showButtonShown && showPicture != nullptr)
        showPicture->drawWithin(g, pictureArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
