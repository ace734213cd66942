// Asking the user for a folder or one file without a modal loop: the question goes out,
// the answer comes back later as a message of its own, so device events,
// timers and overlays run on meanwhile. The program's pages use the
// process-wide chooser start-up sets. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class FolderChooser
{
public:
    virtual ~FolderChooser() = default;

    // Asks, titled title and starting in start; answer runs on a later turn
    // of the message loop with the chosen folder, or with an empty File when
    // the user cancels. A question asked while one is open is dropped.
    virtual void chooseFolder(const juce::String& title, const juce::File& start,
                              std::function<void(const juce::File&)> answer) = 0;
    // The same for one existing file matching patterns ("*.wav;*.mp3").
    virtual void chooseFile(const juce::String& title, const juce::File& start, const juce::String& patterns,
                            std::function<void(const juce::File&)> answer) = 0;
    // The same for several existing files at once, in the order chosen; none
    // when the user cancels. A chooser that cannot offer several asks for
    // one file.
    virtual void chooseFiles(const juce::String& title, const juce::File& start, const juce::String& patterns,
                             std::function<void(const juce::Array<juce::File>&)> answer)
    {
        chooseFile(title, start, patterns, [answer = std::move(answer)](const juce::File& f) {
            juce::Array<juce::File> files;
            if (f != juce::File())
                files.add(f);
            answer(files);
        });
    }
};

// The desktop's own dialogs: the platform's (zenity, kdialog) where JUCE
// finds one, else windowFolderChooser's.
FolderChooser& systemFolderChooser();
// A window of the program's own with JUCE's file browser, whatever the
// desktop offers. Its file field takes a typed path for a folder, a file and
// several files alike; the window is deleted with JUCE's modal components
// should the program end while it is open.
FolderChooser& windowFolderChooser();

// The chooser the pages use: the one given last, or the system's while none is.
FolderChooser& folderChooser();
// chooser: null gives the system's back. It must outlive its use.
void setFolderChooser(FolderChooser* chooser);
