/*
 * Keeps a process-wide registry of classes by name, plus a reverse map from C++ type to name, all
 * under one mutex. It also queues load hooks until loading completes, which happens once.
 * Completion comes either from runLoadHooks or from an ImageInitialised object built in the main
 * program during static initialisation. Hooks added after completion run at once on the caller's
 * thread.
 */
#include "foundation/ClassRegistry.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <cstdio>
#include <vector>

namespace foundation {

ClassRegistry& ClassRegistry::runtime() {
    // A function-local static is built on first use, so registrations from other static
    // initialisers can reach it whatever order those run in.
    static ClassRegistry registry;
    return registry;
}

bool ClassRegistry::add(Class cls) {
    std::lock_guard lock(mutex_);
    if (cls.name.empty()) {
        std::fprintf(stderr, "ClassRegistry: refused a class without a name (%s)\n", cls.type.name());
        return false;
    }
    // The first registration of a name is kept, and later ones are refused with a message.
    if (byName_.count(cls.name) != 0) {
        std::fprintf(stderr, "ClassRegistry: class %s is registered twice; the first one is used\n",
                     cls.name.c_str());
        return false;
    }
    names_.emplace(cls.type, cls.name);  // a type registered under two names keeps its first name
    // The key is copied before cls is moved into the map.
    std::string name = cls.name;
    byName_.emplace(std::move(name), std::move(cls));
    return true;
}

std::optional<ClassRegistry::Class> ClassRegistry::find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(name);
    if (it == byName_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ClassRegistry::nameOf(std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto it = names_.find(type);
    if (it == names_.end()) return std::nullopt;
    return it->second;
}

namespace {

struct LoadState {
    std::mutex mutex;
    bool loaded = false;
    bool duringStaticInitialisation = false;
    std::vector<std::function<void()>> pending;
};

LoadState& loadState() {
    static LoadState state;
    return state;
}

void completeLoad(bool duringStaticInitialisation) {
    std::vector<std::function<void()>> hooks;
    {
        auto& state = loadState();
        std::lock_guard lock(state.mutex);
        if (state.loaded) return;
        state.loaded = true;
        state.duringStaticInitialisation = duringStaticInitialisation;
        // Hooks are taken out and run after the lock is released. A hook can therefore call
        // addLoadHook, which runs the new hook at once because loaded is already set.
        hooks.swap(state.pending);
    }
    for (auto& hook : hooks) hook();
}

// The main program is the object whose program headers the kernel handed to the loader.
bool isInMainProgram(const void* address) {
    Dl_info image{}, mainProgram{};
    const auto* phdr = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    // Compares the base addresses of the images that hold each address; a failed lookup counts as
    // not in the main program.
    if (phdr == nullptr || dladdr(address, &image) == 0 || dladdr(phdr, &mainProgram) == 0) return false;
    return image.dli_fbase == mainProgram.dli_fbase;
}

}  // namespace

void addLoadHook(std::function<void()> hook) {
    {
        auto& state = loadState();
        std::lock_guard lock(state.mutex);
        if (!state.loaded) {
            state.pending.push_back(std::move(hook));
            return;
        }
    }
    hook();
}

void runLoadHooks() { completeLoad(false); }

bool loadHooksRanBeforeMain() {
    auto& state = loadState();
    std::lock_guard lock(state.mutex);
    // True only when completion came from the main program's static initialisation rather than
    // from runLoadHooks.
    return state.loaded && state.duringStaticInitialisation;
}

namespace detail {
ImageInitialised::ImageInitialised(const void* addressInImage) {
    // Registrations of shared libraries finish before the main program's; only the main
    // program's own initialisers can tell that every image's registrations are in.
    if (isInMainProgram(addressInImage)) completeLoad(true);
}
}  // namespace detail

}  // namespace foundation
