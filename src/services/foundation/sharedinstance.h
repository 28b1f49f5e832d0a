#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>

namespace brisvel::services {

// The process-wide instance of a store or service: created on first use by its factory, then kept
// for the life of the process. The app's wiring (or a test) may install another factory before the
// first use; installing one drops an instance made by the previous factory. Main thread only.
template <class T> class SharedInstance {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    static T& get() {
        State& state = instanceState();
        if (!state.instance) {
            if (!state.factory) {
                qFatal("%s", T::kMissingSharedFactoryMessage);
            }
            state.instance = state.factory();
        }
        return *state.instance;
    }

    static void setFactory(Factory factory) {
        State& state = instanceState();
        state.instance.reset();
        state.factory = std::move(factory);
    }

    static bool exists() { return instanceState().instance != nullptr; }

private:
    struct State {
        Factory factory = T::defaultSharedFactory();
        std::unique_ptr<T> instance;
    };

    static State& instanceState() {
        // Never destroyed: the instance lives as long as the process, also past the event loop.
        static State* state = new State();
        return *state;
    }
};

} // namespace brisvel::services
