// Stand-in language library for the loader tests.
#include <cstring>

// Answers the copied length, cut to size-1 so the zero always fits; id 100 answers 0 like an
// unknown id but still writes the zero.
extern "C" int ZepLoadString(unsigned id, char* buf, int size)
{
    const char* text = nullptr;
    switch (id) {
    case 1: text = "Hello"; break;
    case 2: text = "Second text"; break;
    case 100: text = ""; break;
    default: return 0;
    }
    if (!buf || size <= 0) return 0;
    int n = static_cast<int>(std::strlen(text));
    if (n > size - 1) n = size - 1;
    std::memcpy(buf, text, static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
}

extern "C" int ZepTestAdd(int a, int b) { return a + b; }
