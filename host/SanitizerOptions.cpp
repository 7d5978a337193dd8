// Built into the programs that load the checker library, under
// AddressSanitizer only. GCC 12's runtime takes a dynamic TLS block that
// happens to start 16 bytes into a page for an old glibc's and reads its range
// from the two words before it; the leak check at exit then scans that range
// and crashes. The checker library's thread-locals are dynamic TLS, and none
// of them holds the only pointer to an allocation: the runtime leaves dynamic
// TLS alone.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
