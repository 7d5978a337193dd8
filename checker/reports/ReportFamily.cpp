// The one list of report families, and the walk that prints a report.
#include "ReportFamily.h"

// Every report family, once. Each family's file defines its row.
#define ZEP_REPORT_FAMILIES(X) \
    X(kJobReports)             \
    X(kModuleReports)          \
    X(kCapabilityReports)      \
    X(kPartSizeReports)        \
    X(kAVLReports)             \
    X(kBoardReports)           \
    X(kGroupDeviceReports)     \
    X(kHolderReports)          \
    X(kFeederReports)          \
    X(kNestReports)            \
    X(kMarkReports)            \
    X(kMultiLaneReports)        \
    X(kNozzleSpecReports)      \
    X(kPartNumReports)         \
    X(kPackageReports)         \
    X(kShapeReports)           \
    X(kShapeB0Reports)         \
    X(kInsertOrderReports)     \
    X(kSequenceReports)        \
    X(kFiducialMarkReports)

// Each listed family is defined elsewhere under its own name; this only declares it.
#define ZEP_DECLARE_FAMILY(f) extern const ReportFamily f;
ZEP_REPORT_FAMILIES(ZEP_DECLARE_FAMILY)
#undef ZEP_DECLARE_FAMILY

namespace {

#define ZEP_FAMILY_ENTRY(f) &f,
// The array keeps the list's order, which decides which family wins when several match.
const ReportFamily* const kFamilies[] = {ZEP_REPORT_FAMILIES(ZEP_FAMILY_ENTRY)};
#undef ZEP_FAMILY_ENTRY

const ReportRow* FindInTables(const ReportFamily& family, uint16_t code)
{
    // Tables are searched in order; the first one that holds the code answers.
    for (const ReportTable& t : family.tables)
        if (const ReportRow* row = FindReportRow(t.rows.data(), t.rows.size(), code)) return row;
    return nullptr;
}

const ReportFamily* FamilyOf(uint16_t code)
{
    // Only families without prefixes are chosen here, by code range; FindFamilyRow uses it to
    // reach an alias's target.
    for (const ReportFamily* f : kFamilies)
        if (f->prefixes.empty() && code >= f->first && code <= f->last) return f;
    return nullptr;
}

}  // namespace

std::span<const ReportFamily* const> ReportFamilies() { return kFamilies; }

const ReportFamily* FindReportFamily(uint32_t errCode)
{
    // Families with prefixes are tried first, against the top 12 bits of the code.
    for (const ReportFamily* f : kFamilies)
        for (uint16_t prefix : f->prefixes)
            if ((errCode >> 20) == prefix) return f;
    // Otherwise bits 8 to 15 select the unprefixed family whose first code has that high byte; for
    // example, 0x2345 selects a family that starts at 0x2300.
    const uint32_t byte = (errCode >> 8) & 0xFFu;
    for (const ReportFamily* f : kFamilies)
        if (f->prefixes.empty() && (f->first >> 8) == byte) return f;
    return nullptr;
}

uint16_t FamilyCode(const ReportFamily& family, uint32_t errCode)
{
    // Unprefixed families use the low 16 bits and prefixed ones the high 16: 0x12340056 gives
    // 0x1234.
    return static_cast<uint16_t>(family.prefixes.empty() ? errCode : errCode >> 16);
}

const ReportRow* FindFamilyRow(const ReportFamily& family, uint16_t code)
{
    // The first alias for the code decides: its target row is looked up only in the family that
    // owns rowOf, and null comes back if no family does.
    for (const ReportAlias& a : family.aliases) {
        if (a.code != code) continue;
        const ReportFamily* owner = FamilyOf(a.rowOf);
        return owner ? FindInTables(*owner, a.rowOf) : nullptr;
    }
    return FindInTables(family, code);
}

int WriteFamilyReport(ReportSink& sink, const ErrRec* rec, const ReportParams& params)
{
    const uint32_t errCode = rec ? rec->ErrCode : 0;
    const ReportFamily* family = FindReportFamily(errCode);
    // With no family the caller gets errCode & 0xFF00 back; every other path answers 0.
    if (!family) return static_cast<int>(errCode & 0xFF00u);
    const uint16_t code = FamilyCode(*family, errCode);
    // A code outside the family's range writes nothing.
    if (code < family->first || code > family->last) return 0;
    // A family's own writer takes precedence over any row for the same code.
    for (const ReportWriter& w : family->writers) {
        if (w.code == code) {
            w.write(sink, *rec, params);
            return 0;
        }
    }
    // When no row matches, nothing is written.
    if (const ReportRow* row = FindFamilyRow(*family, code)) WriteReportRow(sink, rec, params, *row);
    return 0;
}
