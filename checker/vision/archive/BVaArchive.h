// The machinery every vision archive reader shares: a reader is built over
// the description of its block (VaArchiveBlock), reads the block and its
// sections through the vision job-data access, reads items into its own
// 1024-byte buffer (multi-line items into a long buffer that only grows),
// reports read failures through ReportVisionError and parses the lines of
// list texts into records through the block's keyword tables.
//
// A reader lives for one read: constructed, asked, destroyed (which closes
// its sections and the local data it created). One reader at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "VaArchiveTables.h"
#include "VaRecords.h"
#include "zep/ErrRec.h"
#include "Findings.h"

// Codes of the archive machinery.
constexpr uint32_t VA_ST_SECTION_CLOSED = 0xD2;

// What the archive readers report to the vision-check library, each once by
// name: a report takes only these names, so the list holds every code the
// readers hand over.
// clang-format off
#define ZEP_VA_ARCHIVE_REPORTS(X)                                                               \
    X(PartBlockMissing, Finding::JobNoPartNumBlock)  /* no part-shape block of the name */      \
    X(PartBlockRead,    Finding::JobPartNumRead)     /* its read failed */                      \
    X(PartDataCreate,   Finding::JobPartNumCreate)   /* its local data cannot be made */        \
    X(DataClose,        Finding::JobOrderClose)      /* local data cannot be closed */          \
    X(ItemRead,         Finding::ShapeLocalError)    /* an item read failed */                  \
    X(MarkBlockMissing, Finding::JobNoMarkBlock)     /* no mark block of the name */            \
    X(MarkBlockRead,    Finding::JobMarkRead)                                                   \
    X(MarkDataCreate,   Finding::JobMarkCreate)
// clang-format on

enum class VaArchiveReport : uint32_t {
#define ZEP_VA_ARCHIVE_NAME(name, code) name = code,
    ZEP_VA_ARCHIVE_REPORTS(ZEP_VA_ARCHIVE_NAME)
#undef ZEP_VA_ARCHIVE_NAME
};
inline constexpr VaArchiveReport kVaArchiveReports[] = {
#define ZEP_VA_ARCHIVE_ENTRY(name, code) VaArchiveReport::name,
    ZEP_VA_ARCHIVE_REPORTS(ZEP_VA_ARCHIVE_ENTRY)
#undef ZEP_VA_ARCHIVE_ENTRY
};

constexpr uint32_t VA_ITEM_BUFFER_SIZE = 1024;
// Offered to a multi-line read in the item buffer: two bytes kept for CountLines.
constexpr uint32_t VA_LIST_FIRST_SIZE = 1022;
// A list text shorter than this counts as no list.
constexpr uint32_t VA_MIN_LIST_LENGTH = 10;

class BVaArchive {
public:
    virtual ~BVaArchive();

    // Lead check area and lead pitch limit as the getters stored them, with
    // their read statuses (2 until a getter answers); every lead-group line
    // copies the statuses.
    int32_t m_leadCheckArea = 0;
    int32_t m_leadPitchLimit = 0;
    int16_t m_leadCheckAreaStatus = VA_NOT_READ;
    int16_t m_leadPitchLimitStatus = VA_NOT_READ;

    // 1 when the reader has local data of its block (read or adopted).
    int BlockFound() const { return m_localData != 0; }
    const char* Key() const { return m_subName.c_str(); }
    const char* BlockName() const { return m_blockName.c_str(); }
    int32_t SectionHandle(int section) const;

    int ProReadAndCreateData(ErrRec* rec);
    int ProOpenSections(ErrRec* rec);
    int ProCloseSections(ErrRec* rec);
    // Reads a single-value item into the item buffer; 0 only for an item
    // outside the table. Absent values leave *text null.
    int ReadItem(int item, const char** text, ErrRec* rec);
    // Reads a multi-line item; *text is null for an absent value or one of
    // fewer than 10 characters (first pass). 0 for an item outside the table
    // or a failed second read.
    int ProGetItemValue2(int item, char** text, uint32_t* length, ErrRec* rec);
    int GetSectionOfItem(int item, int* section) const;
    // The record becomes code with sub, is reported (the missing block with
    // the block name twice) and is cleared; 1.
    int ReportArchiveError(ErrRec* rec, VaArchiveReport code, uint32_t sub);
    int ReportBlockMissing(ErrRec* rec, VaArchiveReport code);

    // ---- Line parsers: one data line into one record, by the column map ----
    void ParseModelLine(int listKind, const char* line, void* record);
    // POLYKEY k (1-based) raises the point count of polys[k - 1] when k is
    // within polyCount.
    void ParsePolyPointLine(const char* line, VaPolyPoint& point, VaPolyModel* polys, uint32_t polyCount);
    void ParseLeadGroupLine(const char* line, VaElement& element);
    void ParseElementTypeLine(const char* line, VaElement& element);
    void ParseBrightLine(const char* line, VaBrightArea& area);
    void ParseTemplateLine(const char* line, VaTemplateLine& templateLine);
    // 1 exact camera match, 2 through the 0/9 equivalence, 0 not taken.
    int ParseBodyImageLine(const char* line, int32_t cameraType, VaBodyImage& image);
    int ParseSpecialLeadLine(const char* line, int32_t cameraType, VaSpecialLead& lead);
    int ParseSpecialElementLine(const char* line, int32_t cameraType, VaSpecialElement& element);

    // ---- List texts shared by part, die and TVR readers ----------------------
    // Model counts of an element model text (adds to the stored counts).
    void ProCountModels(char* text, size_t length);
    // Fills up to count records of the model list kind; 1 also when the
    // keyword is missing (nothing filled).
    void ProReadModels(int listKind, char* text, size_t length, void* records, uint32_t count,
                       VaPolyModel* polys, uint32_t polyCount);
    // Header, alignment and inspection line counts of a template text.
    void ProCountTemplateLines(char* text, size_t length);
    void ProReadTemplate(char* text, size_t length, VaTemplateData& data, uint32_t headerLines,
                         uint32_t alignLines, uint32_t inspectLines);

    uint32_t m_modelNum[6] = {};  // by model list kind: L, rect, poly, poly point, arc, bump
    uint32_t m_posLineNum = 0;
    uint32_t m_chkLineNum = 0;
    uint32_t m_headerLineNum = 0;

protected:
    BVaArchive(const VaArchiveBlock& block, const char* blockName, const char* subName, int32_t job);
    BVaArchive(const BVaArchive&) = delete;
    BVaArchive& operator=(const BVaArchive&) = delete;

    // Adopting form: the caller's block and local data, not owned.
    void AttachOpenData(int32_t blockKey, int32_t dataKey);
    // Steps of a reading constructor; the result flag.
    int ReadAndOpen(ErrRec* rec);
    void SetSubName(const char* text);
    VaKeywordTable Keywords(int listKind) const;

    // ---- Item readers shared by part, die and TVR readers ---------------------
    // A list text of at least 10 characters (null otherwise); 0 for a failed read.
    int ReadList(int item, char** text, size_t* length, ErrRec* rec);
    // A lead value; absent: 30 (generic) or kept (override); 0 becomes 30.
    // The status: 0 when the getter answers 1, else 1 or 2 (error recorded).
    int ProGetLeadValue(int item, int32_t* field, int16_t* status, ErrRec* rec);
    // Lines of a list less its column header; absent: 0 and absentResult.
    int ProGetLineCount(int item, uint32_t* out, int absentResult, ErrRec* rec);
    // A stored count less one (not below 0) into *out.
    int ProGetCount(uint32_t* stored, uint32_t* out);
    // Model counts of a model text; absent: 0 (generic clears the counts).
    int ProGetModelNum(int item, ErrRec* rec);
    int ProGetModels(int item, int listKind, void* records, uint32_t count, VaPolyModel* polys,
                     uint32_t polyCount, ErrRec* rec);
    // Lead groups of a list; each parsed line then goes through extra when given.
    int ProGetLeadGroups(int item, VaElement* elements, uint32_t count, ErrRec* rec,
                         void (*extra)(const char* line, VaElement& element) = nullptr);
    // Counts a template text into the three template counters; absent: 0, result 1.
    int ProGetTemplateLineNum(int item, ErrRec* rec);
    int ProGetTemplateInfo(int item, VaTemplateData* data, uint32_t h, uint32_t a, uint32_t c, ErrRec* rec);

    const VaArchiveBlock& m_block;
    int32_t m_tolerateMissing = 0;

private:
    int ReadInto(int section, const char* item, char* buffer, uint32_t* size, ErrRec* rec);

    std::vector<int32_t> m_sections;
    std::vector<std::string> m_sectionPaths;
    std::string m_blockName;
    std::string m_subName;
    int32_t m_job = 0;
    int32_t m_blockKey = 0;
    int32_t m_localData = 0;
    char m_itemBuffer[VA_ITEM_BUFFER_SIZE] = {};
    std::vector<char> m_longBuffer;  // m_longSize bytes offered, two more kept
    uint32_t m_longSize = 0;
    uint32_t m_itemSize = VA_ITEM_BUFFER_SIZE;
    int32_t m_itemType = 0;
    int32_t m_opened = 0;
};
