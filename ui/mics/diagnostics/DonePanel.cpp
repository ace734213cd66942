#include "ui/mics/diagnostics/DonePanel.h"

#include "common/ThreadChecks.h"
#include "platform/desktop/DocumentOpener.h"
#include "ui/common/AppFont.h"
#include "ui/common/DocumentOpening.h"
#include "ui/mics/diagnostics/ReportPanel.h"
#include "update/manifest/Manifest.h"

WirelessDiagnosticsComponent::DonePanel::DonePanel(std::map<int, Info>& r, sigslot::signal_st<>& exitRequested,
                                                   Property_Base<juce::String>& host)
    : results(r), supportHost(host)
{
    for (auto* b : { &contactSupport, &close })
    {
        styleDiagnosticsButton(*b);
        addAndMakeVisible(*b);
    }
    contactSupport.onClick = [this] { OpenSupportPage(); };
    close.onClick = [&exitRequested] { exitRequested(); };
    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
}

WirelessDiagnosticsComponent::DonePanel::~DonePanel()
{
    shownLink.disconnect();
}

void WirelessDiagnosticsComponent::DonePanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    reportEditor.reset();
    if (!isShown)
        return;
    const auto text = diagnosticsReportText(results);
    issuesFound = text.isNotEmpty();
    if (issuesFound)
        ShowReport(text);
    repaint();
}

void WirelessDiagnosticsComponent::DonePanel::ShowReport(const juce::String& text)
{
    reportEditor = std::make_unique<juce::TextEditor>();
    auto& editor = *reportEditor;
    editor.setReadOnly(true);
    editor.setMultiLine(true, true);
    editor.setFont(getAppFont(0, 12.0f));
    editor.setJustification(juce::Justification::topLeft);
    for (const int id : { int(juce::TextEditor::backgroundColourId), int(juce::TextEditor::highlightColourId),
                          int(juce::TextEditor::outlineColourId), int(juce::TextEditor::focusedOutlineColourId),
                          int(juce::TextEditor::shadowColourId), int(juce::CaretComponent::caretColourId) })
        editor.setColour(id, juce::Colours::transparentBlack);
    // Neither pointer nor keys select or copy the report.
    editor.setInterceptsMouseClicks(false, false);
    editor.setWantsKeyboardFocus(false);
    editor.setMouseCursor(juce::MouseCursor::NormalCursor);
    editor.setText(text, true);
    addAndMakeVisible(editor);
    resized();
}

void WirelessDiagnosticsComponent::DonePanel::mouseWheelMove(const juce::MouseEvent& e,
                                                             const juce::MouseWheelDetails& wheel)
{
    if (reportEditor != nullptr && reportEditor->getBounds().contains(e.getPosition()))
        reportEditor->mouseWheelMove(e.getEventRelativeTo(reportEditor.get()), wheel);
    else
        juce::Component::mouseWheelMove(e, wheel);
}

void WirelessDiagnosticsComponent::DonePanel::OpenSupportPage()
{
    // The host is a setting: only a plain host[:port] makes an address.
    const auto host = supportHost.get();
    auto* opener = documentOpener();
    if (opener == nullptr || !isUsableUpdateHost(host))
        return;
    opener->open(("https://" + host + supportPath).toStdString());
}

void WirelessDiagnosticsComponent::DonePanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(1, 12.0f));
    g.drawText(issuesFound ? issuesTitle : noIssuesTitle, 0, 11, w, 20, juce::Justification::centred, true);
    g.setFont(getAppFont(0, 12.0f));
    if (issuesFound)
    {
        g.drawMultiLineText(adviceText, 18, 138, juce::jmax(0, w - 36), juce::Justification::centred, 0.0f);
        return;
    }
    const auto circle = tickCircle().toFloat();
    g.setColour(juce::Colour(tickCircleColour));
    g.fillEllipse(circle);
    auto tick = getLookAndFeel().getTickShape(0.75f);
    const juce::Rectangle<float> tickBox(circle.getX() + 17.0f, circle.getY() + 20.0f, 38.0f, 32.0f);
    tick.applyTransform(tick.getTransformToScaleToFit(tickBox, false));
    g.setColour(juce::Colour(backgroundColour));
    g.fillPath(tick);
    g.setColour(juce::Colours::white);
    g.drawText(contactText, 0, 131, w, 20, juce::Justification::centred, true);
}

void WirelessDiagnosticsComponent::DonePanel::resized()
{
    const int w = getWidth();
    if (reportEditor != nullptr)
        reportEditor->setBounds(18, 36, juce::jmax(0, w - 36), 68);
    const auto row = diagnosticsButtonRow(getLocalBounds(), 0);
    const int left = juce::jmax(0, (w - 45) / 2);
    contactSupport.setBounds(row.withWidth(left));
    close.setBounds(row.withLeft(juce::jmin(row.getRight(), row.getX() + left + 9)));
}
