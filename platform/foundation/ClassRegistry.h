#pragma once
// The runtime's table of classes by name. A program registers its classes while it is loaded
// (FOUNDATION_REGISTER_CLASS at namespace scope), and frameworks create objects from a class
// name they were handed (the application delegate's name, the host's module provider).
//
// Load order: every registration runs in the registration phase of its image's static
// initialisation (init_priority 101), before any ordinary static initialiser of that image.
// Load hooks (addLoadHook) run once the main program's registrations are complete, still
// before `main`: the first ordinary initialiser that FOUNDATION_REGISTER_CLASS places in the
// main program runs them. A program that registers no class runs them when it first calls
// runLoadHooks() (UIApplicationMain does so before anything else).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <typeinfo>

namespace foundation {

// The root of every class that can be created by name.
class Object {
public:
    virtual ~Object() = default;
};

class ClassRegistry {
public:
    struct Class {
        std::string name;
        std::type_index type;
        std::function<std::shared_ptr<Object>()> make;
        // Throws a null pointer of the class's own type: how a kind check asks whether the
        // class derives from a base without creating an instance.
        void (*throwNullPointer)();
    };

    // The process's registry.
    static ClassRegistry& runtime();

    // Registers T under `name`. A name that is empty or already taken is refused with an
    // error on standard error; the first registration stays.
    template <class T>
    bool add(std::string name) {
        static_assert(std::is_base_of_v<Object, T>, "registered classes derive from foundation::Object");
        return add(Class{std::move(name), typeid(T), [] { return std::shared_ptr<Object>(std::make_shared<T>()); },
                         [] { throw static_cast<T*>(nullptr); }});
    }
    bool add(Class cls);

    // The class registered under `name`, or nothing.
    std::optional<Class> find(std::string_view name) const;

    // The name under which the type was registered, or nothing.
    std::optional<std::string> nameOf(std::type_index type) const;

    // Whether the class is Base or derives from it (publicly and unambiguously).
    template <class Base>
    static bool isKindOf(const Class& cls) {
        try {
            cls.throwNullPointer();
        } catch (Base*) {
            return true;
        } catch (...) {
            return false;
        }
        return false;
    }

    // A new instance of the class registered under `name`, when there is one and it is a Base.
    template <class Base>
    std::shared_ptr<Base> create(std::string_view name) const {
        auto cls = find(name);
        if (!cls || !isKindOf<Base>(*cls)) return nullptr;
        return std::dynamic_pointer_cast<Base>(cls->make());
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, Class, std::less<>> byName_;
    std::map<std::type_index, std::string> names_;
};

// The registered name of T in the process's registry (empty when T is not registered).
template <class T>
std::string stringFromClass() {
    return ClassRegistry::runtime().nameOf(typeid(T)).value_or(std::string{});
}

// Runs `hook` once the program is loaded (see the top of this file); at once when it already is.
void addLoadHook(std::function<void()> hook);

// Runs the pending load hooks now, if the program's load has not completed yet. Idempotent.
void runLoadHooks();

// Whether the load hooks ran during the program's static initialisation, before `main`.
bool loadHooksRanBeforeMain();

namespace detail {
struct ClassRegistration {
    template <class T>
    ClassRegistration(std::type_identity<T>, const char* name) {
        ClassRegistry::runtime().add<T>(name);
    }
};
// Placed after the registrations of a translation unit; in the main program it completes the load.
struct ImageInitialised {
    explicit ImageInitialised(const void* addressInImage);
};
}  // namespace detail

}  // namespace foundation

#define FOUNDATION_CONCAT_(a, b) a##b
#define FOUNDATION_CONCAT(a, b) FOUNDATION_CONCAT_(a, b)

// Registers Type under Name while the program loads. Use at namespace scope in a .cpp file.
#define FOUNDATION_REGISTER_CLASS(Type, Name)                                                              \
    namespace {                                                                                            \
    const ::foundation::detail::ClassRegistration FOUNDATION_CONCAT(classRegistration_, __LINE__)          \
        __attribute__((init_priority(101))){std::type_identity<Type>{}, Name};                             \
    const ::foundation::detail::ImageInitialised FOUNDATION_CONCAT(imageInitialised_, __LINE__){          \
        &FOUNDATION_CONCAT(classRegistration_, __LINE__)};                                                 \
    }
