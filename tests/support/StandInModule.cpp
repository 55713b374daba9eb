// A library put where a program looks for its module, to be refused: built
// with STAND_IN_BUILD_ID it answers that id, and with STAND_IN_ENTRIES it has
// both programs' entry points, each of which says that it ran.
#include <cstdio>

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef STAND_IN_BUILD_ID
STAND_IN_EXPORT const char* QuenthCliGisBuildId() { return STAND_IN_BUILD_ID; }
STAND_IN_EXPORT const char* QuenthGuiModuleBuildId() { return STAND_IN_BUILD_ID; }
#endif

#ifdef STAND_IN_ENTRIES
STAND_IN_EXPORT int QuenthCliGisMain(int, char**) {
    std::fputs("stand-in module ran\n", stderr);
    return 0;
}
STAND_IN_EXPORT bool QuenthCliArchiveReadOut(const void*, const void*) {
    std::fputs("stand-in module ran\n", stderr);
    return true;
}
STAND_IN_EXPORT void* QuenthGuiModule() {
    std::fputs("stand-in module ran\n", stderr);
    return nullptr;
}
#endif
