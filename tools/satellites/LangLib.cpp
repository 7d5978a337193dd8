// Stand-in language library "US.dll": the English string table.
#include "Export.h"
#include "StringTable.h"
#include "ZepSatellites.h"

ZEP_SATELLITE_API int ZepLoadString(unsigned id, char* buf, int size)
{
    try {
        return zep::TextCopy(id, buf, size);
    } catch (...) {
        if (buf && size > 0) buf[0] = '\0';
        return 0;
    }
}
