#include "FindingList.h"

namespace {

const FindingEntry kEntries[] = {
#define ZEP_TABLE(table)
#define ZEP_END
#define ZEP_ROW(name, code, kind, lines) {#name, code, FindingForm::Row},
#define ZEP_WRITER(name, code) {#name, code, FindingForm::Writer},
#define ZEP_ALIAS(name, code) {#name, code, FindingForm::Alias},
#define ZEP_NO_LINE(name, code) {#name, code, FindingForm::NoLine},
#include "AllFindings.inc"
};

}  // namespace

std::span<const FindingEntry> FindingList() { return kEntries; }
