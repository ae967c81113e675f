// A translation engine that lacks one entry point (ZenToBr), for the tests
// of a failed binding.
extern "C" {
ENGINE_API int InitU(const unsigned short*, const unsigned short*, int, int) { return 1; }
ENGINE_API int ZenToHan(const char*, char* out, int, void*) { return out ? (*out = 0) : 0; }
ENGINE_API int ZenToHanTabRHinCandidate(const char*, char* out, int, short*, int, int, int, short*) {
    return out ? (*out = 0) : 0;
}
ENGINE_API int HanToBr(const char*, char* out, int, int, int, int, int, short*) { return out ? (*out = 0) : 0; }
ENGINE_API int GetCandidate(const char*, int, int, int, int, int, void** head) { return head ? (*head = 0, 0) : 0; }
ENGINE_API int RemoveCandidate(void*) { return 1; }
}
