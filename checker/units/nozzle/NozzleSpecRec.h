// One nozzle of "MACHINECONFIG.NOZZLEAVAIL": its names, sizes and head type.
#pragma once
#include <cstdint>

constexpr int NOZZLE_NICKNAME_SIZE = 16;
constexpr int NOZZLE_SPECNAME_SIZE = 36;
constexpr int NOZZLE_UNITID_SIZE = 16;

struct NozzleSpecRec {
    int32_t NozzleAvailable;               // 0 "NO", else 1
    char NCFNAME[NOZZLE_NICKNAME_SIZE];    // nickname, at most 15 characters
    char NSPNAME[NOZZLE_SPECNAME_SIZE];    // spec name, at most 35 characters
    double NSPNSIZD;                       // tip diameter
    double NSPNSIZX;
    double NSPNSIZY;
    int32_t NSPTYPE;                       // 0 custom, 1 standard, 2 tool
    char UnitID[NOZZLE_UNITID_SIZE];       // NSPUNITID or NSPEXUNITID, at most 11 characters
    double NSPBSIZD;                       // backlight diameter
    int32_t NSPBLIT;                       // always 0: the item is only validated
    double NCFNBL;                         // bend tolerance
    int32_t NSPHTYPE;                      // fitting head type code
    double NSPNLENG;                       // nozzle length
    double NCFNLT;                         // nozzle length tolerance
    int32_t NSPSOCK;                       // 0 standard, 1 chuck, 3 claw
    int32_t NSPSPP;                        // pressure control
    int32_t NSPIDCOL;                      // ID colour (hexadecimal text)
    double NSPCKDEPTH;                     // chuck depth
    double NSPCLTYP;                       // claw type
    double NSPCL1H, NSPCL2H;
    double NSPCL1L, NSPCL2L;
    double NSPCL1W, NSPCL2W;
    double NSPCL1O, NSPCL2O;
    int32_t NSPTIPPOS;                     // tip position 0 or 1
    int32_t NSPATT;                        // tool type: 1 R7, 2 J6, 3 J73, 0 other
    int32_t NSPWPR;                        // wide part range type
    int32_t NSPTIPS;                       // tip shape: 1 rect, 0 auto
};

// Every field 0 or empty; nozzle type 1 (standard), fitting head type 2.
NozzleSpecRec* InitNozzleSpecRec(NozzleSpecRec* rec);
