/*
 * Turns the results map into numbered units, shown as rows here or written out as text. Rows and
 * text both take their order from orderedDiagnosticsResults, so a unit carries the same number in
 * each. The rows are a snapshot: they are built when shown turns true and dropped whenever it
 * changes, so a later change to results appears only at the next showing. The two buttons just set
 * the mode.
 */
#include "ui/mics/diagnostics/ReportPanel.h"

#include "common/ThreadChecks.h"
#include "ui/common/AppFont.h"
#include "ui/common/SvgDrawable.h"
#include "ui/mics/diagnostics/DiagnosticsPictures.h"

#include <algorithm>

std::vector<WirelessDiagnosticsComponent::Info>
orderedDiagnosticsResults(const std::map<int, WirelessDiagnosticsComponent::Info>& results)
{
    std::vector<WirelessDiagnosticsComponent::Info> ordered;
    ordered.reserve(results.size());
    for (const auto& [id, info] : results)
        ordered.push_back(info);
    // The map yields its entries by ascending id, and a stable sort keeps that order for equal
    // start times: units 3 and 7, both started at 1000, stay 3, 7.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.startTime < b.startTime; });
    return ordered;
}

juce::String diagnosticsReportText(const std::map<int, WirelessDiagnosticsComponent::Info>& results)
{
    juce::StringArray lines;
    int number = 0;
    for (const auto& info : orderedDiagnosticsResults(results))
    {
        // Counted before units without failures are skipped, so the text agrees with the rows: if
        // the first and third of three units failed, the lines name Device 1 and Device 3.
        ++number;
        if (!info.hasFailures())
            continue;
        juce::String line = "-Device " + juce::String(number) + " (" + info.name + "):";
        for (const auto* step : { &info.firmwareIntegrity, &info.memoryAndSettings, &info.buttons })
            if (*step && !(*step)->isEmpty())
                line << " " << (*step)->joinIntoString(" ");
        lines.add(line);
    }
    return lines.joinIntoString("\n");
}

// No value means the check has not run; an empty list means it ran and had nothing to report. The
// two must stay distinct, or an untested unit would show as passed.
juce::uint32 Item::colourOf(const std::optional<juce::StringArray>& result)
{
    if (!result)
        return notRunColour;
    return result->isEmpty() ? passedColour : failedColour;
}

Item::Item(int number, const WirelessDiagnosticsComponent::Info& info)
    : text("Device " + juce::String(number) + " (" + info.name + ")"),
      firmwareSymbol(createDrawableFromSvg(diagnostics_pictures::chip())),
      settingsSymbol(createDrawableFromSvg(diagnostics_pictures::gear())),
      buttonSymbol(createDrawableFromSvg(diagnostics_pictures::finger()))
{
    // Clicks and drags pass through the row to the components behind it, which lets a drag that
    // starts on a row scroll the list.
    setInterceptsMouseClicks(false, false);
    const struct
    {
        juce::Drawable* symbol;
        juce::uint32 base;
        const std::optional<juce::StringArray>& result;
    } symbols[] = {
        { firmwareSymbol.get(), diagnostics_pictures::chipBase, info.firmwareIntegrity },
        { settingsSymbol.get(), diagnostics_pictures::gearBase, info.memoryAndSettings },
        { buttonSymbol.get(), diagnostics_pictures::fingerBase, info.buttons },
    };
    // The colour is fixed here, once: only the parts of a symbol drawn in its base colour are
    // replaced, and a new result needs a new Item.
    for (const auto& s : symbols)
        if (s.symbol != nullptr)
            s.symbol->replaceColour(juce::Colour(s.base), juce::Colour(colourOf(s.result)));
}

Item::~Item() = default;

void Item::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.setFont(getAppFont(0, 12.0f));
    g.drawText(text, labelBox().withHeight(getHeight()), juce::Justification::centredLeft, true);
    // Replaces the y of the fixed boxes so that the symbols stay centred at the row's real height;
    // 32 gives (32 - 21) / 2 = 5.
    const int y = (getHeight() - 21) / 2;
    const std::pair<juce::Drawable*, juce::Rectangle<int>> boxes[] = {
        { firmwareSymbol.get(), chipBox().withY(y) },
        { settingsSymbol.get(), gearBox().withY(y) },
        { buttonSymbol.get(), fingerBox().withY(y) },
    };
    for (const auto& [symbol, box] : boxes)
        if (symbol != nullptr)
            symbol->drawWithin(g, box.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

WirelessDiagnosticsComponent::ReportPanel::ReportPanel(Property_Base<std::recursive_mutex, ModeType>& mode,
                                                       std::map<int, Info>& r)
    : results(r)
{
    for (auto* b : { &connectAnother, &finished })
    {
        styleDiagnosticsButton(*b);
        addAndMakeVisible(*b);
    }
    connectAnother.onClick = [&mode] { mode.set(WaitForDevice); };
    finished.onClick = [&mode] { mode.set(Done); };
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour(juce::ScrollBar::trackColourId, juce::Colour(0xff272727));
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xffd4d4d4));
    viewport.setScrollBarThickness(5);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    // The false leaves ownership with this panel: rowContainer is a member, and the viewport must
    // not delete it.
    viewport.setViewedComponent(&rowContainer, false);
    addAndMakeVisible(viewport);
    shownLink = shown.changed.connect([this](bool v) { OnShownChanged(v); });
}

WirelessDiagnosticsComponent::ReportPanel::~ReportPanel()
{
    shownLink.disconnect();
    rows.clear();
    // Members are destroyed in reverse order, rowContainer before the viewport, so the viewport
    // lets go of it first.
    viewport.setViewedComponent(nullptr, false);
}

void WirelessDiagnosticsComponent::ReportPanel::OnShownChanged(bool isShown)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A JUCE component leaves its parent when destroyed, so this empties rowContainer as well.
    rows.clear();
    if (!isShown)
        return;
    int number = 0;
    for (const auto& info : orderedDiagnosticsResults(results))
    {
        rows.push_back(std::make_unique<Item>(++number, info));
        rowContainer.addAndMakeVisible(*rows.back());
    }
    // New rows do not change the panel's size, so nothing else would lay them out.
    resized();
}

void WirelessDiagnosticsComponent::ReportPanel::paint(juce::Graphics& g)
{
    const auto backing = viewport.getBounds().expanded(5);
    g.setColour(juce::Colour(backingColour));
    g.fillRoundedRectangle(
        backing.withSize(juce::jmax(0, backing.getWidth()), juce::jmax(0, backing.getHeight())).toFloat(), 4.0f);
}

void WirelessDiagnosticsComponent::ReportPanel::resized()
{
    int i = 0;
    for (const auto& row : rows)
        row->setBounds(0, Item::height * i++, Item::width, Item::height);
    // Two rows make 64 and fit the list's 85; three make 96, and the list scrolls. A row's 391 is
    // the list's 396 less the 5 of the scroll bar.
    rowContainer.setBounds(0, 0, Item::width, Item::height * int(rows.size()));

    constexpr int listWidth = 396, listHeight = 85;
    const int w = getWidth();
    // Centres the list between side margins of 18: a panel 500 wide puts it at 18 + (500 - 36 -
    // 396) / 2 = 52.
    viewport.setBounds(18 + (w - 36 - listWidth) / 2, 14, listWidth, listHeight);
    finished.setBounds(diagnosticsButtonRow(getLocalBounds(), 0));
    connectAnother.setBounds(diagnosticsButtonRow(getLocalBounds(), 1));
}
