/*
 * Runs the show page: renaming, import, export, the default show, and the logo with its switch and
 * position. Import and the default show ask through confirm first; choosers and boxes answer
 * later, when the page may be gone, so their callbacks check a SafePointer. All long work shares
 * one overlay: showBusy puts up a text that cannot be closed, showOutcome one that can. A new logo
 * goes from changeLogo through a timer to uploadLogo and ends in endLogoUpload. OnTargetChanged
 * drops the state of one console and connects the page to the next.
 */
#include "ui/lumara/shows/LumaraShowComponent.h"

#include "common/Chain.h"
#include "common/Clock.h"
#include "common/ThreadChecks.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/model/LumaraInfo.h"
#include "lumara/model/LumaraTables.h"
#include "session/Session.h"
#include "ui/common/AppFont.h"
#include "ui/common/FillComponent.h"
#include "ui/common/FolderChooser.h"
#include "ui/common/StyleKeys.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/kit/AlertWindowLookAndFeel.h"
#include "ui/lumara/kit/LMRProgressOverlay.h"
#include "ui/lumara/kit/NameEditor.h"
#include "ui/lumara/shows/LumaraLogo.h"
#include "ui/lumara/shows/LumaraShowExporter.h"
#include "ui/lumara/shows/LumaraShowImporter.h"
#include "ui/lumara/shows/ShowArtwork.h"

namespace {

const juce::Colour showGrey { 0xff949494 };
const char* const defaultShowName = "__DefaultShow__";
// The order must match the values of LogoJustification: entry i has item id i + 1 and is cast to
// the enum value i.
const char* const positionNames[] = { "Top Left", "Top Right", "Bottom Left", "Bottom Right" };

juce::File documents()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

std::unique_ptr<juce::Drawable> penImage()
{
    auto pen = createDrawableFromSvg(show_artwork::pen);
    if (pen != nullptr)
        pen->replaceColour(juce::Colour(0xffb7b7b7), juce::Colour(0xff848484));
    return pen;
}

} // namespace

// juce::Button takes its name as its text too, so "Change" is what paintButton draws.
LumaraShowComponent::ChangeButton::ChangeButton()
    : juce::Button("Change"), icon(createDrawableFromSvg(show_artwork::change))
{
}

LumaraShowComponent::ChangeButton::~ChangeButton() = default;

void LumaraShowComponent::ChangeButton::paintButton(juce::Graphics& g, bool, bool down)
{
    g.setColour(juce::Colour(down ? 0xff434343 : 0xff4a4a4a));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    // The halving is done in whole numbers: at height 40 the icon stands at y 11. It ends at x 43,
    // and the text starts at 50.
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<float>(24.0f, float((getHeight() - 17) / 2), 19.0f, 17.0f),
                         juce::RectanglePlacement::centred, 1.0f);
    g.setColour(showGrey);
    g.setFont(getAppFont(0, 1.0f).withHeight(16.0f));
    g.drawText(getButtonText(), juce::Rectangle<int>(50, -1, std::max(0, getWidth() - 50), getHeight()),
               juce::Justification::centredLeft, true);
}

// LumaraShowButton uses this maker too, so a show name has the same length limit and characters
// wherever it is edited.
std::unique_ptr<juce::TextEditor::LengthAndCharacterRestriction> LumaraShowComponent::makeNameFilter()
{
    return std::make_unique<juce::TextEditor::LengthAndCharacterRestriction>(maxNameLength, nameCharacters);
}

// Keeps references to target and busyText, which must outlive the page; available is only
// connected to, not kept.
LumaraShowComponent::LumaraShowComponent(Session& s, Property_Base<BaseSessionInfo::UID>& t,
                                         Property_Base<bool>& available, Property_Base<juce::String>& busy)
    : session(s),
      target(t),
      busyText(busy),
      nameEditor(std::make_unique<NameEditor>(juce::Justification::centredLeft, 1, getAppFont(0, 1.0f), 21.0f)),
      defaultButton(juce::translate("Load KELM Default Show")),
      verticalRule(std::make_unique<FillComponent>(juce::Colour(0xff6c6c6c), 0, 3.0f)),
      horizontalRule(std::make_unique<FillComponent>(juce::Colour(0xff6c6c6c), 0, 3.0f)),
      logoTitle({}, "Logo Settings"),
      displayLabel({}, "Display"),
      positionLabel({}, "Position"),
      changeButton(std::make_unique<ChangeButton>()),
      overlay(std::make_unique<LMRProgressOverlay>()),
      logo(std::make_unique<LumaraLogo>(s, t)),
      alertLook(std::make_unique<AlertWindowLookAndFeel>(createDrawableFromSvg(show_artwork::showIcon),
                                                         std::pair<int, int> { 43, 41 })),
      nameFilter(makeNameFilter()),
      exporter(std::make_unique<LumaraShowExporter>(s, t)),
      importer(std::make_unique<LumaraShowImporter>(s, t)),
      logoUploadTimer(std::make_unique<ClockTimer>(s.clock(), [this] { uploadLogo(); }))
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    nameEditor->getLabel().setColour(juce::Label::textColourId, showGrey);
    auto& editor = nameEditor->getEditor();
    editor.applyColourToAllText(showGrey);
    editor.setColour(juce::TextEditor::textColourId, showGrey);
    editor.setColour(juce::TextEditor::highlightedTextColourId, showGrey);
    // False leaves the ownership with nameFilter.
    editor.setInputFilter(nameFilter.get(), false);
    // The button makes its own copies of the image, so the temporary may go at the end of this
    // statement.
    pen.setImages(penImage().get());
    pen.setEdgeIndent(0);
    pen.onClick = [this] { nameEditor->editing.set(true); };
    // These buttons report to the page itself, and buttonClicked tells them apart by address.
    for (auto* b : { &importButton, &exportButton, &defaultButton })
    {
        b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff4a4a4a));
        b->setColour(juce::TextButton::textColourOffId, showGrey);
        b->setColour(juce::TextButton::textColourOnId, showGrey);
        b->getProperties().set(StyleKeys::fontSizeKey, 16.0);
        b->addListener(this);
    }
    for (auto* l : { &logoTitle, &displayLabel, &positionLabel })
    {
        l->setColour(juce::Label::textColourId, showGrey);
        l->setJustificationType(juce::Justification::centredLeft);
        l->setBorderSize({});
    }
    logoTitle.setFont(getAppFont(0, 1.0f).withHeight(21.0f));
    displayLabel.setFont(getAppFont(1, 1.0f).withHeight(16.0f));
    positionLabel.setFont(getAppFont(1, 1.0f).withHeight(16.0f));
    changeButton->addListener(this);
    displayToggle.setComponentID("iosStyle");
    displayToggle.setClickingTogglesState(true);
    displayToggle.addListener(this);
    positionBox.setComponentID("LumaraStyle");
    positionBox.getProperties().set(StyleKeys::fontSizeKey, 14.0);
    positionBox.setColour(juce::ComboBox::textColourId, juce::Colours::white);
    // Ids start at 1 because a JUCE combo box uses 0 for no selection.
    for (int i = 0; i < 4; ++i)
        positionBox.addItem(positionNames[i], i + 1);
    positionBox.addListener(this);
    setWantsKeyboardFocus(true);

    // The list type is spelled out because pointers to different component classes have no common
    // type to deduce.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             nameEditor.get(), &pen, &importButton, &exportButton, &defaultButton, verticalRule.get(),
             horizontalRule.get(), &logoTitle, logo.get(), changeButton.get(), &displayLabel, &displayToggle,
             &positionLabel, &positionBox })
        addAndMakeVisible(c);
    // Added after the others, so it lies above them when shown.
    addChildComponent(*overlay);
    setSize(width, height);

    targetConnection = target.changed.connect([this](BaseSessionInfo::UID uid) { OnTargetChanged(uid); });
    // An empty message has nothing to tell and takes the overlay away; any other stays as an
    // outcome for the user to close.
    ownConnections.emplace_back(exporter->exportFinished.connect([this](const juce::String& m) {
        if (m.isEmpty())
            overlay->shown.set(false);
        else
            showOutcome(m);
    }));
    ownConnections.emplace_back(importer->importFinished.connect([this](const juce::String& m) {
        // Shown at the start, so an outcome is never lost with a hidden overlay.
        if (m.isEmpty())
            overlay->shown.set(false);
        else
            showOutcome(m);
    }));
    // The signal carries no name, so the file is read from the model of the console selected now.
    ownConnections.emplace_back(logo->missingFile.connect([this] {
        const auto file = GetLumaraInfo(session, target.get()).logo.logoFile.get();
        showOutcome(juce::translate("Missing logo file " + file + " on uSD card."));
    }));
    ownConnections.emplace_back(available.changed.connect([this](bool a) { OnAvailable(a); }));
    // The underline shows only while renaming.
    ownConnections.emplace_back(nameEditor->editing.changed.connect([this](bool editing) {
        nameEditor->underline->setColour(editing ? showGrey : juce::Colours::transparentBlack);
    }));
    setLookAndFeel(alertLook.get());
}

LumaraShowComponent::~LumaraShowComponent()
{
    targetConnection.disconnect();
    // The empty uid does the shared clean-up: it hides the overlay, stops the upload timer and
    // cuts the model connections, whose slots hold this page.
    OnTargetChanged(BaseSessionInfo::UID());
    // A box may still be open. It is drawn by alertLook and must go before that member does; a box
    // already dismissed has left the pointer null.
    if (alert != nullptr)
        delete alert.getComponent();
    // A JUCE component must not keep a look that is destroyed before it, and alertLook is a member
    // of this page.
    setLookAndFeel(nullptr);
}

// Clears first and connects afterwards, so no slot of the earlier console can act on the page once
// another is selected. The empty uid ends after the clearing.
void LumaraShowComponent::OnTargetChanged(BaseSessionInfo::UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    overlay->shown.set(false);
    // A name here means that an upload is awaited. It is emptied so that reports of the next
    // console's client are not taken for that upload.
    logoUploadName.clear();
    logoUploadTimer->stop();
    modelConnections.clear();
    if (uid == BaseSessionInfo::UID())
        return;
    auto& model = GetLumaraInfo(session, uid);
    chainCopy(model.showName, nameEditor->name, modelConnections);
    // Without dontSendNotification, a value coming from the model would count as a click or a
    // choice and be written back to it.
    modelConnections.emplace_back(model.logo.logoEnable.changed.connect(
        [this](bool on) { displayToggle.setToggleState(on, juce::dontSendNotification); }));
    modelConnections.emplace_back(model.logo.logoPosition.changed.connect([this](LumaraEnums::LogoJustification p) {
        // Enum value 2 selects id 3, which is "Bottom Left".
        positionBox.setSelectedId(int(p) + 1, juce::dontSendNotification);
    }));
    modelConnections.emplace_back(busyText.changed.connect([this](const juce::String& text) { OnBusyText(text); }));
    // The Change button follows showFlag alone; recording and live streaming do not enter here,
    // and OnAvailable leaves this button as it is.
    const auto changeRule = [this](bool valid) {
        changeButton->setEnabled(valid);
        changeButton->setAlpha(valid ? 1.0f : 0.5f);
    };
    modelConnections.emplace_back(model.showFlag.changed.connect(changeRule));
    // The connections above bring only later changes, so the present values are put into the
    // controls once by hand.
    displayToggle.setToggleState(model.logo.logoEnable.get(), juce::dontSendNotification);
    positionBox.setSelectedId(int(model.logo.logoPosition.get()) + 1, juce::dontSendNotification);
    OnBusyText(busyText.get());
    changeRule(model.showFlag.get());

    // The logo upload ends with its own task, not with an empty queue: the
    // running upload is no longer queued.
    auto& client = session.GetLumaraSFTPClient(uid);
    // Other uploads may pass through the same client, so the local path has to match the chosen
    // picture as well.
    modelConnections.emplace_back(client.taskDone.connect([this](const LumaraSFTPClient::Task& task) {
        if (logoUploadName.isNotEmpty() && task.type == LumaraSFTPClient::uploadTask
            && task.localPath == logoUploadPath)
            endLogoUpload(true);
    }));
    modelConnections.emplace_back(client.taskFailed.connect([this](const LumaraSFTPClient::Task&) {
        if (logoUploadName.isNotEmpty())
            endLogoUpload(false);
    }));
}

// Writes to the console the upload was started for. On success the new name makes the logo
// component fetch the picture, if it shows that console; on failure the name stays empty.
void LumaraShowComponent::endLogoUpload(bool succeeded)
{
    GetLumaraInfo(session, logoUploadConsole).logo.logoFile.set(succeeded ? logoUploadName : juce::String());
    // Cleared only after the name has gone to the model, since the line above still reads it.
    logoUploadName.clear();
    overlay->shown.set(false);
}

void LumaraShowComponent::OnBusyText(const juce::String& text)
{
    // An outcome stays until it is closed.
    if (overlay->shown.get() && overlay->closable.get())
        return;
    // showBusy always shows the overlay, so the next line must follow it: an empty text resets the
    // overlay and then hides it.
    showBusy(text);
    overlay->shown.set(text.isNotEmpty());
}

void LumaraShowComponent::showBusy(const juce::String& text)
{
    overlay->title.set(text);
    overlay->closable.set(false);
    overlay->progress.set(-1.0f);
    overlay->shown.set(true);
}

// Setting closable is what makes OnBusyText leave this text standing; the next showBusy takes it
// back.
void LumaraShowComponent::showOutcome(const juce::String& text)
{
    overlay->title.set(text);
    overlay->closable.set(true);
    overlay->shown.set(true);
}

// Ends a rename whichever way availability changes. The logo controls are not touched here.
void LumaraShowComponent::OnAvailable(bool available)
{
    nameEditor->editing.set(false);
    nameEditor->setAlpha(available ? 1.0f : 0.5f);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &pen, &importButton, &exportButton, &defaultButton })
        c->setEnabled(available);
}

// Read from the model at the moment of use, because recording can begin while a confirm box or a
// chooser is still open.
bool LumaraShowComponent::recordingOrLive()
{
    auto& model = GetLumaraInfo(session, target.get());
    return model.record.get() || model.live.get();
}

void LumaraShowComponent::confirm(const juce::String& message, std::function<void()> action)
{
    // Drawn by the page's alert look; no associated component, to which the
    // window would keep a plain pointer past the page's life.
    if (alert != nullptr)
        delete alert.getComponent();
    auto* window = alertLook->createAlertWindow({}, message, "Cancel", "Continue", {}, juce::MessageBoxIconType::NoIcon,
                                                2, nullptr);
    addAndMakeVisible(window);
    // The window is a child of the page by now, so the centre is given in the page's own
    // coordinates.
    window->setCentrePosition(getLocalBounds().getCentre());
    alert = window;
    juce::Component::SafePointer<LumaraShowComponent> alive(this);
    // enterModalState returns at once and the answer comes later. Only result 1 runs the action,
    // and only while the page lives. The last argument lets the window delete itself when
    // dismissed, which also empties alert.
    window->enterModalState(true, juce::ModalCallbackFunction::create([alive, action](int result) {
                                if (alive != nullptr && result == 1)
                                    action();
                            }),
                            true);
}

void LumaraShowComponent::buttonClicked(juce::Button* b)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::Component::SafePointer<LumaraShowComponent> alive(this);
    // Two steps come before an import: the confirm box, then the folder chooser. Each captures the
    // SafePointer rather than the page.
    if (b == &importButton)
        confirm("Importing a show will erase and replace all current media on the microSD card.", [alive] {
            folderChooser().chooseFolder(juce::translate("Please select the directory to import from"), documents(),
                                         [alive](const juce::File& folder) {
                                             // An empty File is taken as no choice, and nothing
                                             // starts.
                                             if (alive != nullptr && folder != juce::File())
                                                 alive->startImport(folder);
                                         });
        });
    else if (b == &exportButton)
        folderChooser().chooseFolder(juce::translate("EXPORT_DIRECTORY_CHOOSER"), documents(),
                                     [alive](const juce::File& folder) {
                                         if (alive != nullptr && folder != juce::File())
                                             alive->startExport(folder);
                                     });
    else if (b == &defaultButton)
        confirm("This will replace current settings.       \nLoad KELM default show?       ", [this] {
            if (!recordingOrLive())
                GetLumaraInfo(session, target.get()).loadShow(defaultShowName);
        });
    else if (b == changeButton.get())
    {
        juce::String patterns;
        // Builds one list with a semicolon after each pattern: an extension ".png" adds "*.png;".
        for (const auto& e : GetImageExtensions())
            patterns << "*" << e << ";";
        folderChooser().chooseFile(juce::translate("Please select a file"), documents(), patterns,
                                   [alive](const juce::File& file) {
                                       if (alive != nullptr && file != juce::File())
                                           alive->changeLogo(file);
                                   });
    }
    else if (b == &displayToggle)
    {
        // The model is the one that is inverted; its change signal then sets the toggle to the
        // same value without a new click.
        auto& enable = GetLumaraInfo(session, target.get()).logo.logoEnable;
        enable.set(!enable.get());
    }
}

void LumaraShowComponent::comboBoxChanged(juce::ComboBox* box)
{
    const int id = box->getSelectedId();
    // Id 0, no selection, is ignored. Ids 1 to 4 become enum values 0 to 3, so the cast stays
    // within the four named positions.
    if (id >= 1 && id <= 4)
        GetLumaraInfo(session, target.get()).logo.logoPosition.set(LumaraEnums::LogoJustification(id - 1));
}

void LumaraShowComponent::startImport(const juce::File& folder)
{
    // Tested before showBusy, so a refused import does not put up a busy text that no
    // importFinished would take down.
    if (recordingOrLive() || importer->running())
        return;
    showBusy(juce::translate("Importing " + folder.getFileName()));
    importer->Start(folder);
}

void LumaraShowComponent::startExport(const juce::File& folder)
{
    // Busy first: an export with nothing to fetch reports before Start returns.
    showBusy(juce::translate("Exporting " + GetLumaraInfo(session, target.get()).showName.get()));
    // An empty answer must leave the overlay alone, as exportFinished may already have hidden it
    // or put an outcome there. A refusal replaces the busy text.
    const auto refusal = exporter->Start(folder);
    if (refusal.isNotEmpty())
        showOutcome(refusal);
}

void LumaraShowComponent::changeLogo(const juce::File& file)
{
    // The console chosen now gets the picture, whatever is selected later.
    logoUploadConsole = target.get();
    logoUploadPath = file.getFullPathName();
    // Emptied at once, so the old logo leaves the page and even a picture of the same name is a
    // change of value when endLogoUpload sets it.
    GetLumaraInfo(session, logoUploadConsole).logo.logoFile.set({});
    // Nothing is sent yet; the timer calls uploadLogo after the delay.
    logoUploadTimer->start(logoUploadDelayMs);
}

void LumaraShowComponent::uploadLogo()
{
    // Stopped first, so one choice leads to one upload.
    logoUploadTimer->stop();
    if (logoUploadConsole != target.get())
        return;
    const auto refusal = session.GetLumaraSFTPClient(logoUploadConsole).QueueFolderReplace(logoUploadPath);
    if (refusal.isNotEmpty())
    {
        // logoUploadName is still empty here, so the task slots ignore whatever else the client
        // reports.
        showOutcome(refusal);
        return;
    }
    // Set only once the upload is accepted, which makes the task slots watch for it. It holds the
    // bare file name, "a.png" for a path ending in "/a.png", because the model names a logo
    // without its folder.
    logoUploadName = juce::File(logoUploadPath).getFileName();
    showBusy(juce::translate("Uploading " + logoUploadName));
}

void LumaraShowComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff303030));
    g.setColour(showGrey);
    g.setFont(getAppFont(0, 1.0f).withHeight(15.0f));
    // The y value is the baseline of the first line. The last button of the left column ends at
    // 208 in resized, so 237 leaves room below it; the two must be moved together.
    g.drawMultiLineText("Shows can be exported to a folder that contains all settings and media", 40, 237, 295,
                        juce::Justification::left);
    g.setFont(getAppFont(0, 1.0f).withHeight(14.0f));
    g.drawMultiLineText("Recommended size 150 x 150 pixels", 580, 217, 145, juce::Justification::left);
}

void LumaraShowComponent::resized()
{
    // Covers the whole page, so the controls beneath cannot be clicked while it is shown.
    overlay->setBounds(getLocalBounds());
    // Fixed, unlike the column computed below. That column starts at x 408 for a width of 750, so
    // a change of the width or the margins has to be carried over here.
    logo->setBounds(408, 50, 142, 142);
    // Each removeFrom call cuts a strip off the rectangle that remains, so the order of these
    // calls is the layout.
    auto area = getLocalBounds().withTrimmedTop(11).withTrimmedBottom(17);
    auto left = area.removeFromLeft(getWidth() / 2 - 2);
    auto right = area;
    left = left.reduced(42, 0);
    {
        auto row = left.removeFromTop(34);
        // The pen's cell and a gap of 10 are taken from the right; the name gets the rest.
        auto cell = row.removeFromRight(21);
        row.removeFromRight(10);
        pen.setBounds(cell.withSizeKeepingCentre(21, 21));
        nameEditor->setBounds(row);
    }
    for (auto* b : { &importButton, &exportButton, &defaultButton })
    {
        // The buttons start at y 61, 114 and 167: 11 + 34 + 16 for the first, then 41 + 12 for
        // each step.
        left.removeFromTop(b == &importButton ? 16 : 12);
        b->setBounds(left.removeFromTop(41));
    }
    verticalRule->setBounds(right.removeFromLeft(2).reduced(0, 3));
    right.removeFromLeft(33);
    right.removeFromRight(27);
    logoTitle.setBounds(right.removeFromTop(34));
    right.removeFromTop(5);
    auto logoColumn = right.removeFromLeft(142);
    // The column begins at y 50, so the button stands at 204, 12 pixels below the logo, which ends
    // at 192.
    changeButton->setBounds(logoColumn.getX(), logoColumn.getY() + 154, 142, 40);
    right.removeFromLeft(25);
    {
        auto row = right.removeFromTop(26);
        // The switch ends 25 pixels before the row does, and the label stops where the switch
        // begins.
        displayToggle.setBounds(row.getRight() - 25 - 48, row.getY(), 48, 26);
        displayLabel.setBounds(row.withRight(row.getRight() - 25 - 48));
    }
    right.removeFromTop(22);
    horizontalRule->setBounds(right.removeFromTop(2));
    right.removeFromTop(16);
    positionLabel.setBounds(right.removeFromTop(26));
    right.removeFromTop(7);
    positionBox.setBounds(right.removeFromTop(29));
}
