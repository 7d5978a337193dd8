// Turns a family's list of findings (findings/*Findings.inc) into its row
// tables: a family's file includes this header, then its list, inside its
// anonymous namespace. ZEP_TABLE(kRows) opens the table kRows; each ZEP_ROW is
// its row under the finding's name; the other forms make no row.
#pragma once
#include "Findings.h"
#include "ReportRow.h"

namespace findingrows {
constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind W = ReportKind::Warning;
constexpr ReportKind CW = ReportKind::CountedWarning;
constexpr ReportKind LE = ReportKind::LocalError;
constexpr ReportKind UE = ReportKind::UncountedError;
constexpr ReportKind N = ReportKind::None;
}  // namespace findingrows

#define ZEP_TABLE(table) const ReportRow table[] = {
#define ZEP_END };
#define ZEP_ROW(name, code, kind, lines) {Finding::name, findingrows::kind, lines},
#define ZEP_WRITER(name, code)
#define ZEP_ALIAS(name, code)
#define ZEP_NO_LINE(name, code)
