// Writing and reading BmccFrames.
#include <algorithm>
#include <cstdio>
#include <sys/socket.h>

#include "link/Bmcp.h"
#include "link/CommSocket.h"

namespace {

// Sends all of a run; false when the link is closed.
bool SendAll(BmcpSendRec& rec, const uint8_t* p, uint32_t n)
{
    while (n > 0) {
        uint32_t sent = 0;
        ErrRec err;
        rec.dwSocketStat |= BMCP_SEND_BLOCK;
        int ok = CommSendData(rec.hHandle.load(), p, n, &sent, &err);
        rec.dwSocketStat &= ~BMCP_SEND_BLOCK;
        if (!ok || sent == 0) {
            char line[128];
            std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]CommSendData dwErrorCode = %ld\r\n",
                          static_cast<long>(rec.module), static_cast<long>(rec.index % 2),
                          static_cast<long>(static_cast<int32_t>(ok ? 0 : err.SubErrCode)));
            BMCP_Log(1, line);
            return false;
        }
        p += sent;
        n -= sent;
    }
    return true;
}

// Receives all of a run; false when the link is closed. The wait before each
// read lets a task asked to stop end there.
bool RecvAll(BmcpRecvRec& rec, int sock, uint8_t* p, uint32_t n)
{
    while (n > 0) {
        int ready = 0;
        uint32_t got = 0;
        ErrRec err;
        rec.dwSocketStat |= BMCP_RECV_BLOCK;
        int ok = CommWaitReady(1, sock, &ready);
        if (ok) ok = CommRecvData(sock, p, n, &got, &err);
        else err = {COMM_E_DATA, 0};
        rec.dwSocketStat &= ~BMCP_RECV_BLOCK;
        char line[128];
        if (!ok) {
            std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]CommRecvData Err dwErrorCode = %ld\r\n",
                          static_cast<long>(rec.module), static_cast<long>(rec.index % 2),
                          static_cast<long>(static_cast<int32_t>(err.SubErrCode)));
            BMCP_Log(1, line);
            return false;
        }
        if (got == 0) {
            std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]RecSize0 NG0!!\r\n",
                          static_cast<long>(rec.module), static_cast<long>(rec.index % 2));
            BMCP_Log(1, line);
            return false;
        }
        p += got;
        n -= got;
    }
    return true;
}

}  // namespace

int BMCP_WriteFrame(BmcpSendRec& rec, MsgBlock* chain)
{
    if (!SendAll(rec, chain->LinkFrameHeader(), CMM_LINK_HDR_SIZE + chain->us_size)) return 1;
    uint32_t count = CMM_LINK_HDR_SIZE + chain->us_size;
    for (MsgBlock* b = chain->pst_next; b; b = b->pst_next) {
        if (!SendAll(rec, b->pst_data, b->us_size)) return 1;
        count += b->us_size;
    }
    const uint8_t tail[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint32_t pad = (4 - count % 4) % 4;
    if (!SendAll(rec, tail + 4 - pad, pad + 4)) return 1;
    ++rec.sent;
    return 0;
}

int BMCP_ReadFrame(BmcpRecvRec& rec, int sock, uint32_t count, MsgBlock* chain, int footer)
{
    uint32_t left = count;
    for (MsgBlock* b = chain; b && left > 0; b = b->pst_next) {
        const uint32_t room = b->us_poolNo == 1 ? 64 : CMM_LARGE_DATA;
        const uint32_t amount = std::min(left, room);
        b->us_size = static_cast<uint16_t>(amount);
        if (!RecvAll(rec, sock, b->pst_data, amount)) return 1;
        left -= amount;
    }
    if (left > 0) return 1;  // the chain was too short
    if (!footer) return 0;
    uint8_t tail[8];
    const uint32_t pad = (4 - (count % 4)) % 4;
    if (!RecvAll(rec, sock, tail, pad + 4)) return 1;
    if (zep::GetLe32(tail + pad) != BMCP_FOOTER) {
        char line[96];
        std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]FooterNG!!\r\n",
                      static_cast<long>(rec.module), static_cast<long>(rec.index % 2));
        BMCP_Log(1, line);
        return 1;
    }
    return 0;
}
