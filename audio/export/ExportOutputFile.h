// Where an export writes: a temporary sibling of the output, created
// exclusively (never an existing file, never through a symbolic link), that
// takes the output's name only once it is complete, and only where nothing
// has that name by then. Whatever stops the export before that leaves
// nothing behind: the temporary file is removed with this object.
//
// The output's name follows the framework's rule for a non-existent sibling
// without brackets (juce::File::getNonexistentSibling(false)): "Interview"
// then "Interview2", "REC00001" then "REC00001_2", and a name ending in a
// bracketed number counts on in brackets, "Mix (3)" then "Mix (4)". Unlike
// the framework, any directory entry takes a name, a dangling symbolic link
// too.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class ExportOutputFile
{
public:
    // The candidates for stem + extension, in the order the rule tries them:
    // index 0 is the name itself, then the numbered ones.
    static juce::String candidateName(const juce::String& stem, const juce::String& extension, int index);

    // The temporary file in folder (an existing folder: none is created),
    // for an output named after stem and extension. nullptr with a reason
    // in error when it cannot be made.
    static std::unique_ptr<ExportOutputFile> create(const juce::String& folder, const juce::String& stem,
                                                    const juce::String& extension, juce::String& error);
    ~ExportOutputFile();

    ExportOutputFile(const ExportOutputFile&) = delete;
    ExportOutputFile& operator=(const ExportOutputFile&) = delete;

    // The stream onto the temporary file, handed over once (a writer owns
    // it); nullptr after that. It buffers and can seek back, as the WAV
    // writer's header rewrite needs.
    std::unique_ptr<juce::OutputStream> takeStream();

    // After the stream is gone: whether every write, seek and the close
    // succeeded.
    bool streamFailed() const;

    // Gives the complete file the first free name of the rule; answers the
    // output's full path, empty with a reason in error when it could not
    // (the temporary file is then removed).
    juce::String publish(juce::String& error);

    const juce::String& temporaryPath() const { return temporaryFullPath; }

private:
    struct Shared;
    ExportOutputFile(int folderFd, juce::String folderPath, juce::String temporaryName, juce::String stem,
                     juce::String extension, int fileFd);

    void removeTemporary();

    int folderFd;
    const juce::String folderPath, temporaryName, temporaryFullPath, stem, extension;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<juce::OutputStream> stream;
    bool temporaryExists = true;
};
