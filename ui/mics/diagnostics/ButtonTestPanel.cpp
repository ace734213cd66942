#include "ui/mics/diagnostics/ButtonTestPanel.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "ui/common/AppFont.h"
#include "ui/common/ProductPictures.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/diagnostics/DiagnosticsPictures.h"

#include <array>

namespace {

using Button = WirelessDiagnosticsComponent::ButtonTestPanel::ButtonType;
using Panel = WirelessDiagnosticsComponent::ButtonTestPanel;

constexpr std::array<const char*, 6> buttonTexts { "Power Button",    "Mute Button",      "Pair Button",
                                                   "Left Navigation", "Right Navigation", "Record" };

// The buttons after the power button, from the back: one row per model.
struct ButtonOrderRow
{
    bool receiver;
    std::initializer_list<std::uint16_t> products; // empty: every other unit of its kind
    std::vector<Button> pending;
};

const std::array<ButtonOrderRow, 6> buttonOrders { {
    { true, { ProductIds::vesperRx, ProductIds::airlet3Rx }, { Panel::RightNavigation, Panel::LeftNavigation } },
    { true, { ProductIds::minnowRx }, {} },
    { true, {}, { Panel::PairButton, Panel::MuteButton } },
    { false, { ProductIds::vesperTx, ProductIds::airlet3Tx }, { Panel::Record } },
    { false, { ProductIds::sedge }, { Panel::MuteButton, Panel::Record } },
    { false, {}, {} },
} };

std::vector<Button> pendingButtonsFor(bool receiver, int productId)
{
    for (const auto& row : buttonOrders)
    {
        if (row.receiver != receiver)
            continue;
        if (row.products.size() == 0)
            return row.pending;
        for (const auto p : row.products)
            if (p == productId)
                return row.pending;
    }
    return {};
}

} // namespace

juce::String WirelessDiagnosticsComponent::ButtonTestPanel::buttonText(ButtonType button)
{
    const auto i = static_cast<std::size_t>(button);
    return button >= 0 && i < buttonTexts.size() ? juce::String(buttonTexts[i]) : juce::String();
}

WirelessDiagnosticsComponent::ButtonTestPanel::ButtonTestPanel(HidDevices& h, Airlet2Checker& c,
                                                               Property_Base<std::recursive_mutex, ModeType>& m,
                                                               Property_Base<int>& id, std::map<int, Info>& r)
    : hid(h),
      checker(c),
      mode(m),
      deviceId(id),
      results(r),
      arrowDown(createDrawableFromSvg(diagnostics_pictures::arrowDown())),
      arrowSide(createDrawableFromSvg(diagnostics_pictures::arrowDown())),
      arrowUp(createDrawableFromSvg(diagnostics_pictures::arrowUp()))
{
    for (auto* b : { &notWorkingAsk, &skip, &pressing })
    {
        styleDiagnosticsButton(*b);
        addChildComponent(*b);
    }
    notWorkingAsk.onClick = [this] { notWorking.set(true); };
    skip.onClick = [this] { checker.Cancel(); };
    pressing.onClick = [this] { RecordNotDetected(); };
    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
}

WirelessDiagnosticsComponent::ButtonTestPanel::~ButtonTestPanel()
{
    shownLink.disconnect();
    StopRun();
}

void WirelessDiagnosticsComponent::ButtonTestPanel::StopRun()
{
    deviceIdLink.disconnect();
    notWorkingLink.disconnect();
    buttonLink.disconnect();
    startedLink.disconnect();
    finishedLink.disconnect();
    // A button run has no time limit: left going it would read the unit's
    // reports after the session has taken it on.
    if (running)
        checker.Cancel();
    running = false;
}

void WirelessDiagnosticsComponent::ButtonTestPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    StopRun();
    notWorking.set(false);
    currentButton.set(PowerButton);
    if (!isShown)
    {
        for (auto* b : { &notWorkingAsk, &skip, &pressing })
            b->setVisible(false);
        return;
    }
    deviceIdLink = deviceId.changed.connect([this](int) { OnDeviceIdChanged(); });
    notWorkingLink = notWorking.changed.connect([this](bool v) { OnNotWorkingChanged(v); });
    buttonLink = currentButton.changed.connect([this](ButtonType b) { OnButtonChanged(b); });
    startedLink = checker.started.connect([this] { OnCheckerStarted(); });
    finishedLink = checker.finished.connect([this](Airlet2Checker::State s) { OnCheckerFinished(s); });
    OnDeviceIdChanged();
    OnNotWorkingChanged(notWorking.get());
    OnButtonChanged(currentButton.get());
}

void WirelessDiagnosticsComponent::ButtonTestPanel::OnDeviceIdChanged()
{
    picture.reset();
    pendingButtons.clear();
    productId = -1;
    const auto info = hid.GetDeviceInfo(deviceId.get());
    if (!info)
    {
        repaint();
        return; // only the power button; the checker reports the missing unit
    }
    productId = info->productId;
    picture = createDrawableFromSvg(getProductPictureSvg(productId));
    isReceiver = isWirelessReceiver(productId);
    pendingButtons = pendingButtonsFor(isReceiver, productId);
    repaint();
}

void WirelessDiagnosticsComponent::ButtonTestPanel::OnNotWorkingChanged(bool value)
{
    notWorkingAsk.setVisible(!value);
    skip.setVisible(!value);
    pressing.setVisible(value);
    repaint();
}

void WirelessDiagnosticsComponent::ButtonTestPanel::OnButtonChanged(ButtonType button)
{
    checker.target.set(deviceId.get());
    if (button >= PowerButton && button <= Record)
        checker.Start(Airlet2Checker::buttonTest, int(Airlet2Checker::buttonStep0) + int(button));
    repaint();
}

void WirelessDiagnosticsComponent::ButtonTestPanel::OnCheckerStarted()
{
    running = true;
    const int unit = deviceId.get();
    auto& entry = results[unit];
    entry.startTime = diagnosticsNowMs();
    if (const auto info = hid.GetDeviceInfo(unit))
        entry.name = diagnosticsUnitName(*info);
}

void WirelessDiagnosticsComponent::ButtonTestPanel::OnCheckerFinished(Airlet2Checker::State state)
{
    if (!running)
        return;
    running = false;
    notWorking.set(false);
    if (state != Airlet2Checker::cancelled)
    {
        auto& buttons = results[deviceId.get()].buttons;
        if (!buttons)
            buttons.emplace();
        buttons->addArray(checker.messages());
    }
    if (state == Airlet2Checker::failed || pendingButtons.empty())
    {
        mode.set(Report);
        return;
    }
    const ButtonType next = pendingButtons.back();
    pendingButtons.pop_back();
    mode.set(ButtonTest);
    currentButton.set(next);
}

void WirelessDiagnosticsComponent::ButtonTestPanel::RecordNotDetected()
{
    auto& buttons = results[deviceId.get()].buttons;
    if (!buttons)
        buttons.emplace();
    buttons->add(buttonText(currentButton.get()) + " not detected.");
    checker.Cancel();
}

std::optional<WirelessDiagnosticsComponent::ButtonTestPanel::Arrow>
WirelessDiagnosticsComponent::ButtonTestPanel::arrow() const
{
    const auto box = pictureBox();
    const int x0 = box.getX(), y0 = box.getY(), x1 = box.getRight(), y1 = box.getBottom();
    const bool sedge = productId == ProductIds::sedge;
    switch (currentButton.get())
    {
        case PowerButton:
            return isReceiver ? Arrow { Arrow::down, { x0 + 48, y0 + 8 } } : Arrow { Arrow::up, { x0 + 48, y1 - 8 } };
        case MuteButton:
        case LeftNavigation:
            return sedge ? Arrow { Arrow::side, { x0 + 80, y0 + 38 } } : Arrow { Arrow::up, { x0 + 30, y1 - 8 } };
        case PairButton:
        case RightNavigation: return Arrow { Arrow::up, { x1 - 30, y1 - 8 } };
        case Record:
            return sedge ? Arrow { Arrow::side, { x0 + 80, y0 + 33 } } : Arrow { Arrow::down, { x0 + 30, y0 + 8 } };
    }
    return std::nullopt;
}

void WirelessDiagnosticsComponent::ButtonTestPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 12.0f));
    g.drawText(titleText, 0, 11, w, 20, juce::Justification::centred, true);

    const auto box = pictureBox();
    if (picture)
    {
        g.fillRoundedRectangle(box.toFloat(), 4.0f);
        picture->drawWithin(g, box.reduced(16).toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    constexpr int textX = 154;
    const int textWidth = juce::jmax(0, w - 193);
    g.setColour(juce::Colours::white);
    if (notWorking.get())
    {
        g.setFont(getAppFont(1, 12.0f));
        g.drawText("Button Not Working?", textX, 43, textWidth, 22, juce::Justification::centredLeft, true);
        g.setFont(getAppFont(0, 12.0f));
        g.drawMultiLineText("Please ensure that you are pressing the button firmly, and releasing immediately.", textX,
                            85, textWidth, juce::Justification::left, 0.0f);
    }
    else
    {
        const auto regular = getAppFont(0, 12.0f), bold = getAppFont(1, 12.0f);
        juce::AttributedString text;
        text.append("Please press and immediately release the ", regular, juce::Colours::white);
        text.append(buttonText(currentButton.get()), bold, juce::Colours::white);
        text.append(" on your ", regular, juce::Colours::white);
        text.append(isReceiver ? "RX" : "TX", bold, juce::Colours::white);
        text.setJustification(juce::Justification::centredLeft);
        text.setWordWrap(juce::AttributedString::byWord);
        text.draw(g, juce::Rectangle<int>(textX, 43, textWidth, 97).toFloat());
    }

    if (const auto a = arrow())
    {
        const auto centre = a->centre.toFloat();
        const auto area = juce::Rectangle<float>(23.0f, 16.0f).withCentre(centre);
        if (a->kind == Arrow::side && arrowSide)
        {
            // The down arrow fitted upright, then turned so its tip points left.
            const auto upright = juce::Rectangle<float>(16.0f, 23.0f).withCentre(centre);
            const auto fit = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                                 .getTransformToFit(arrowSide->getDrawableBounds(), upright);
            arrowSide->draw(g, 1.0f,
                            fit.followedBy(juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi, centre.x,
                                                                           centre.y)));
        }
        else if (auto* d = (a->kind == Arrow::down ? arrowDown : arrowUp).get())
            d->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
    }
}

void WirelessDiagnosticsComponent::ButtonTestPanel::resized()
{
    const auto row = diagnosticsButtonRow(getLocalBounds(), 0);
    pressing.setBounds(row);
    const int left = juce::jmin(200, row.getWidth());
    notWorkingAsk.setBounds(row.withWidth(left));
    const int right = juce::jmin(200, row.getWidth() - left);
    skip.setBounds(row.getRight() - right, row.getY(), right, row.getHeight());
}
