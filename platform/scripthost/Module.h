#pragma once
// Platform modules of the host and the context they are bound to.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace scripthost {

class ModuleProvider;

// What the host's modules share: the application's app groups, asked of the provider once.
class ModuleContext {
public:
    explicit ModuleContext(const ModuleProvider& provider);

    const std::vector<std::string>& appGroups() const { return appGroups_; }

private:
    std::vector<std::string> appGroups_;
};

class Module {
public:
    explicit Module(ModuleContext& context) : context_(context) {}
    virtual ~Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    virtual std::string_view name() const = 0;
    // What the module does for the script side.
    virtual std::string_view role() const = 0;

    ModuleContext& context() const { return context_; }

private:
    ModuleContext& context_;
};

// A module type: made bound to a context when the host builds its module registry.
struct ModuleType {
    std::type_index type;
    std::string_view name;
    std::unique_ptr<Module> (*make)(ModuleContext& context);
    bool operator==(const ModuleType& other) const { return type == other.type; }
};

template <class M>
ModuleType moduleType() {
    static_assert(std::is_base_of_v<Module, M>);
    return {typeid(M), M::typeName, [](ModuleContext& context) -> std::unique_ptr<Module> {
                return std::make_unique<M>(context);
            }};
}

}  // namespace scripthost
