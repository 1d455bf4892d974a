// fontconfig keeps what it allocates while parsing its configuration files for
// the life of the process (one allocation set, however many fonts are looked
// up); LeakSanitizer would report it at exit of every sanitizer run.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
