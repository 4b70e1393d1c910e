// Linked into every test program of a sanitizer build: loads Mesa's EGL vendor library and its DRI driver
// (one file under every driver's name) before the tests start and keeps them loaded to the end. SDL unloads
// them when its video ends; LeakSanitizer, which looks at exit, would then find the blocks the driver keeps
// for itself unreachable, and as the frames that made them belong to no loaded module no suppression could
// name them. Kept loaded, those blocks stay reachable from the driver, so every leak report left is ours.
#include <dlfcn.h>

#include <initializer_list>

namespace
{

[[gnu::constructor]] void KeepGLDriverLoaded()
{
    for (const char* library : {KYN_GL_EGL_VENDOR, KYN_GL_DRI_DRIVER})
    {
        // A machine without the driver simply runs its tests without GL.
        dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
}

} // namespace
