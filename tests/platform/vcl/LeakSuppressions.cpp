// fontconfig keeps a cache for the life of the process and frees it only at exit; the leak
// checker reports it. Link this into test programs that open windows.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
