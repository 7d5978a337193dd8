/*
 * Reads one vision block of a job through the job-data access calls and parses its list texts into
 * part records. The constructor fixes one section path per block suffix; ReadAndOpen reads the
 * block, creates its local data and opens the sections, and the destructor closes them again. Item
 * readers fill a member buffer, or for long lists a grown buffer, whose text holds only until the
 * next read. Each list parser maps a header line with SetColumnMap, after which the shared column
 * map turns field positions into columns that StoreColumn writes at their record offsets.
 */
#include "BVaArchive.h"

#include <cstring>

#include "BDataCheckIF.h"
#include "VaJobAccess.h"
#include "VaText.h"
#include "Findings.h"

namespace {

// Block names, sub names and the block key are cut to 63 characters, section paths to 127.
constexpr size_t kNameMax = 63;
constexpr size_t kPathMax = 127;
// A long value needs a buffer of the vision pool's size at most.
constexpr uint32_t kLongBufferMax = 0xFFFF0;

std::string Cut(const char* text, size_t max)
{
    std::string s = text ? text : "";
    if (s.size() > max) s.resize(max);
    return s;
}

// The low byte of ErrCode is the status compared with the VAJOB_ST_ constants.
uint32_t Status(const ErrRec* rec) { return rec->ErrCode & 0xFF; }

// Stores a column's converted text into its record field and clears its status.
void StoreColumn(const VaColumn& c, void* record, const char* text)
{
    // A column with no value offset stores nothing and leaves its status unset; offsets index an
    // untyped record, so the record must be of the type the table describes.
    if (c.value < 0) return;
    char* base = static_cast<char*>(record);
    // D columns hold a double, every other conversion an int32; memcpy writes them without
    // assuming the offset is aligned.
    if (c.conv == VaConv::D) {
        const double d = VaTextToD(text);
        std::memcpy(base + c.value, &d, sizeof d);
    } else {
        const int32_t v = VaConvert(c.conv, text);
        std::memcpy(base + c.value, &v, sizeof v);
    }
    if (c.status >= 0) {
        const int16_t read = VA_READ;
        std::memcpy(base + c.status, &read, sizeof read);
    }
}

// Walks the fields of a data line (at most 32): f(column id, field, position after it).
template <class F>
void WalkFields(const char* line, F&& f)
{
    char field[VA_FIELD_SIZE];
    size_t pos = 0;
    // At most VA_MAX_COLUMNS fields are walked; later fields are ignored.
    for (int i = 0; i < VA_MAX_COLUMNS; ++i) {
        if (pos >= VA_LINE_SIZE || line[pos] == '\0') break;
        GetNextField(line, field, &pos);
        // Field i becomes a column id through the map the last SetColumnMap built, so a header
        // must be mapped before its data lines; the callback stops the walk by answering false.
        if (!f(GetColumnId(i), field, pos)) break;
    }
}

// Negative or out-of-range ids, as for header words the table lacks, give null, and their fields
// are skipped.
const VaColumn* ColumnOf(VaKeywordTable table, int id)
{
    return id >= 0 && static_cast<size_t>(id) < table.size() ? &table[id] : nullptr;
}

// First field of a line, the second when the first is `lead`.
void FirstWord(const char* line, char* word, const char* lead, size_t* pos)
{
    *pos = 0;
    GetNextField(line, word, pos);
    // A leading marker such as "LEVEL1" or "ELEMENT" is stepped over, so the word returned is the
    // one after it.
    if (lead && std::strcmp(word, lead) == 0) GetNextField(line, word, pos);
}

int ModelKindOf(const char* word)
{
    // The index 0..5 is also the list kind ProReadModels takes and the slot of m_modelNum; -1 for
    // any other word.
    for (int k = 0; k < 6; ++k)
        if (std::strcmp(word, kVaModelKeywords[k]) == 0) return k;
    return -1;
}

// The image text of a line: from the second character after pos up to the
// next double quote or the end of the line.
void ImageText(const char* line, size_t pos, const char** data, size_t* length)
{
    *data = "";
    *length = 0;
    // The character at pos is skipped (for a quoted image, its opening quote); both tests keep the
    // start inside the line, and without a closing quote the text runs to the line's end.
    if (line[pos] == '\0' || line[pos + 1] == '\0') return;
    const char* start = line + pos + 1;
    const char* end = std::strchr(start, '"');
    *data = start;
    *length = end ? static_cast<size_t>(end - start) : std::strlen(start);
}

}  // namespace

BVaArchive::BVaArchive(const VaArchiveBlock& block, const char* blockName, const char* subName, int32_t job)
    : m_block(block), m_blockName(Cut(blockName, kNameMax)), m_subName(Cut(subName, kNameMax)), m_job(job)
{
    // A zero handle means not open; the paths are fixed here, so a later SetSubName does not
    // change them.
    m_sections.assign(block.sectionSuffixes.size(), 0);
    for (const char* suffix : block.sectionSuffixes)
        m_sectionPaths.push_back(Cut((m_subName + suffix).c_str(), kPathMax));
    if (block.announcesPartShape) VaJobSetPartShapeBlock(block.kind, m_subName.c_str(), m_blockName.c_str());
}

BVaArchive::~BVaArchive()
{
    // Section close failures are dropped; only a failed data close becomes a finding.
    ErrRec scratch;
    ProCloseSections(&scratch);
    // m_opened is set only by ProReadAndCreateData and cleared by AttachOpenData, so attached
    // local data is not closed here although its open sections are.
    if (m_opened) {
        ErrRec rec;
        if (!VaJobLocalCloseData(m_localData, &rec)) {
            ReportArchiveError(&rec, VaArchiveReport::DataClose, Status(&rec));
        }
    }
}

int32_t BVaArchive::SectionHandle(int section) const
{
    return section >= 0 && static_cast<size_t>(section) < m_sections.size() ? m_sections[section] : 0;
}

void BVaArchive::AttachOpenData(int32_t blockKey, int32_t dataKey)
{
    m_blockKey = blockKey;
    m_localData = dataKey;
    m_opened = 0;
}

int BVaArchive::ReadAndOpen(ErrRec* rec)
{
    return ProReadAndCreateData(rec) && ProOpenSections(rec) ? 1 : 0;
}

// Used by the block key of ProReadAndCreateData; section paths keep the constructor's sub name.
void BVaArchive::SetSubName(const char* text) { m_subName = Cut(text, kNameMax); }

// An unknown list kind gives an empty table, so every field of its lines is skipped.
VaKeywordTable BVaArchive::Keywords(int listKind) const
{
    return listKind >= 0 && static_cast<size_t>(listKind) < m_block.keywordTables.size()
               ? m_block.keywordTables[listKind]
               : VaKeywordTable{};
}

int BVaArchive::ProReadAndCreateData(ErrRec* rec)
{
    ErrRec local;
    if (!rec) rec = &local;
    const std::string key = Cut((std::string(m_block.keyPrefix) + m_subName).c_str(), kNameMax);
    if (!VaJobReadBlock(m_job, m_block.kind, m_blockName.c_str(), key.c_str(), &m_blockKey, rec)) {
        const uint32_t st = Status(rec);
        // A missing block or item is silent when m_tolerateMissing is set and otherwise a finding
        // naming the block.
        if (st == VAJOB_ST_NO_BLOCK || st == VAJOB_ST_NO_ITEM) {
            if (m_tolerateMissing) return 1;
            return ReportBlockMissing(rec, VaArchiveReport::PartBlockMissing);
        }
        // Every path here answers 1, failures being reported rather than returned, so ReadAndOpen
        // always goes on to ProOpenSections, which does nothing while m_localData is 0.
        return ReportArchiveError(rec, VaArchiveReport::PartBlockRead, st);
    }
    if (!VaJobLocalCreateData(m_blockKey, &m_localData, rec)) {
        // Zeroed so ProOpenSections and ProCloseSections do nothing for this block.
        m_localData = 0;
        const uint32_t st = Status(rec);
        if (st == VAJOB_ST_NO_BLOCK) {
            if (m_tolerateMissing) return 1;
            return ReportBlockMissing(rec, VaArchiveReport::PartBlockMissing);
        }
        return ReportArchiveError(rec, VaArchiveReport::PartDataCreate, st);
    }
    m_opened = 1;
    return 1;
}

int BVaArchive::ProOpenSections(ErrRec* rec)
{
    if (m_localData == 0) return 1;
    ErrRec local;
    if (!rec) rec = &local;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        int32_t handle = 0;
        if (!VaJobLocalOpenSection(m_localData, m_sectionPaths[i].c_str(), &handle, rec, 1, static_cast<int>(i))) {
            m_sections[i] = 0;
            // A missing section is not an error: its handle stays 0, the status is cleared, and
            // its items later read as VA_ST_SECTION_CLOSED.
            if (Status(rec) == VAJOB_ST_NO_SECTION) {
                ErrClear(rec);
                continue;
            }
            // Any other failure stops the walk; sections already open keep their handles for
            // ProCloseSections.
            return 0;
        }
        m_sections[i] = handle;
    }
    return 1;
}

int BVaArchive::ProCloseSections(ErrRec* rec)
{
    if (m_localData == 0) return 1;
    int result = 1;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i] == 0) continue;
        ErrRec scratch;
        if (!VaJobLocalCloseSection(m_localData, m_sections[i], &scratch, 1, static_cast<int>(i))) {
            // A failure does not stop the walk: the last failure's record goes to rec and the
            // answer becomes 0.
            if (rec) *rec = scratch;
            result = 0;
        }
        // Zeroed even on failure, so a second call, as from the destructor, does not close it
        // again.
        m_sections[i] = 0;
    }
    return result;
}

int BVaArchive::GetSectionOfItem(int item, int* section) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_block.items.size()) return 0;
    *section = m_block.items[item].section;
    return 1;
}

int BVaArchive::ReadInto(int section, const char* item, char* buffer, uint32_t* size, ErrRec* rec)
{
    // The handle is taken unchecked; both callers test SectionHandle first. The item's type lands
    // in m_itemType.
    return VaJobLocalGetItemValue(m_localData, m_sections[section], item, buffer, size, &m_itemType, rec, 1,
                                  section);
}

int BVaArchive::ReadItem(int item, const char** text, ErrRec* rec)
{
    *text = nullptr;
    int section = 0;
    if (!GetSectionOfItem(item, &section)) return 0;
    ErrRec local;
    if (!rec) rec = &local;
    // A closed section answers 1 with a null text and sets the status, so callers tell it from a
    // missing item only through rec.
    if (SectionHandle(section) == 0) {
        rec->ErrCode = VA_ST_SECTION_CLOSED;
        return 1;
    }
    std::memset(m_itemBuffer, 0, sizeof m_itemBuffer);
    m_itemSize = VA_ITEM_BUFFER_SIZE;
    if (!ReadInto(section, m_block.items[item].name, m_itemBuffer, &m_itemSize, rec)) {
        const uint32_t st = Status(rec);
        // A missing item or value answers 1 with a null text, and its status stays in rec.
        if (st == VAJOB_ST_NO_ITEM || st == VAJOB_ST_NO_DATA) return 1;
        // Other failures become a finding and rec is cleared; the text stays null.
        ReportArchiveError(rec, VaArchiveReport::ItemRead, st);
        return 1;
    }
    // The last byte is forced to a terminator whatever size came back, and a size of 0 gives an
    // empty text.
    m_itemBuffer[VA_ITEM_BUFFER_SIZE - 1] = '\0';
    if (m_itemSize == 0) m_itemBuffer[0] = '\0';
    *text = m_itemBuffer;
    return 1;
}

int BVaArchive::ProGetItemValue2(int item, char** text, uint32_t* length, ErrRec* rec)
{
    *text = nullptr;
    *length = 0;
    int section = 0;
    if (!GetSectionOfItem(item, &section)) return 0;
    ErrRec local;
    if (!rec) rec = &local;
    if (SectionHandle(section) == 0) {
        rec->ErrCode = VA_ST_SECTION_CLOSED;
        return 1;
    }
    const char* name = m_block.items[item].name;
    // Until a long buffer exists, reads go to m_itemBuffer offering VA_LIST_FIRST_SIZE bytes;
    // afterwards to the long buffer with its size.
    char* buffer = m_longBuffer.empty() ? m_itemBuffer : m_longBuffer.data();
    const uint32_t offered = m_longBuffer.empty() ? VA_LIST_FIRST_SIZE : m_longSize;
    buffer[0] = '\0';
    uint32_t size = offered;
    // The length that is really in the buffer (a job server may answer more).
    auto measured = [](const char* b, uint32_t sz, uint32_t cap) {
        // The smaller of the reported size and the text up to its first terminator within cap - 1
        // bytes.
        const uint32_t n = static_cast<uint32_t>(strnlen(b, cap - 1));
        return sz < n ? sz : n;
    };
    if (ReadInto(section, name, buffer, &size, rec)) {
        buffer[offered - 1] = '\0';
        *length = measured(buffer, size, offered);
        // A text shorter than VA_MIN_LIST_LENGTH is measured but returned as null, so callers
        // treat it as absent.
        if (*length >= VA_MIN_LIST_LENGTH) *text = buffer;
        return 1;
    }
    const uint32_t st = Status(rec);
    // On a too-long status size holds the length wanted and the read is repeated into a long
    // buffer: size 5000 gives m_longSize 5002 and a 5004-byte buffer.
    if (st == VAJOB_ST_TOO_LONG_SERVER || st == VAJOB_ST_TOO_LONG_HOST) {
        // A size over kLongBufferMax - 2 answers 0 with a null text, as does a failed second read.
        if (size > kLongBufferMax - 2) return 0;
        m_longSize = size + 2;
        // Two bytes past the offered m_longSize stay spare, so the LF and terminator CountLines
        // may append stay inside the buffer.
        m_longBuffer.assign(m_longSize + 2, '\0');
        size = m_longSize;
        if (!ReadInto(section, name, m_longBuffer.data(), &size, rec)) return 0;
        m_longBuffer[m_longSize - 1] = '\0';
        *length = measured(m_longBuffer.data(), size, m_longSize);
        *text = m_longBuffer.data();
        // The long text is returned even below VA_MIN_LIST_LENGTH, and the buffer is kept for
        // later reads.
        return 1;
    }
    if (st == VAJOB_ST_NO_ITEM || st == VAJOB_ST_NO_DATA) return 1;
    ReportArchiveError(rec, VaArchiveReport::ItemRead, st);
    return 1;
}

int BVaArchive::ReportArchiveError(ErrRec* rec, VaArchiveReport code, uint32_t sub)
{
    // The block is empty, rec is cleared after the report, and the answer is always 1, so callers
    // go on reading.
    ErrSet(rec, static_cast<uint32_t>(code), sub);
    VaFindingBlock block{};
    ReportVisionError(rec, block);
    ErrClear(rec);
    return 1;
}

int BVaArchive::ReportBlockMissing(ErrRec* rec, VaArchiveReport code)
{
    ErrSet(rec, static_cast<uint32_t>(code), 0);
    VaFindingBlock block{};
    block.Count = 2;
    block.Texts[0] = m_blockName.c_str();
    block.Texts[1] = m_blockName.c_str();
    ReportVisionError(rec, block);
    ErrClear(rec);
    return 1;
}

// ---- Line parsers ----------------------------------------------------------------

void BVaArchive::ParseModelLine(int listKind, const char* line, void* record)
{
    const VaKeywordTable table = Keywords(listKind);
    WalkFields(line, [&](int id, const char* field, size_t) {
        if (const VaColumn* c = ColumnOf(table, id)) StoreColumn(*c, record, field);
        return true;
    });
}

void BVaArchive::ParsePolyPointLine(const char* line, VaPolyPoint& point, VaPolyModel* polys, uint32_t polyCount)
{
    const VaKeywordTable table = Keywords(VA_LIST_POLYPOINT);
    WalkFields(line, [&](int id, const char* field, size_t) {
        const VaColumn* c = ColumnOf(table, id);
        if (!c) return true;
        StoreColumn(*c, &point, field);
        // Column 0 is the polygon key, stored just above; a key from 1 to polyCount counts this
        // point in polygon key - 1 (key 3 in polys[2]), while 0 or larger keys count nowhere.
        if (id == 0) {
            const uint32_t key = static_cast<uint32_t>(point.key);
            if (polys && key >= 1 && key <= polyCount) {
                ++polys[key - 1].pointCount;
                polys[key - 1].pointStatus = VA_READ;
            }
        }
        return true;
    });
}

void BVaArchive::ParseLeadGroupLine(const char* line, VaElement& e)
{
    const VaKeywordTable table = Keywords(VA_LIST_LEAD_GROUP);
    // Every status starts as not read on each line; only columns present on it get marked.
    for (int s = 0; s < VaElement::kElementType; ++s) e.status[s] = VA_NOT_READ;
    // These follow the fields as they arrive, so a tolerance column placed before its width,
    // length or pitch column sees 0.
    int32_t width = 0, length = 0, pitch = 0;  // read so far on this line
    // 30 percent rounded half up, at least 100: width 500 gives 150.5, truncated to 150; width 200
    // gives 60, raised to 100.
    auto rounded30 = [](int32_t v) {
        const int32_t t = VaTruncate(v * 0.3 + 0.5);
        return t < 100 ? 100 : t;
    };
    WalkFields(line, [&](int id, const char* field, size_t) {
        const VaColumn* c = ColumnOf(table, id);
        if (!c) return true;
        switch (id) {
        case PGDELSN: {
            static const int32_t kSides[] = {180000, 270000, 0, 90000};
            const uint32_t code = VaTextToU(field);
            // Codes 0 to 3 become 180000, 270000, 0 and 90000; a larger code keeps the old angle
            // yet still marks the side read.
            if (code < 4) e.sideAngle = kSides[code];
            e.status[VaElement::kSide] = VA_READ;
            break;
        }
        case PGDELWT:
            e.widthTolerance = MmToMicronsNonNeg(field);
            // A tolerance reading as 0 is replaced by rounded30 of the width read so far.
            if (e.widthTolerance == 0) e.widthTolerance = rounded30(width);
            e.status[VaElement::kWidthTolerance] = VA_READ;
            break;
        case PGDELLT:
            e.lengthTolerance = MmToMicronsNonNeg(field);
            if (e.lengthTolerance == 0) e.lengthTolerance = rounded30(length);
            e.status[VaElement::kLengthTolerance] = VA_READ;
            break;
        case PGDELCT: {
            const int32_t v = MmToMicronsNonNeg(field);
            // A zero corner tolerance becomes 30 percent of width and of length, truncated with no
            // minimum (width 500 gives 150); the product is formed in 64 bits so it cannot
            // overflow.
            e.cornerTolW = v ? v : static_cast<int32_t>(static_cast<int64_t>(width) * 30 / 100);
            e.cornerTolL = v ? v : static_cast<int32_t>(static_cast<int64_t>(length) * 30 / 100);
            e.status[VaElement::kCornerTolW] = VA_READ;
            e.status[VaElement::kCornerTolL] = VA_READ;
            break;
        }
        case PGDELR:
            StoreColumn(*c, &e, field);
            // Pitch times m_leadPitchLimit percent, rounded: pitch 650 with limit 30 gives 195.5,
            // truncated to 195.
            e.pitchTolerance = VaTruncate(static_cast<double>(pitch) * m_leadPitchLimit / 100 + 0.5);
            e.checkArea = m_leadCheckArea;
            break;
        default:
            StoreColumn(*c, &e, field);
            if (id == PGDELW) width = e.leadWidth;
            if (id == PGDELL) length = e.leadLength;
            if (id == PGDELP) pitch = e.leadPitch;
            break;
        }
        return true;
    });
    // These two statuses come from the object, not from the line.
    e.status[VaElement::kCheckArea] = m_leadCheckAreaStatus;
    e.status[VaElement::kPitchTolerance] = m_leadPitchLimitStatus;
}

void BVaArchive::ParseElementTypeLine(const char* line, VaElement& e)
{
    const VaKeywordTable table = Keywords(VA_LIST_ELEMENT_TYPE);
    WalkFields(line, [&](int id, const char* field, size_t) {
        // Any field without a column zeroes elementType, whatever was stored earlier on the line.
        if (const VaColumn* c = ColumnOf(table, id)) StoreColumn(*c, &e, field);
        else e.elementType = 0;
        return true;
    });
}

void BVaArchive::ParseBrightLine(const char* line, VaBrightArea& area)
{
    const VaKeywordTable table = Keywords(VA_LIST_BRIGHT);
    WalkFields(line, [&](int id, const char* field, size_t) {
        // Set to 9 before each field is stored; a line without fields leaves cameraType as it was.
        area.cameraType = 9;
        if (const VaColumn* c = ColumnOf(table, id)) StoreColumn(*c, &area, field);
        return true;
    });
}

void BVaArchive::ParseTemplateLine(const char* line, VaTemplateLine& t)
{
    ParseModelLine(VA_LIST_ALIGNMENT, line, &t);
}

int BVaArchive::ParseBodyImageLine(const char* line, int32_t cameraType, VaBodyImage& image)
{
    int32_t camera = 0, sizeX = 0, sizeY = 0;
    const char* data = "";
    size_t dataLength = 0;
    // Columns are found by fixed ids, not by the table; the walk stops at size Y and the image
    // text runs on from there, so the image must be the last field.
    WalkFields(line, [&](int id, const char* field, size_t pos) {
        if (id == IMG_CAMERATYPE) camera = static_cast<int32_t>(VaTextToU(field));
        if (id == IMG_SIZEX) sizeX = static_cast<int32_t>(VaTextToU(field));
        if (id == IMG_SIZEY) {
            sizeY = static_cast<int32_t>(VaTextToU(field));
            ImageText(line, pos, &data, &dataLength);
            return false;
        }
        return true;
    });
    // Camera types 0 and 9 count as one: asking for 0 and reading 9 is taken and answers 2.
    const bool zeroOrNine = (cameraType == 0 || cameraType == 9) && (camera == 0 || camera == 9);
    if (!zeroOrNine && camera != cameraType) return 0;
    // The image is cleared before decoding, so a failed decode answers 0 and leaves it empty; a
    // camera mismatch above leaves it untouched.
    image.data.clear();
    image.byteCount = 0;
    int32_t count = 0;
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(data, dataLength, bytes, &count)) return 0;
    image.cameraType = camera;
    image.sizeX = sizeX;
    image.sizeY = sizeY;
    image.data = std::move(bytes);
    image.byteCount = count;
    return camera == cameraType ? 1 : 2;
}

int BVaArchive::ParseSpecialLeadLine(const char* line, int32_t cameraType, VaSpecialLead& lead)
{
    int32_t camera = 0, leadIndex = 0, sizeX = 0, sizeY = 0;
    const char* data = "";
    size_t dataLength = 0;
    WalkFields(line, [&](int id, const char* field, size_t pos) {
        if (id == SPL_CAMERATYPE) camera = static_cast<int32_t>(VaTextToU(field));
        if (id == SPL_LEADINDEX) leadIndex = static_cast<int32_t>(VaTextToU(field));
        if (id == SPL_SIZEX) sizeX = static_cast<int32_t>(VaTextToU(field));
        if (id == SPL_SIZEY) {
            sizeY = static_cast<int32_t>(VaTextToU(field));
            ImageText(line, pos, &data, &dataLength);
            return false;
        }
        return true;
    });
    // Type 0 asks for camera 9 here, so a read camera of 0 is refused, unlike body images; a
    // mismatch leaves lead untouched.
    if (camera != (cameraType == 0 ? 9 : cameraType)) return 0;
    lead.data.clear();
    lead.byteCount = 0;
    int32_t count = 0;
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(data, dataLength, bytes, &count)) return 0;
    lead.cameraType = camera;
    lead.leadIndex = leadIndex;
    lead.sizeX = sizeX;
    lead.sizeY = sizeY;
    lead.data = std::move(bytes);
    lead.byteCount = count;
    return 1;
}

int BVaArchive::ParseSpecialElementLine(const char* line, int32_t cameraType, VaSpecialElement& element)
{
    const VaKeywordTable table = Keywords(VA_LIST_SPECIAL_ELEMENT);
    // Fields go into a copy, so a line of another camera leaves element unchanged; the camera
    // itself is only compared.
    VaSpecialElement read = element;
    int32_t camera = 0;
    WalkFields(line, [&](int id, const char* field, size_t) {
        if (id == SPE_CAMERATYPE) camera = static_cast<int32_t>(VaTextToU(field));
        else if (const VaColumn* c = ColumnOf(table, id)) StoreColumn(*c, &read, field);
        return true;
    });
    if (camera != (cameraType == 0 ? 9 : cameraType)) return 0;
    element = read;
    return 1;
}

// ---- List texts ------------------------------------------------------------------

void BVaArchive::ProCountModels(char* text, size_t length)
{
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    char line[VA_LINE_SIZE];
    char word[VA_FIELD_SIZE];
    int current = -1;
    size_t pos = 0;
    for (uint32_t n = 0; n < lines && pos < length; ++n) {
        GetNextLine(text, line, sizeof line, length, &pos);
        size_t p = 0;
        GetNextField(line, word, &p);
        // A "LEVEL1" or "LEVEL2" line is an uncounted marker whose second field may name a model
        // kind; every other line adds one to the current kind, and m_modelNum is not reset here.
        // Example: a marker, a header and two data lines add 3, one less after ProGetCount.
        if (std::strcmp(word, "LEVEL1") == 0 || std::strcmp(word, "LEVEL2") == 0) GetNextField(line, word, &p);
        else if (current >= 0) ++m_modelNum[current];
        const int kind = ModelKindOf(word);
        if (kind >= 0) current = kind;
    }
}

void BVaArchive::ProReadModels(int listKind, char* text, size_t length, void* records, uint32_t count,
                               VaPolyModel* polys, uint32_t polyCount)
{
    if (listKind < 0 || listKind >= 6) return;
    uint32_t lines = 0;
    // The text is normalised even when no records are to be filled.
    CountLines(&length, text, &lines);
    if (count == 0 || !records) return;
    char line[VA_LINE_SIZE];
    char word[VA_FIELD_SIZE];
    const bool polygon = listKind == VA_LIST_POLYPOS || listKind == VA_LIST_POLYPOINT;
    size_t pos = 0;
    bool found = false;
    for (uint32_t n = 0; n < lines && pos < length && !found; ++n) {
        GetNextLine(text, line, sizeof line, length, &pos);
        size_t p = 0;
        // "LEVEL1" is stepped over for every list, "LEVEL2" only for the polygon lists.
        FirstWord(line, word, "LEVEL1", &p);
        if (polygon && std::strcmp(word, "LEVEL2") == 0) GetNextField(line, word, &p);
        if (std::strcmp(word, kVaModelKeywords[listKind]) == 0) {
            GetNextLine(text, line, sizeof line, length, &pos);
            SetColumnMap(Keywords(listKind), line);
            found = true;
        }
    }
    if (!found) return;
    // The count lines after the header fill records 0 to count - 1, so records must hold count
    // entries of the list's type; reading stops at the end of the text.
    for (uint32_t i = 0; i < count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        switch (listKind) {
        case VA_LIST_LEL: ParseModelLine(listKind, line, static_cast<VaLModel*>(records) + i); break;
        case VA_LIST_SQUARE: ParseModelLine(listKind, line, static_cast<VaRectModel*>(records) + i); break;
        case VA_LIST_POLYPOS: ParseModelLine(listKind, line, static_cast<VaPolyModel*>(records) + i); break;
        case VA_LIST_POLYPOINT:
            ParsePolyPointLine(line, static_cast<VaPolyPoint*>(records)[i], polys, polyCount);
            break;
        case VA_LIST_ARC: ParseModelLine(listKind, line, static_cast<VaArcModel*>(records) + i); break;
        case VA_LIST_BUMP: ParseModelLine(listKind, line, static_cast<VaBumpModel*>(records) + i); break;
        default: break;
        }
    }
}

namespace {
enum TemplatePart { kNoPart = -1, kHeaderPart, kAlignPart, kInspectPart };
int TemplatePartOf(const char* word)
{
    if (std::strcmp(word, "HEADER-") == 0) return kHeaderPart;
    if (std::strcmp(word, "ALIGNMENT+") == 0) return kAlignPart;
    if (std::strcmp(word, "INSPECT+") == 0) return kInspectPart;
    return kNoPart;
}
}  // namespace

void BVaArchive::ProCountTemplateLines(char* text, size_t length)
{
    m_headerLineNum = m_posLineNum = m_chkLineNum = 0;
    if (!text) return;
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    uint32_t counts[3] = {};
    int current = kNoPart;
    char line[VA_LINE_SIZE];
    char word[VA_FIELD_SIZE];
    size_t pos = 0;
    for (uint32_t n = 0; n < lines && pos < length; ++n) {
        GetNextLine(text, line, sizeof line, length, &pos);
        size_t p = 0;
        GetNextField(line, word, &p);
        // "ELEMENT" lines are uncounted markers whose second field may switch the part; other
        // lines count for the current part.
        if (std::strcmp(word, "ELEMENT") == 0) GetNextField(line, word, &p);
        else if (current != kNoPart) ++counts[current];
        const int part = TemplatePartOf(word);
        if (part != kNoPart) current = part;
    }
    m_headerLineNum = counts[kHeaderPart];
    // An alignment or inspection part with fewer than two lines counts as none; the header count
    // is kept as it is.
    m_posLineNum = counts[kAlignPart] >= 2 ? counts[kAlignPart] : 0;
    m_chkLineNum = counts[kInspectPart] >= 2 ? counts[kInspectPart] : 0;
}

void BVaArchive::ProReadTemplate(char* text, size_t length, VaTemplateData& data, uint32_t headerLines,
                                 uint32_t alignLines, uint32_t inspectLines)
{
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    char line[VA_LINE_SIZE];
    char word[VA_FIELD_SIZE];
    char value[VA_FIELD_SIZE];
    size_t pos = 0;
    // A part's first line is its header, mapped to columns; then up to count lines are consumed,
    // those beyond the table's size read but not parsed.
    auto readLines = [&](int listKind, uint32_t count, std::vector<VaTemplateLine>& table) {
        if (pos >= length) return;
        GetNextLine(text, line, sizeof line, length, &pos);
        SetColumnMap(Keywords(listKind), line);
        for (uint32_t j = 0; j < count && pos < length; ++j) {
            GetNextLine(text, line, sizeof line, length, &pos);
            if (j < table.size()) ParseModelLine(listKind, line, &table[j]);
        }
    };
    while (pos < length) {
        GetNextLine(text, line, sizeof line, length, &pos);
        size_t p = 0;
        FirstWord(line, word, "ELEMENT", &p);
        switch (TemplatePartOf(word)) {
        case kHeaderPart:
            for (uint32_t h = 0; h < headerLines && pos < length; ++h) {
                GetNextLine(text, line, sizeof line, length, &pos);
                p = 0;
                GetNextField(line, word, &p);
                // The first key matching the line's first field applies its second field; lines
                // matching no key are ignored.
                for (const VaHeaderKey& key : m_block.headerKeys)
                    if (std::strcmp(word, key.key) == 0) {
                        GetNextField(line, value, &p);
                        VaApplyHeaderKey(key, value, data);
                        break;
                    }
            }
            break;
        case kAlignPart: readLines(VA_LIST_ALIGNMENT, alignLines, data.alignLines); break;
        case kInspectPart: readLines(VA_LIST_INSPECT, inspectLines, data.inspectLines); break;
        default: break;
        }
    }
}

// ---- Item readers --------------------------------------------------------------------

namespace {
constexpr int32_t kLeadDefault = 30;
}  // namespace

int BVaArchive::ReadList(int item, char** text, size_t* length, ErrRec* rec)
{
    uint32_t n = 0;
    if (!ProGetItemValue2(item, text, &n, rec)) return 0;
    *length = *text ? n : 0;
    return 1;
}

int BVaArchive::ProGetLeadValue(int item, int32_t* field, int16_t* status, ErrRec* rec)
{
    const char* text = nullptr;
    // ReadItem answers 0 only for an item outside the block's table; status is then 2 when rec
    // already holds a code, else 1.
    if (!ReadItem(item, &text, rec)) {
        *status = rec && rec->ErrCode ? 2 : 1;
        return 0;
    }
    *status = VA_READ;
    // A null or empty text gives kLeadDefault, or leaves the field untouched when
    // m_tolerateMissing is set; a text reading as 0 also gives 30 ("0" gives 30, "45" stays 45).
    if (text && *text) *field = static_cast<int32_t>(VaTextToU(text));
    else if (!m_tolerateMissing) *field = kLeadDefault;
    else return 1;
    if (*field == 0) *field = kLeadDefault;
    return 1;
}

int BVaArchive::ProGetLineCount(int item, uint32_t* out, int absentResult, ErrRec* rec)
{
    if (out) *out = 0;
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    // An absent list answers absentResult with the count 0.
    if (!text) return absentResult;
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    // One line less than the text holds: a header and four rows give 4.
    if (out) *out = lines ? lines - 1 : 0;
    return 1;
}

int BVaArchive::ProGetCount(uint32_t* stored, uint32_t* out)
{
    // Each call takes one more off the stored count in place; 0 stays 0.
    if (*stored) --*stored;
    if (out) *out = *stored;
    return 1;
}

int BVaArchive::ProGetModelNum(int item, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    if (!text) {
        // An absent list clears the counts unless m_tolerateMissing is set, and answers 0 either
        // way.
        if (!m_tolerateMissing)
            for (uint32_t& n : m_modelNum) n = 0;
        return 0;
    }
    ProCountModels(text, length);
    return 1;
}

int BVaArchive::ProGetModels(int item, int listKind, void* records, uint32_t count, VaPolyModel* polys,
                             uint32_t polyCount, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    // An absent list answers 1 only when m_tolerateMissing is set.
    if (!text) return m_tolerateMissing ? 1 : 0;
    ProReadModels(listKind, text, length, records, count, polys, polyCount);
    return 1;
}

int BVaArchive::ProGetLeadGroups(int item, VaElement* elements, uint32_t count, ErrRec* rec,
                                 void (*extra)(const char* line, VaElement& element))
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    if (!text) return m_tolerateMissing ? 1 : 0;
    uint32_t lines = 0;
    CountLines(&length, text, &lines);
    if (count == 0 || !elements) return 1;
    char line[VA_LINE_SIZE];
    size_t pos = 0;
    // The first line is the header mapping the lead group columns.
    GetNextLine(text, line, sizeof line, length, &pos);
    SetColumnMap(Keywords(VA_LIST_LEAD_GROUP), line);
    for (uint32_t i = 0; i < count && pos < length; ++i) {
        GetNextLine(text, line, sizeof line, length, &pos);
        ParseLeadGroupLine(line, elements[i]);
        // extra, when given, sees the same line after the standard parse.
        if (extra) extra(line, elements[i]);
    }
    return 1;
}

int BVaArchive::ProGetTemplateLineNum(int item, ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    ProCountTemplateLines(text, length);
    return 1;
}

int BVaArchive::ProGetTemplateInfo(int item, VaTemplateData* data, uint32_t h, uint32_t a, uint32_t c,
                                   ErrRec* rec)
{
    char* text = nullptr;
    size_t length = 0;
    if (!ReadList(item, &text, &length, rec)) return 0;
    // An absent list or a null data answers 1 and leaves data untouched.
    if (!text || !data) return 1;
    ProReadTemplate(text, length, *data, h, a, c);
    return 1;
}
