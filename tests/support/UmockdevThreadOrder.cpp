// What GLib orders between umockdev's test bed and its worker thread where
// ThreadSanitizer cannot see it, said to the sanitizer in the binaries on the
// test bed (ThreadSanitizer builds only), each for that one hand-off, so
// that nothing else gains an order it does not have
// (tests/support/TsanSuppressionsTests.cpp plants races on either side of
// both):
//
// - A function handed to another thread's main context with
//   g_main_context_invoke_full runs after what its caller did before: the
//   source is attached and dispatched under the context's lock, a futex
//   inside GLib. The test bed hands its worker the ioctl sockets it
//   registers that way, and the worker copies the name the caller had just
//   allocated. A release before the hand-off and an acquire as the function
//   (and its notify) runs; what the caller does after stays unordered.
// - The test bed quits its worker's loop and lets the thread go without a
//   join, so the sanitizer orders nothing the worker did before whatever
//   comes after the bed (GLib's own tables, such as the signal handlers' or
//   the slice allocator's, which the next bed's worker then changes under
//   GLib's locks). A reference kept to the worker joins it as the bed lets
//   it go, once its loop has ended.
#include <glib.h>
#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

template <typename Function>
Function glibsOwn(const char* name)
{
    auto* function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (function == nullptr)
        g_error("GLib has no %s: %s", name, dlerror());
    return function;
}

struct Handoff
{
    GSourceFunc function;
    gpointer data;
    GDestroyNotify notify;
};

gboolean runHandedOff(gpointer record)
{
    auto* handoff = static_cast<Handoff*>(record);
    __tsan_acquire(handoff);
    return handoff->function(handoff->data);
}

void endHandoff(gpointer record)
{
    auto* handoff = static_cast<Handoff*>(record);
    __tsan_acquire(handoff);
    if (handoff->notify != nullptr)
        handoff->notify(handoff->data);
    g_free(handoff);
}

// The test bed's workers, each with a reference of ours.
std::mutex workersMutex;
std::vector<GThread*> workers;

} // namespace

extern "C" void g_main_context_invoke_full(GMainContext* context, gint priority, GSourceFunc function, gpointer data,
                                           GDestroyNotify notify)
{
    using Invoke = void (*)(GMainContext*, gint, GSourceFunc, gpointer, GDestroyNotify);
    static const auto invoke = glibsOwn<Invoke>("g_main_context_invoke_full");
    auto* handoff = g_new(Handoff, 1);
    *handoff = { function, data, notify };
    __tsan_release(handoff);
    invoke(context, priority, runHandedOff, handoff, endHandoff);
}

extern "C" GThread* g_thread_new(const gchar* name, GThreadFunc function, gpointer data)
{
    using New = GThread* (*) (const gchar*, GThreadFunc, gpointer);
    static const auto create = glibsOwn<New>("g_thread_new");
    GThread* thread = create(name, function, data);
    if (name != nullptr && std::strcmp(name, "umockdev-testbed-worker") == 0)
    {
        std::lock_guard<std::mutex> lock(workersMutex);
        workers.push_back(g_thread_ref(thread));
    }
    return thread;
}

// The test bed's own reference goes last, after it quit the worker's loop.
extern "C" void g_thread_unref(GThread* thread)
{
    using Unref = void (*)(GThread*);
    static const auto unref = glibsOwn<Unref>("g_thread_unref");
    bool worker = false;
    {
        std::lock_guard<std::mutex> lock(workersMutex);
        if (const auto found = std::find(workers.begin(), workers.end(), thread); found != workers.end())
        {
            workers.erase(found);
            worker = true;
        }
    }
    unref(thread);
    if (!worker)
        return;
    // GLib binds its own calls within itself, so none comes here from the
    // worker's end; should one, a thread cannot join itself: ours goes too.
    if (thread == g_thread_self())
        unref(thread);
    else
        g_thread_join(thread); // ours
}
