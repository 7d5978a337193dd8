// Module-configuration report texts (family 0x54): the setting codes and the
// combination codes.
// Its rows are the family's list of findings, ModuleFindings.inc.
#include "FindingRows.h"
#include "ReportFamily.h"

namespace {

#include "ModuleFindings.inc"

const ReportTable kModuleTables[] = {
    {"module settings", kModuleSettingRows},
    {"module combinations", kModuleCombinationRows},
    {"module placed parts", kModulePlacedPartRows},
    {"module options", kModuleOptionRows},
};

// 0x5420 prints the job family's "Unable to specify machine type." row.
const ReportAlias kModuleAliases[] = {{Finding::ModuleMachineTypeUnknown, Finding::JobMachineTypeUnknown}};

}  // namespace

extern const ReportFamily kModuleReports = {
    .name = "module", .first = 0x5404, .last = 0x54FF, .tables = kModuleTables, .aliases = kModuleAliases};
