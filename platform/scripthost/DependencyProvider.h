#pragma once
// The dependency provider generated for the application at build time: it tells the host
// which third-party components and module packages the application was built with. Ours is
// built with none beyond the platform modules, so it carries nothing.
#include "foundation/ClassRegistry.h"

namespace scripthost {

class DependencyProvider : public foundation::Object {
public:
    DependencyProvider();
};

}  // namespace scripthost
