// Recorders for the in-process tests of the job-data relay's tasks: a
// neighbour's send entry is replaced by one that copies the message and
// releases it; waiting, ticks and the message blocks the tests hand in.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "PcMsg.h"
#include "zep/ByteOrder.h"
#include "zep/CmmMsgBlock.h"
#include "zep/ErrRec.h"
#include "zep/Timer.h"

namespace basetest {

using zeptest::Eventually;

// n timer ticks (a timer of n ticks runs out on tick n + 1).
inline void Tick(int n)
{
    ErrRec e;
    for (int i = 0; i < n; ++i) ASSERT_EQ(1, TIM_RunTick(&e));
}

using Bytes = std::vector<uint8_t>;

// One message as a neighbour got it.
struct Sent {
    uint16_t kind = 0, type = 0;  // us_msg_kind, us_msg_type
    Bytes ctl;                    // the control area
    Bytes data;                   // the chain from the data start
    Bytes payload;                // the chain, when it carries a payload
    uint32_t module = 0, route = 0;  // module links only
    uint8_t Code() const { return ctl[0]; }
    uint32_t Word(int i) const { return zep::GetLe32(ctl.data() + 4 * i); }
    uint32_t Logon() const { return Word(1); }
    uint32_t Error() const { return Word(2); }
};

// Copies a message and releases it.
inline Sent Take(MsgBlock* m)
{
    Sent s;
    s.kind = m->us_msg_kind;
    s.type = m->us_msg_type;
    s.ctl.assign(m->Data(), m->Data() + pcmsg::kCtlSize);
    for (const MsgBlock* b = m; b; b = b->pst_next) s.data.insert(s.data.end(), b->pst_data, b->pst_data + b->us_size);
    if (pcmsg::HasPayload(m)) s.payload = s.data;
    ErrRec e;
    EXPECT_EQ(1, CMM_RelMem(m, &e));
    return s;
}

// The messages one neighbour got, in order; tasks add while the test reads.
class Recorder {
public:
    void Add(Sent s)
    {
        std::lock_guard<std::mutex> lk(mu_);
        sent_.push_back(std::move(s));
    }
    size_t Count() const
    {
        std::lock_guard<std::mutex> lk(mu_);
        return sent_.size();
    }
    Sent operator[](size_t i) const
    {
        std::lock_guard<std::mutex> lk(mu_);
        return sent_.at(i);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lk(mu_);
        sent_.clear();
    }

private:
    mutable std::mutex mu_;
    std::vector<Sent> sent_;
};

// A send entry (setter, message, error) that records into R.
template <Recorder& R>
int RecordTo(int16_t, MsgBlock* m, ErrRec*)
{
    R.Add(Take(m));
    return 1;
}

// A message block of the pool with a cleared control area of the given code.
inline MsgBlock* PcBlock(int pool, uint8_t code, uint16_t kind, uint16_t type)
{
    MsgBlock* m = nullptr;
    ErrRec e;
    EXPECT_EQ(1, CMM_GetMem(0, pool, 1, &m, &e));
    pcmsg::ClearCtl(m);
    m->Data()[0] = code;
    m->us_msg_kind = kind;
    m->us_msg_type = type;
    return m;
}

}  // namespace basetest
