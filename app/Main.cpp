// The program's entry: JUCE's standard application life, ended at once when
// the application object has gone.
#include "app/OrvaneApplication.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return createApplication();
}

namespace juce {
extern const char* const* juce_argv;
extern int juce_argc;
} // namespace juce

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_LEAK_CHECKED 1
#endif
#endif

int main(int argc, char* argv[])
{
    juce::juce_argc = argc;
    juce::juce_argv = argv;
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    int status = 0;
    {
        // As JUCEApplicationBase::main does it.
        juce::ScopedJuceInitialiser_GUI library;
        std::unique_ptr<juce::JUCEApplicationBase> app(juce::JUCEApplicationBase::createInstance());
        if (app->initialiseApp())
            juce::MessageManager::getInstance()->runDispatchLoop();
        status = app->shutdownApp();
        // The settings are written, the devices let go and the lock freed.
        app.reset();
#ifndef ORVANE_LEAK_CHECKED
        // What is left is JUCE's and the libraries' freeing of memory, fonts
        // and caches, and the stop of JUCE's timer thread, which sleeps 2 ms
        // before it looks whether the thread has gone: nothing the user or a
        // file would see, several milliseconds of the close.
        std::fflush(nullptr);
        std::_Exit(status);
#endif
    }
    return status;
}
