// Writing and reading BmccFrames.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <sys/socket.h>

#include "link/Bmcp.h"
#include "link/CommSocket.h"

namespace {

// Size of the receive buffer that each read fills; one recv takes at most this much.
constexpr uint32_t kHeldSize = 64 * 1024;
constexpr int kMostPieces = 1024;  // what one call takes

// Logs a failed send with the device, the port (link index mod 2) and the errno; a call that
// succeeded but sent nothing logs code 0.
void SendFailed(const BmcpSendRec& rec, int ok, const ErrRec& err)
{
    char line[128];
    std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]CommSendData dwErrorCode = %ld\r\n",
                  static_cast<long>(rec.module), static_cast<long>(rec.index % 2),
                  static_cast<long>(static_cast<int32_t>(ok ? 0 : err.SubErrCode)));
    BMCP_Log(1, line);
}

// Sends all of the pieces, in as few calls as the socket allows; false when
// the link is closed.
bool SendAll(BmcpSendRec& rec, iovec* pieces, int count)
{
    while (count > 0) {
        uint32_t sent = 0;
        ErrRec err;
        // The busy flag is up only while the task is inside the socket call, so a status reader
        // can see where it is blocked.
        rec.dwSocketStat |= BMCP_SEND_BLOCK;
        int ok = CommSendPieces(rec.hHandle.load(), pieces, std::min(count, kMostPieces), &sent, &err);
        rec.dwSocketStat &= ~BMCP_SEND_BLOCK;
        // A call that sent nothing, a full buffer on a non-blocking socket included, ends the
        // frame as if the link were closed.
        if (!ok || sent == 0) {
            SendFailed(rec, ok, err);
            return false;
        }
        // Drops the pieces sent whole and trims the first partial one: with pieces of 20, 100 and
        // 8 bytes and 70 sent, the first piece goes and the second starts 50 bytes in with 50
        // left. The caller's iovec array is changed in place.
        while (count > 0 && sent >= pieces->iov_len) {
            sent -= static_cast<uint32_t>(pieces->iov_len);
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + sent;
            pieces->iov_len -= sent;
        }
    }
    return true;
}

// Takes what the socket holds, up to the room of the held buffer; false when
// the link is closed. The wait before the read lets a task asked to stop end
// there.
bool Fill(BmcpRecvRec& rec, BmcpConn conn)
{
    // The buffer is sized once, and later reads reuse it.
    if (rec.held.size() < kHeldSize) rec.held.resize(kHeldSize);
    int ready = 0;
    uint32_t got = 0;
    ErrRec err;
    rec.dwSocketStat |= BMCP_RECV_BLOCK;
    int ok = CommWaitReady(1, conn.sock, &ready);
    if (ok) ok = CommRecvData(conn.sock, rec.held.data(), kHeldSize, &got, &err);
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
    // A recv that answers 0 bytes means the peer closed.
    if (got == 0) {
        std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]RecSize0 NG0!!\r\n", static_cast<long>(rec.module),
                      static_cast<long>(rec.index % 2));
        BMCP_Log(1, line);
        return false;
    }
    rec.heldAt = 0;
    rec.heldEnd = got;
    // Ties the held bytes to this connection so that RecvAll can drop them after a reconnect.
    rec.heldSerial = conn.serial;
    return true;
}

// Receives all of a run, first from what an earlier read held; false when the
// link is closed.
bool RecvAll(BmcpRecvRec& rec, BmcpConn conn, uint8_t* p, uint32_t n)
{
    // Bytes read on an earlier connection belong to no frame of this one.
    if (rec.heldSerial != conn.serial) rec.heldAt = rec.heldEnd = 0;
    while (n > 0) {
        if (rec.heldAt == rec.heldEnd && !Fill(rec, conn)) return false;
        // With 100 bytes held and 60 wanted, this takes 60; the next request for 60 takes the last
        // 40, then refills the buffer for the remaining 20.
        const uint32_t take = std::min(n, rec.heldEnd - rec.heldAt);
        std::memcpy(p, rec.held.data() + rec.heldAt, take);
        rec.heldAt += take;
        p += take;
        n -= take;
    }
    return true;
}

// A frame that failed leaves nothing for the next.
int Dropped(BmcpRecvRec& rec)
{
    BMCP_DropHeld(rec);
    return 1;
}

}  // namespace

void BMCP_DropHeld(BmcpRecvRec& rec) { rec.heldAt = rec.heldEnd = 0; }

int BMCP_WriteFrame(BmcpSendRec& rec, MsgBlock* chain)
{
    std::vector<iovec> pieces;
    // The header and the first block's data form one contiguous piece.
    pieces.push_back({chain->LinkFrameHeader(), CMM_LINK_HDR_SIZE + chain->us_size});
    uint32_t count = CMM_LINK_HDR_SIZE + chain->us_size;
    for (MsgBlock* b = chain->pst_next; b; b = b->pst_next) {
        if (b->us_size) pieces.push_back({b->pst_data, b->us_size});
        count += b->us_size;
    }
    uint8_t tail[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // The pad counts the header and all data bytes. For example, 22 bytes give pad 2, so the piece
    // starts 2 bytes into tail and sends 00 00 followed by the four 0xFF footer bytes.
    const uint32_t pad = (4 - count % 4) % 4;
    pieces.push_back({tail + 4 - pad, pad + 4});
    // On a closed link the frame is not counted and 1 is answered.
    if (!SendAll(rec, pieces.data(), static_cast<int>(pieces.size()))) return 1;
    ++rec.sent;
    return 0;
}

int BMCP_ReadFrame(BmcpRecvRec& rec, BmcpConn conn, uint32_t count, MsgBlock* chain, int footer)
{
    uint32_t left = count;
    for (MsgBlock* b = chain; b && left > 0; b = b->pst_next) {
        // A 70-byte frame over a small block and then a large one fills 64 bytes and then 6.
        const uint32_t room = b->us_poolNo == 1 ? 64 : CMM_LARGE_DATA;
        const uint32_t amount = std::min(left, room);
        b->us_size = static_cast<uint16_t>(amount);
        if (!RecvAll(rec, conn, b->pst_data, amount)) return Dropped(rec);
        left -= amount;
    }
    if (left > 0) return Dropped(rec);  // the chain was too short
    if (!footer) return 0;
    uint8_t tail[8];
    const uint32_t pad = (4 - (count % 4)) % 4;
    if (!RecvAll(rec, conn, tail, pad + 4)) return Dropped(rec);
    // The footer follows the pad and is read little-endian.
    if (zep::GetLe32(tail + pad) != BMCP_FOOTER) {
        char line[96];
        std::snprintf(line, sizeof line, "[Dev:%ld Port:%ld Err]FooterNG!!\r\n",
                      static_cast<long>(rec.module), static_cast<long>(rec.index % 2));
        BMCP_Log(1, line);
        return Dropped(rec);
    }
    return 0;
}
