/*
 * Loads a conversion table for part vision data from text that a library supplies, and applies its
 * rows to parts. GetInstance creates the single instance and loads the table on its first call;
 * later calls return that instance without reloading, and DeleteInstance drops it. LoadTable
 * fetches the text through GetIniData and reads the enable flag after the first comma. When the
 * flag is 1, ParseTable turns each line after the "Type" header into a row of eleven comma fields.
 * PDConvert matches a part's vision type against the rows and writes the first match into the
 * part.
 */
#include "CVaConvert.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CVaErrorBuffer.h"
#include "CVaPartInfo.h"
#include "VaRecords.h"
#include "win/Win.h"
#include "zep/ItemText.h"

namespace {

std::unique_ptr<CVaConvert> g_instance;

class Instance : public CVaConvert {};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

uint32_t ReadUnsigned(const std::string& s) { return zep::ItemUnsigned(s.c_str(), 0); }
int32_t ReadSigned(const std::string& s) { return zep::ItemInt(s.c_str(), 0); }

void Replace(VaElement* elements, uint32_t count, int32_t from, int32_t to)
{
    for (uint32_t i = 0; i < count; ++i)
        if (elements[i].kindCode == from) elements[i].kindCode = to;
}

}  // namespace

CVaConvert* CVaConvert::GetInstance(int* loaded, ErrRec* rec)
{
    // Missing out-parameters give null without creating an instance.
    if (!loaded || !rec) {
        if (loaded) *loaded = 0;
        return nullptr;
    }
    // An existing instance is returned with loaded left untouched; an instance whose load failed
    // is kept too, so later calls do not retry the load.
    if (g_instance) return g_instance.get();
    g_instance = std::make_unique<Instance>();
    *loaded = g_instance->LoadTable(rec);
    return g_instance.get();
}

void CVaConvert::DeleteInstance() { g_instance.reset(); }

int CVaConvert::GetIniData(char* buffer, int* length, ErrRec* rec)
{
    const std::string name = std::string("Ospel") + "043b" + ".dll";
    win::Library lib = win::LoadLibraryA(name.c_str());
    using TextFn = const char* (*)();
    auto fn = lib ? reinterpret_cast<TextFn>(win::GetProcAddress(lib, "VaGetVisionIniData")) : nullptr;
    // A missing library or export sets the library error code and yields no text.
    if (!fn) {
        if (lib) win::FreeLibrary(lib);
        if (rec) rec->ErrCode = VA_CODE_CONVERT_LIBRARY;
        return 0;
    }
    // The text is copied into the buffer before the library is freed at the end.
    const char* text = fn();
    const size_t n = text ? std::strlen(text) : 0;
    int result = 1;
    if (n > VA_CONVERT_TEXT_SIZE) {
        // A text the buffer cannot hold is refused, not cut.
        if (rec) rec->ErrCode = VA_CODE_CONVERT_FORMAT;
        *length = 0;
        result = 0;
    } else {
        if (n) std::memcpy(buffer, text, n);
        *length = static_cast<int>(n);
    }
    win::FreeLibrary(lib);
    return result;
}

int CVaConvert::LoadTable(ErrRec* rec)
{
    // The table is cleared and disabled first, so a failed load leaves no rows in effect.
    m_enabled = 0;
    m_rows.clear();
    std::unique_ptr<char[]> buffer(new char[VA_CONVERT_TEXT_SIZE]);
    int length = 0;
    if (!GetIniData(buffer.get(), &length, rec)) return 0;
    // Only the low 16 bits of the length are kept.
    m_textLength = length & 0xFFFF;
    const char* text = buffer.get();
    const char* end = text + length;
    // The first non-blank character after the first comma, on that line, is the flag. A 0 loads
    // nothing and succeeds, a 1 parses rows, and anything else, or no comma, is a format error.
    // For a text starting "A", 1 the flag is 1.
    const char* comma = static_cast<const char*>(std::memchr(text, ',', static_cast<size_t>(length)));
    char flag = '\0';
    if (comma)
        for (const char* p = comma + 1; p < end && *p != '\r' && *p != '\n'; ++p)
            if (*p != ' ' && *p != '\t') {
                flag = *p;
                break;
            }
    if (flag == '0') return 1;
    if (flag == '1') {
        m_enabled = 1;
        return ParseTable(text, static_cast<uint32_t>(length), rec);
    }
    if (rec) rec->ErrCode = VA_CODE_CONVERT_FORMAT;
    return 0;
}

int CVaConvert::ParseTable(const char* text, uint32_t n, ErrRec* rec)
{
    m_rows.clear();
    std::memset(m_overrideKey, 0, sizeof m_overrideKey);
    auto formatError = [&]() {
        m_rows.clear();
        m_enabled = 0;
        if (rec) rec->ErrCode = VA_CODE_CONVERT_FORMAT;
        return 0;
    };
    if (!text || n == 0) return formatError();
    // The key is OVERRIDE_ followed by the text before the first comma with quotes removed, up to
    // 54 characters: a text starting "LINE3",1 gives OVERRIDE_LINE3.
    std::strcpy(m_overrideKey, "OVERRIDE_");
    size_t k = std::strlen(m_overrideKey);
    for (uint32_t i = 0; i < n && text[i] != ','; ++i)
        if (text[i] != '"' && k < 9 + 54) m_overrideKey[k++] = text[i];

    // Rows start on the line after the header token.
    const std::string whole(text, n);
    // Rows begin after the line feed that follows the quoted Type token; a missing token, or
    // nothing after its line, is a format error.
    const size_t token = whole.find("\"Type\"");
    if (token == std::string::npos) return formatError();
    const size_t lf = whole.find('\n', token);
    if (lf == std::string::npos || lf + 1 >= n) return formatError();
    const size_t start = lf + 1;

    // Counts the lines holding any character other than a blank or a comma; this count caps the
    // rows parsed below.
    size_t count = 0;
    for (size_t p = start; p < n;) {
        const char c = text[p];
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == ',') {
            ++p;
            continue;
        }
        ++count;
        while (p < n && text[p] != '\n') ++p;
    }

    std::vector<VaConvertRow> rows;
    rows.reserve(count);
    size_t p = start;
    while (rows.size() < count && p < n) {
        VaConvertRow row;
        std::string field[11];
        bool complete = false;
        char endedBy = '\0';
        // The first ten fields end at a comma and the eleventh also at a line end. Blanks inside a
        // field are dropped, and the third field keeps its first 50 characters.
        for (int f = 0; f < 11 && p < n; ++f) {
            bool ended = false;
            while (p < n) {
                const char c = text[p++];
                if (c == ',' || (f == 10 && (c == '\r' || c == '\n'))) {
                    ended = true;
                    endedBy = c;
                    break;
                }
                if (IsBlank(c)) continue;
                if (f != 2 || field[f].size() < 50) field[f] += c;
            }
            if (!ended) break;
            if (f == 10) complete = true;
        }
        // A line that runs out before its eleventh field ends parsing; the rows already read are
        // kept and the result is still 1.
        if (!complete) break;
        // After field 11: the rest of the line is skipped; a bare line feed
        // already ended the line.
        if (endedBy != '\n') {
            while (p < n && text[p] != '\n') ++p;
            if (p < n) ++p;
        }
        row.SrcVisionType = static_cast<uint16_t>(ReadUnsigned(field[0]));
        row.DstVisionType = static_cast<uint16_t>(ReadUnsigned(field[1]));
        // The rule is stored with a trailing comma, the character at which VaApplyElementRule
        // applies its last step.
        if (!field[2].empty()) {
            std::memcpy(row.ElementRule, field[2].data(), field[2].size());
            row.ElementRule[field[2].size()] = ',';
        }
        row.ShutterSpeed = ReadUnsigned(field[3]);
        row.Lighting = static_cast<uint16_t>(ReadUnsigned(field[4]));
        // An empty body polarity field becomes -1, which PDConvert treats as leaving the part's
        // polarity unchanged.
        row.BodyPolar = field[5].empty() ? int16_t{-1} : static_cast<int16_t>(ReadUnsigned(field[5]));
        row.OffsetZ = static_cast<int16_t>(ReadSigned(field[6]));
        row.Spare = static_cast<uint16_t>(ReadUnsigned(field[7]));
        row.ShutterSpeedSecond = ReadUnsigned(field[9]);
        row.LightingSecond = static_cast<uint16_t>(ReadUnsigned(field[10]));
        rows.push_back(row);
    }
    m_rows = std::move(rows);
    return 1;
}

// Walks the rule once: other characters build a number, '>' makes it the source kind, and '/' at
// once replaces the source kind with it. A ',' applies the last step and ends: with no sign the
// source kind becomes the number, '+' adds it to odd kinds only, and '-' subtracts it from every
// kind, wrapping as unsigned. "5>7," turns kind 5 into 7, and "+2," turns kind 3 into 5 but leaves
// kind 4.
void VaApplyElementRule(const char* rule, VaElement* elements, uint32_t count)
{
    if (!rule || !elements) return;
    enum { None, Add, Subtract } op = None;
    std::string number;
    int32_t source = 0;
    for (const char* c = rule; *c; ++c) {
        switch (*c) {
        case ' ':
        case '\t': break;
        case '+': op = Add; break;
        case '-': op = Subtract; break;
        case '>':
            source = static_cast<int32_t>(ReadUnsigned(number));
            number.clear();
            break;
        case '/':
            Replace(elements, count, source, static_cast<int32_t>(ReadUnsigned(number)));
            number.clear();
            break;
        case ',': {
            const int32_t value = static_cast<int32_t>(ReadUnsigned(number));
            for (uint32_t i = 0; i < count; ++i) {
                int32_t& kind = elements[i].kindCode;
                if (op == None && kind == source) kind = value;
                else if (op == Add && (kind & 1)) kind = static_cast<int32_t>(static_cast<uint32_t>(kind) + static_cast<uint32_t>(value));
                else if (op == Subtract) kind = static_cast<int32_t>(static_cast<uint32_t>(kind) - static_cast<uint32_t>(value));
            }
            return;
        }
        default: number += *c; break;
        }
    }
}

int CVaConvert::PDConvert(CVaPartInfo* part, int32_t visionType, ErrRec*)
{
    // A disabled table or a null part leaves the part unchanged; every path returns 1.
    if (!m_enabled || !part) return 1;
    for (const VaConvertRow& row : m_rows) {
        // A row matches fully when its source equals the part's type, or by values only when its
        // source is 0 and its destination equals the type; only the first match in table order
        // applies.
        const bool full = row.SrcVisionType == static_cast<uint32_t>(visionType);
        const bool values = row.SrcVisionType == 0 && row.DstVisionType == static_cast<uint32_t>(visionType);
        if (!full && !values) continue;
        // Only a full match changes the vision type, the element kinds and the body polarity
        // (unless it is -1); both kinds of match set the shutter speeds, lighting and Z offset.
        if (full) {
            part->m_visionType = row.DstVisionType;
            // The rule runs over ElementRows() elements only when the part has elements and the
            // row has a rule.
            if (part->m_elementNum != 0 && row.ElementRule[0] && part->m_elements)
                VaApplyElementRule(row.ElementRule, part->m_elements->data(), part->ElementRows());
            if (row.BodyPolar != -1) part->m_bodyPolar = row.BodyPolar;
        }
        part->SetShutterSpeed(static_cast<int32_t>(row.ShutterSpeed));
        part->SetLighting(row.Lighting);
        part->SetShutterSpeedSecond(static_cast<int32_t>(row.ShutterSpeedSecond));
        part->SetLightingSecond(row.LightingSecond);
        part->SetOffsetZ(row.OffsetZ);
        return 1;
    }
    return 1;
}
