/*
 * Turns the notices built into the program into text and shows them in a two-section viewer. On
 * the first opening the popup reads both texts and hands them to its content, which keeps them as
 * strings. Each opening then makes the text boxes from those strings, and each closing destroys
 * them, while the titles and the button stay. The order matters: texts must be set before the
 * boxes are opened, because a box takes its text when it is made.
 */
#include "app/popups/LicencesTreeDevicePop.h"

#include "app/popups/PopupLooks.h"
#include "app/popups/ResetTreeDevicePop.h"
#include "common/ThreadChecks.h"
#include "ui/common/UIColours.h"

// The arrays are declared without a bound, so each needs its size alongside.
extern const unsigned char consoleNoticesStudio[];
extern const std::size_t consoleNoticesStudioSize;
extern const unsigned char consoleNoticesCompact[];
extern const std::size_t consoleNoticesCompactSize;

namespace {

struct Notices
{
    const unsigned char* text;
    // A reference, so the size is read when a text is requested and not copied while static
    // objects are still being initialised.
    const std::size_t& size;
    const char* sourceLocation;
};

const Notices noticesTable[] = {
    { consoleNoticesStudio, consoleNoticesStudioSize, "https://opensource.kelm.example/mixara-studio" },
    { consoleNoticesCompact, consoleNoticesCompactSize, "https://opensource.kelm.example/mixara-compact" },
};

} // namespace

juce::String noticesClosingSection(const juce::String& sourceLocation)
{
    // The rule of 25 signs matches the 25 characters of the heading above it.
    return "\n\nSOURCE CODE MODIFICATIONS\n" + juce::String::repeatedString("=", 25)
           + "\n\nCertain components included in this product have been modified from theiroriginal versions. In "
             "compliance with the respective open source licenses,the source code for these modifications is made "
             "available.\n\nYou can access the modified source code at the following location: "
           + sourceLocation;
}

juce::String consoleNoticesText(int n)
{
    // Sections count from 1 and the table from 0: n = 1 reads entry 0, n = 2 entry 1, while 0 and
    // 3 return an empty string.
    if (n < 1 || n > int(std::size(noticesTable)))
        return {};
    const auto& notices = noticesTable[size_t(n - 1)];
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(notices.text), int(notices.size));
    // An empty notices text stays empty, so the closing section never appears by itself.
    if (text.isEmpty())
        return {};
    return text + noticesClosingSection(notices.sourceLocation);
}

LicencesTreeDeviceComp::LicencesTreeDeviceComp(sigslot::signal<bool>& show)
    : doneButton(juce::translate("Done"), GetUIColour(133), GetUIColour(64))
{
    setOpaque(false);
    // Both titles start hidden; ShowSection makes the chosen one visible.
    for (auto& title : titles)
    {
        title.setText(juce::translate("Licence Information"), juce::dontSendNotification);
        title.setFont(getAppFont(1, 20.0f));
        title.setJustificationType(juce::Justification::centred);
        title.setColour(juce::Label::textColourId, GetUIColour(64));
        title.setInterceptsMouseClicks(false, false);
        title.setAccessible(false);
        addChildComponent(title);
    }
    // Keeps a reference to the popup's show signal, which must therefore outlive this component.
    doneButton.onClick = [&show] { show(false); };
    addAndMakeVisible(doneButton);
}

LicencesTreeDeviceComp::~LicencesTreeDeviceComp() = default;

void LicencesTreeDeviceComp::SetTexts(const juce::String& first, const juce::String& second)
{
    // Only stores the strings. Boxes that are already open keep their old text.
    texts = { first, second };
}

void LicencesTreeDeviceComp::OpenBoxes()
{
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        // A box that still exists is kept, so opening twice in a row neither duplicates it nor
        // loses its scroll position.
        if (boxes[i] != nullptr)
            continue;
        auto box = std::make_unique<juce::TextEditor>();
        box->setMultiLine(true, true);
        box->setReadOnly(true);
        box->setScrollbarsShown(true);
        box->setJustification(juce::Justification::topLeft);
        box->setFont(getAppFont(0, 10.0f));
        box->setColour(juce::TextEditor::backgroundColourId, GetUIColour(2));
        box->setColour(juce::TextEditor::outlineColourId, GetUIColour(2));
        box->setColour(juce::TextEditor::focusedOutlineColourId, GetUIColour(2));
        box->setColour(juce::TextEditor::textColourId, GetUIColour(64));
        box->setText(texts[i], false);
        addChildComponent(*box);
        boxes[i] = std::move(box);
    }
    // New boxes are hidden and have no bounds. This applies the remembered section to them, and
    // resized() places them, having skipped them while they were null.
    ShowSection(section);
    resized();
}

void LicencesTreeDeviceComp::CloseBoxes()
{
    // Destroying a box also removes it from this component's children.
    for (auto& box : boxes)
        box.reset();
}

void LicencesTreeDeviceComp::ShowSection(int n)
{
    // The choice is remembered even while the boxes are closed. Any number other than 1 or 2 hides
    // both sections.
    section = n;
    for (size_t i = 0; i < titles.size(); ++i)
    {
        const bool shown = int(i) + 1 == n;
        titles[i].setVisible(shown);
        if (boxes[i] != nullptr)
            boxes[i]->setVisible(shown);
    }
}

void LicencesTreeDeviceComp::paint(juce::Graphics& g)
{
    paintConsoleDialogFace(g, getLocalBounds().toFloat(), cornerSize);
}

void LicencesTreeDeviceComp::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 800 by 700, m is 266 and c is 267, so the button starts at x 326, y 633 and is 158 wide.
    // At a width of 150, c is 50 and the outer limit keeps the button's width at 0 rather than
    // -10.
    const int m = int(w * 0.333), c = std::min(w - m, int((w - m) * 0.5));
    doneButton.setBounds(m + std::min(c, 60), h - 30 - 37, std::max(0, std::min(c - 60, 158)), 37);
    titles[0].setBounds(0, 30, w, 30);
    titles[1].setBounds(0, 60, w, 30);
    // Both boxes end where the button begins: at height 700, 60 + 573 and 90 + 543 both give 633.
    if (boxes[0] != nullptr)
        boxes[0]->setBounds(0, 60, w, h - 127);
    if (boxes[1] != nullptr)
        boxes[1]->setBounds(0, 90, w, h - 157);
}

LicencesTreeDevicePop::LicencesTreeDevicePop(Property_Base<bool>& interactionEnabled)
    : RequestedPopup({}, &interactionEnabled, PopupLooks::notices)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    content = std::make_unique<LicencesTreeDeviceComp>(show);
    setContent(content.get());
    // After the window's own handler: the boxes are made once it shows.
    showConnection = show.connect([this](bool b) { OnShow(b); });
}

LicencesTreeDevicePop::~LicencesTreeDevicePop()
{
    // The content is destroyed before the base class, so the base must drop its pointer first.
    setContent(nullptr);
}

void LicencesTreeDevicePop::OnShow(bool shown)
{
    if (!shown)
    {
        content->CloseBoxes();
        return;
    }
    // The flag keeps later openings from reading the texts again; the content still has them from
    // the first time.
    if (!noticesLoaded)
    {
        ++reads;
        content->SetTexts(consoleNoticesText(1), consoleNoticesText(2));
        noticesLoaded = true;
    }
    content->OpenBoxes();
}
