/*
 * Holds the process-wide hooks in one object, made on first use.
 */
#include "kynUISystem/KVUIHooks.h"

KVUIHooks& GetKVUIHooks()
{
    static KVUIHooks hooks;
    return hooks;
}
