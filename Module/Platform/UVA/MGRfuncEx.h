// MGRfuncEx: local data built from the NC data of the block in the read data
// area: sections by dotted path, single items by name, tables walked record
// by record. All records, names and values live in one local data area of
// 8,601,568 bytes; records hold 32-bit offsets into it, never pointers.
//
// Results as in MGRfunc: 1, or 0 with ErrCode 0x6E00 + code (0x6F00 + code
// for manager type 3) and an error line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zep/ErrRec.h"

int KDMAPI_CreateNcData(uint32_t managerType, int32_t jobDataKey, int32_t* ncDataKey, ErrRec* err);
int KDMAPI_CloseNcData(uint32_t managerType, int32_t ncDataKey, ErrRec* err);
int KDMAPI_OpenNcSection(uint32_t managerType, int32_t ncDataKey, const char* sectionPath, int32_t* sectionIndex,
                         ErrRec* err);
int KDMAPI_CloseNcSection(uint32_t managerType, int32_t ncDataKey, int32_t sectionIndex, ErrRec* err);
int KDMAPI_MoveNcRecord(uint32_t managerType, int32_t ncDataKey, int32_t sectionIndex, int32_t method,
                        int32_t count, ErrRec* err);
int KDMAPI_GetNcItemValue(uint32_t managerType, int32_t ncDataKey, int32_t sectionIndex, const char* itemName,
                          char* buffer, uint32_t* bufferSize, int32_t* itemType, ErrRec* err);

// The NC parse alone over a buffer, into the local data area (fuzzing and
// tests): 0 or the failure code. The area must be started (KDMAPI_Init);
// KdmLocalDataDrop empties it again.
uint32_t KdmParseNcDataForTest(const uint8_t* data, uint32_t size);
void KdmLocalDataDrop();
// Sections of the local data (tests).
uint32_t KdmLocalSectionCount();
uint32_t KdmLocalBytesUsed();
// A section's path and the names its items or columns carry (tests and
// fuzzing); empty for an index without a section.
std::string KdmLocalSectionPath(int32_t index);
std::vector<std::string> KdmLocalSectionNames(int32_t index);
