/*
 * Reads a unit's items out of an open job section and wraps the section open, close and record
 * walk around that reading. ReadTable takes each entry in table order, fetches its text through
 * ReadItemInto and hands it to the setter, stopping on the first answer other than 1. ReadSection
 * opens a section, runs the caller's read and closes it again, sorting the ways it can fail into a
 * SectionOutcome. WalkRecords moves through the records of an open section and lets the visitor
 * stop early. Failed job accesses go to the unit's handlers, which decide whether reading fails or
 * goes on.
 */
#include "ItemTableReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ChkTrace.h"
#include "JobAccess.h"
#include "zep/ItemText.h"
#include "zep/KlOsInterface.h"

int32_t ItemTextToInt(const char* text) { return zep::ItemInt(text); }

double ItemTextToDouble(const char* text)
{
    if (!text) return 0.0;
    // Text that is not a number, or only starts with one, gives 0 or the leading number, without
    // any error.
    return std::strtod(text, nullptr);
}

void CopyItemText(char* field, size_t fieldSize, const char* text)
{
    if (!field || fieldSize == 0) return;
    // At most fieldSize - 1 characters are kept, so the field always ends in a terminator: with
    // fieldSize 4, "ABCDEF" is stored as "ABC".
    const size_t n = text ? strnlen(text, fieldSize - 1) : 0;
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
}

ItemTableReader::ItemTableReader(BUnitProdProg& unit, int32_t data, int32_t section, const ItemReadOptions& options)
    : m_unit(unit), m_data(data), m_section(section), m_options(options)
{
    // Keeps the buffer between 1 and kMaxBuffer, because ReadTable reads into a stack array of
    // kMaxBuffer bytes.
    if (m_options.bufferSize == 0) m_options.bufferSize = 1;
    if (m_options.bufferSize > kMaxBuffer) m_options.bufferSize = kMaxBuffer;
}

void ItemTableReader::Trace(const char* suffix) const
{
    if (!m_options.readerName) return;
    ChkTrace((std::string(m_options.readerName) + suffix).c_str());
}

int ItemTableReader::ReadItem(const char* name, char* value, int* found, ErrRec* rec, int essential,
                              Finding::Code missingCode)
{
    return ReadItemInto(name, value, m_options.bufferSize, found, rec, essential, missingCode);
}

int ItemTableReader::ReadItemInto(const char* name, char* value, uint32_t bufferSize, int* found, ErrRec* rec,
                                  int essential, Finding::Code missingCode, uint32_t* used)
{
    ErrRec local;
    if (!rec) rec = &local;
    int dummy = 0;
    if (!found) found = &dummy;
    *found = 0;
    if (!value || bufferSize == 0) return 0;
    // With used, only the part the previous read filled is cleared (at most bufferSize), so a
    // large buffer is not wiped in full on each read.
    std::memset(value, 0, used ? std::min(*used, bufferSize) : bufferSize);
    uint32_t size = bufferSize;
    int32_t type = 0;
    // A successful read writes the text and its end (size: the text's length);
    // a failed one writes nothing.
    if (used) *used = 0;
    if (JobIfLocalGetItemValue(m_data, m_section, name, value, &size, &type, rec, m_options.accessKind)) {
        // Ends the text even when the item filled the whole buffer.
        value[bufferSize - 1] = '\0';
        // Counts the terminator: with bufferSize 64 and a 10-character text, *used is 11; a text
        // that filled the buffer gives 64.
        if (used) *used = size < bufferSize ? size + 1 : bufferSize;
        *found = 1;
        return 1;
    }
    int failed = 0;
    // The unit decides through failed whether the missing item fails the read; if it does not, the
    // read answers 1 with an empty text and found left 0.
    m_unit.HandleGetItemError(m_options.readerName, __LINE__, name, missingCode, value, &failed, rec, essential);
    value[0] = '\0';
    return failed ? 0 : 1;
}

int ItemTableReader::ReadTable(const ItemTableEntry* table, size_t count, ErrRec* rec, const Setter& set,
                               const SkipItem& skip)
{
    ErrRec local;
    if (!rec) rec = &local;
    // Without a data or section handle, no item is read and the table counts as read.
    if (m_data == 0 || m_section == 0) {
        Trace(" PrgOK0");
        return 1;
    }
    if (!table && count) return 0;
    char value[kMaxBuffer];
    for (size_t i = 0; i < count; ++i) {
        const ItemTableEntry& e = table[i];
        if (skip && skip(e)) continue;
        int found = 0;
        // Only the one item id named in the options goes into the caller's large buffer; all the
        // others share the stack buffer.
        const bool large = m_options.largeBuffer && m_options.largeBufferSize && e.id == m_options.largeItemId;
        char* buffer = large ? m_options.largeBuffer : value;
        if (!ReadItemInto(e.name, buffer, large ? m_options.largeBufferSize : m_options.bufferSize, &found, rec, 0,
                          Finding::NoCode, large ? m_options.largeBufferUsed : nullptr))
            return m_options.readFailAnswer;
        // Under the Skip rule, an item that is not found never reaches the setter.
        if (!found && m_options.missing == MissingItemRule::Skip) {
            if (m_options.missingTrace) ChkTrace((std::string(m_options.missingTrace) + (e.name ? e.name : "")).c_str());
            continue;
        }
        int answer = set ? set(e, buffer, found, rec) : kNoSetter;
        if (answer == kNoSetter) {
            // Table and setters out of step: a fault of the program, not of the job.
            if (rec) rec->ErrCode = m_options.noSetterCode;
            OSErrorCall();
            answer = 0;
        }
        if (answer == 1) continue;
        if (answer <= 0) Trace(m_options.failSuffix ? m_options.failSuffix : "");
        // An answer of 2 or 5 ends the table without the fail trace; only 0 and lower are traced
        // as failures.
        return answer;
    }
    Trace(" PrgOK");
    return 1;
}

int ItemTableReader::OpenSection(int32_t data, const char* path, JobIfAccessKind accessKind, int32_t* section, ErrRec* rec)
{
    int32_t local = 0;
    // A failed open leaves the caller's section handle at 0.
    if (!section) section = &local;
    *section = 0;
    return JobIfLocalOpenSection(data, path, section, rec, accessKind);
}

int ItemTableReader::CloseSection(BUnitProdProg& unit, const char* funcName, int32_t data, int32_t section,
                                  JobIfAccessKind accessKind, ErrRec* rec, bool* failed)
{
    // The close is given its own record, so an error rec already holds is kept, and the handler
    // can tell it apart from the close failing.
    ErrRec status;
    const bool closed = JobIfLocalCloseSection(data, section, &status, accessKind) != 0;
    if (failed) *failed = !closed;
    return closed ? 1 : unit.HandleCloseSectionError(funcName, __LINE__, rec, &status);
}

int ItemTableReader::WalkRecords(BUnitProdProg& unit, const char* funcName, int32_t data, int32_t section,
                                 JobIfAccessKind accessKind, int essential, Finding::Code missingCode, ErrRec* rec,
                                 const std::function<int(ErrRec*)>& visit)
{
    ErrRec local;
    if (!rec) rec = &local;
    // No handle: the moves would answer 1 for ever.
    if (data == 0 || section == 0) return 1;
    // A section with no first record goes to the unit's no-data handler, and the walk still
    // answers 1.
    if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_FIRST, 1, rec, accessKind)) {
        unit.HandleMoveRecordNoData(essential, funcName, __LINE__, missingCode, 0, nullptr, rec);
        return 1;
    }
    for (;;) {
        const int answer = visit ? visit(rec) : kWalkOn;
        if (answer == kWalkFail) return 0;
        if (answer == kWalkEnd) return 1;
        if (!JobIfLocalMoveRecord(data, section, JOBIF_MOVE_NEXT, 1, rec, accessKind)) {
            // Moving past the last record ends the walk normally, with the record cleared.
            if (JobIfStatus(rec) == JOBIF_ST_NO_NEXT) {
                ErrClear(rec);
                return 1;
            }
            unit.HandleMoveRecordError(funcName, __LINE__, rec);
            return 1;
        }
    }
}

int ItemTableReader::ReadSection(BUnitProdProg& unit, int32_t data, const SectionRead& s, ErrRec* rec,
                                 const std::function<int(int32_t section, ErrRec*)>& read, SectionOutcome* outcome)
{
    ErrRec local;
    if (!rec) rec = &local;
    SectionOutcome spare;
    if (!outcome) outcome = &spare;
    int32_t section = 0;
    if (!OpenSection(data, s.path, s.accessKind, &section, rec)) {
        *outcome = SectionOutcome::NotOpened;
        const bool missing = JobIfStatus(rec) == JOBIF_ST_NO_SECTION;
        // A missing section read as empty answers 1 with a cleared record; the Missing outcome
        // tells it apart from a section that was read.
        if (missing && s.missing == MissingSection::Empty) {
            ErrClear(rec);
            *outcome = SectionOutcome::Missing;
            return 1;
        }
        if (s.missing == MissingSection::AccessError) {
            unit.SetJobApiError("KncJobLocalOpenSection", __LINE__, rec, nullptr);
            unit.ReportErrorNGNoArg(s.step, rec);
            return 0;
        }
        return unit.HandleOpenSectionError(s.essential, s.step, __LINE__, s.missingCode, s.argCount, s.args, rec);
    }
    const int answer = read ? read(section, rec) : 1;
    if (answer != 1) {
        ErrRec status;
        // The status of this close is thrown away, so rec keeps the reason the read failed.
        JobIfLocalCloseSection(data, section, &status, s.accessKind);
        *outcome = SectionOutcome::ReadFailed;
        return answer;
    }
    bool failed = false;
    const int closed = CloseSection(unit, s.step, data, section, s.accessKind, rec, &failed);
    *outcome = failed ? SectionOutcome::CloseFailed : SectionOutcome::Done;
    return closed;
}
