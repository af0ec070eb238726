#include "platform/ui/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a global function, so it cannot be used inside a namespace.
static void RegisterProgramResources() { Q_INIT_RESOURCE(resources); }

namespace plat {

void EnsureResources() {
    static const bool registered = (RegisterProgramResources(), true);
    (void)registered;
}

}  // namespace plat
