// fontconfig keeps a cache for the life of the process and frees it only at exit, and under X
// Qt's platform plugin keeps a D-Bus connection the same way; the leak checker reports them.
// Link this into test programs that open windows.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
