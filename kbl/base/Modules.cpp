#include "kbl/base/Modules.h"

namespace KBL {

ModuleHook moduleHooks[MODULE_HOOK_SLOTS] = {};
bool modulesStarted = false;
bool modulesStopped = false;

static bool runHooks(bool start) {
    for (int slot = 0; slot < MODULE_HOOK_SLOTS; ++slot) {
        if (moduleHooks[slot] && !moduleHooks[slot](start))
            return false;
    }
    return true;
}

bool initializeModules() {
    if (modulesStarted)
        return true;
    // A failed hook leaves the flag clear, so a later call starts again from slot 0.
    if (!runHooks(true))
        return false;
    modulesStarted = true;
    return true;
}

bool terminateModules() {
    if (!modulesStarted)
        return false;
    if (modulesStopped)
        return true;
    // Stopping runs in the same ascending order as starting, not reversed.
    if (!runHooks(false))
        return false;
    modulesStopped = true;
    return true;
}

} // namespace KBL
