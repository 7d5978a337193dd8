// libFuzzer target: the coplanarity editor text parser.
// The bytes go to the parser both as a zero-terminated text and with their
// length; every item kind is then checked on what was parsed.
#include "CoplaEditText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    char valueText[kCoplaValueTextSize];

    CoplanarityEditorRec rec{};
    ParseCoplanarityEditorText(&rec, static_cast<int>(size), text.c_str());
    for (int kind = -1; kind <= kCoplaItemKindCount; ++kind) {
        Finding::Code code = Finding::NoCode;
        CheckCoplanarityEditorRange(&rec, kind, &code, valueText);
    }

    CoplanarityEditorRec rec2{};
    ParseCoplanarityEditorText(&rec2, 0, std::string_view(text));
    for (int kind = 0; kind < kCoplaItemKindCount; ++kind) {
        Finding::Code code = Finding::NoCode;
        CheckCoplanarityEditorRange(&rec2, kind, &code, valueText);
    }
    return 0;
}
