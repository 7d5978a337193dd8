// libFuzzer target: the JSON job file reader and the record store behind the
// host functions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "JobFile.h"
#include "JobStore.h"

// Parses the input as a JSON job file and drops text that fails to parse; a parsed file goes into
// a record store. For each of three block names (one empty) and three kinds, a handle is opened,
// counted, walked for MachineType values, read and closed in that order, and the simple item is
// read by its full path even when the open fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zep::host::JobFile file;
    std::string error;
    if (!zep::host::ParseJobText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", file, error))
        return 0;
    zep::host::JobStore store;
    store.Add(std::move(file));
    for (const char* block : {"ZX-LINE", "BOARD", ""}) {
        for (int kind : {8, 9, 17}) {
            auto h = store.Open(kind, block, "MACHINECONFIG.GENERAL");
            if (h) {
                store.Count(h);
                for (bool ok = store.First(h); ok; ok = store.Next(h)) store.Value(h, "MachineType");
                store.Record(h);
                store.Close(h);
            }
            store.ReadSimpleItem(kind, block, "MACHINECONFIG.GENERAL.MachineType");
        }
    }
    return 0;
}
