#include "ui/common/FolderChooser.h"

#include "common/ThreadChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace {

// The platform's dialogs (zenity, kdialog) through JUCE's FileChooser.
class PlatformFolderChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String& title, const juce::File& start,
                      std::function<void(const juce::File&)> answer) override
    {
        ask(title, start, {}, juce::FileBrowserComponent::canSelectDirectories, std::move(answer));
    }

    void chooseFile(const juce::String& title, const juce::File& start, const juce::String& patterns,
                    std::function<void(const juce::File&)> answer) override
    {
        ask(title, start, patterns, juce::FileBrowserComponent::canSelectFiles, std::move(answer));
    }

    void chooseFiles(const juce::String& title, const juce::File& start, const juce::String& patterns,
                     std::function<void(const juce::Array<juce::File>&)> answer) override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (open != nullptr)
            return;
        open = std::make_unique<juce::FileChooser>(title, start, patterns, true);
        open->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::canSelectMultipleItems,
                          [this, answer = std::move(answer)](const juce::FileChooser& chooser) {
                              const auto chosen = chooser.getResults();
                              juce::MessageManager::callAsync([this] { open.reset(); });
                              if (answer)
                                  answer(chosen);
                          });
    }

private:
    void ask(const juce::String& title, const juce::File& start, const juce::String& patterns, int what,
             std::function<void(const juce::File&)> answer)
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (open != nullptr)
            return;
        open = std::make_unique<juce::FileChooser>(title, start, patterns, true);
        open->launchAsync(juce::FileBrowserComponent::openMode | what,
                          [this, answer = std::move(answer)](const juce::FileChooser& chooser) {
                              const auto chosen = chooser.getResult();
                              // The dialog goes once it has answered, not inside its own callback.
                              juce::MessageManager::callAsync([this] { open.reset(); });
                              if (answer)
                                  answer(chosen);
                          });
    }

    std::unique_ptr<juce::FileChooser> open;
};

// Made before the window, which holds the browser by reference and must go first.
struct BrowserParts
{
    BrowserParts(int flags, const juce::File& start, const juce::String& patterns)
        : filter((flags & juce::FileBrowserComponent::canSelectFiles) != 0
                     ? (patterns.trim().isEmpty() ? juce::String("*") : patterns)
                     : juce::String(),
                 (flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {}),
          browser(flags, start, &filter, nullptr)
    {
    }

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
};

// JUCE's file browser in a window of the program's own, for a desktop
// without a platform dialog. JUCE's FileChooser shows the same browser and
// box there, but the browser makes its file field read-only whenever several
// files may be chosen, so a typed path went nowhere, and the box asks it for
// one file only; FileChooser also keeps the box inside itself while the modal
// manager deletes it, which frees it twice when the program ends with the box
// open. Here the field takes a typed path in every case and the window is the
// modal manager's to delete.
//
// It is worked by keys as any chooser of the desktop: the field has the
// focus from the start, and one Return answers what it names. The browser's
// own Return entered a folder without answering (in a folder chooser every
// later Return too), took two for a whole path to a file, and in a chooser
// of files left an entered folder's name in the field for the next name to
// be appended to.
class ChooserWindow final : private BrowserParts, public juce::FileChooserDialogBox
{
public:
    ChooserWindow(const juce::String& title, const juce::File& start, const juce::String& patterns, int what)
        : BrowserParts(juce::FileBrowserComponent::openMode | what, start, patterns),
          juce::FileChooserDialogBox(title, {}, browser, false,
                                     browser.findColour(juce::AlertWindow::backgroundColourId)),
          several((what & juce::FileBrowserComponent::canSelectMultipleItems) != 0)
    {
        for (auto* c : browser.getChildren())
        {
            if (auto* editor = dynamic_cast<juce::TextEditor*>(c))
                field = editor;
            if (auto* files = dynamic_cast<juce::DirectoryContentsDisplayComponent*>(c))
                list = files;
        }
        for (auto* c : getContentComponent()->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(c);
                b != nullptr && b->getButtonText() == browser.getActionVerb())
                openButton = b;
        if (field != nullptr)
        {
            if (several)
                field->setReadOnly(false);
            field->onReturnKey = [this] { returnPressed(); };
        }
        selectionChanged();
    }

    // What Open answers with: the file or folder the field names (a
    // browser's single answer). For several files, those picked in the list
    // while the field shows their names as the list wrote them, else the
    // one file the field names.
    juce::Array<juce::File> chosen() const
    {
        juce::Array<juce::File> files;
        if (!several)
        {
            if (browser.currentFileIsValid())
                files.add(browser.getSelectedFile(0));
            return files;
        }
        const auto text = field != nullptr ? field->getText() : juce::String();
        juce::StringArray names;
        for (int i = 0; list != nullptr && i < list->getNumSelectedFiles(); ++i)
            if (const auto f = list->getSelectedFile(i); f.existsAsFile() && filter.isFileSuitable(f))
            {
                files.add(f);
                names.add(f.getRelativePathFrom(browser.getRoot()));
            }
        if (!files.isEmpty() && text == names.joinIntoString(", "))
            return files;
        files.clear();
        if (const auto typed = text.trim(); typed.isNotEmpty())
            if (const auto f = browser.getRoot().getChildFile(typed); f.existsAsFile())
                files.add(f);
        return files;
    }

private:
    // In the dialog box's place, which asks the browser for one file only.
    void selectionChanged() override
    {
        if (openButton != nullptr)
            openButton->setEnabled(!chosen().isEmpty());
    }

    // In the browser's place: what the field names answers at once; a folder
    // it names in a chooser of files is entered, the field emptied for the
    // next name.
    void returnPressed()
    {
        if (!chosen().isEmpty())
        {
            exitModalState(1);
            return;
        }
        const auto typed = field->getText().trim();
        if (const auto folder = browser.getRoot().getChildFile(typed); typed.isNotEmpty() && folder.isDirectory())
        {
            browser.setRoot(folder);
            field->clear();
        }
    }

    // Keys typed as soon as the window shows go to its field: the window
    // itself takes the focus when the window manager hands it over.
    void focusGained(FocusChangeType) override
    {
        if (field != nullptr && field->isShowing())
            field->grabKeyboardFocus();
    }

    const bool several;
    juce::TextEditor* field = nullptr;
    juce::DirectoryContentsDisplayComponent* list = nullptr;
    juce::Button* openButton = nullptr;
};

class WindowFolderChooser final : public FolderChooser
{
public:
    void chooseFolder(const juce::String& title, const juce::File& start,
                      std::function<void(const juce::File&)> answer) override
    {
        ask(title, start, {}, juce::FileBrowserComponent::canSelectDirectories, first(std::move(answer)));
    }

    void chooseFile(const juce::String& title, const juce::File& start, const juce::String& patterns,
                    std::function<void(const juce::File&)> answer) override
    {
        ask(title, start, patterns, juce::FileBrowserComponent::canSelectFiles, first(std::move(answer)));
    }

    void chooseFiles(const juce::String& title, const juce::File& start, const juce::String& patterns,
                     std::function<void(const juce::Array<juce::File>&)> answer) override
    {
        ask(title, start, patterns,
            juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::canSelectMultipleItems,
            std::move(answer));
    }

private:
    using Answer = std::function<void(const juce::Array<juce::File>&)>;

    static Answer first(std::function<void(const juce::File&)> answer)
    {
        return [answer = std::move(answer)](const juce::Array<juce::File>& files) {
            if (answer)
                answer(files.isEmpty() ? juce::File() : files.getFirst());
        };
    }

    void ask(const juce::String& title, const juce::File& start, const juce::String& patterns, int what, Answer answer)
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (open != nullptr)
            return;
        auto* window = new ChooserWindow(title, start, patterns, what);
        open = window;
        window->centreWithDefaultSize(nullptr);
        // Called before the modal manager deletes the window.
        window->enterModalState(
            true, juce::ModalCallbackFunction::create([this, answer = std::move(answer)](int result) {
                const auto files = result != 0 && open != nullptr ? open->chosen() : juce::Array<juce::File>();
                open = nullptr;
                if (answer)
                    answer(files);
            }),
            true);
    }

    juce::Component::SafePointer<ChooserWindow> open;
};

FolderChooser* given = nullptr;

} // namespace

FolderChooser& systemFolderChooser()
{
    static const bool platform = juce::FileChooser::isPlatformDialogAvailable();
    static PlatformFolderChooser chooser;
    return platform ? static_cast<FolderChooser&>(chooser) : windowFolderChooser();
}

FolderChooser& windowFolderChooser()
{
    static WindowFolderChooser chooser;
    return chooser;
}

FolderChooser& folderChooser()
{
    return given != nullptr ? *given : systemFolderChooser();
}

void setFolderChooser(FolderChooser* chooser)
{
    given = chooser;
}
