// The window tests' one list of leaks that are not ours: caches that
// fontconfig and Qt keep for the life of the process and never free (and
// the session-bus connection Qt's X platform opens). The
// leak checker of the sanitizer build reads it from here; nothing of our
// own code is listed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libdbus-1.so\n";
}
