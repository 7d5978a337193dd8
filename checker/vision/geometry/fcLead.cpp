/*
 * Validates a lead data block against a fixed table of rules and counts its flagged leads.
 * ValidateWithMask first runs the header rules that the mask selects. It then walks the elements
 * in order and runs the selected element rules on each in table order. The first rule that fails
 * records its code and subcode in m_result and ends the walk. Validate takes the mask from the
 * virtual GetCheckMask, so a subclass chooses which rules run.
 */
#include "fcLead.h"

namespace {
// Kind codes the kind rule accepts are 1 to 16, 23, 24, 33 and 34; any other code on a used
// element fails with code 32.
bool KindListed(int32_t k) { return (k >= 1 && k <= 16) || k == 23 || k == 24 || k == 33 || k == 34; }
// An element counts as used when flag bit 0 or bit 1 is set; the UsedElement and UsedWithLeads
// rules skip elements that are not used.
bool Used(const fcLeadElement& e) { return (e.flags & 3) != 0; }
}  // namespace

// The validation in order; the first failing rule ends it.
const std::vector<fcLeadRule>& fcLeadRules()
{
    using R = fcLeadRule;
    // clang-format off
    static const std::vector<fcLeadRule> kRules = {
        {kLeadMaskHeader,  false, R::Header,        44, 2003, [](const fcLeadData& d, const fcLeadElement*) { return d.bodyPolarity != 0 && d.bodyPolarity != 1; }},
        {kLeadMaskHeader,  false, R::Header,        46, 2004, [](const fcLeadData& d, const fcLeadElement*) { return static_cast<uint32_t>(d.minNumSeg) > 100; }},
        {kLeadMaskFlagged, false, R::Header,        35, 2010, [](const fcLeadData& d, const fcLeadElement*) { return fcCountFlaggedLeads(d) < 1; }},
        {kLeadMaskRepeats, true,  R::AnyElement,    33, 2009, [](const fcLeadData&, const fcLeadElement* e) { return (e->flags & 0x80) != 0; }},
        {kLeadMaskSide,    false, R::UsedElement,   42, 2005, [](const fcLeadData&, const fcLeadElement* e) { return static_cast<uint32_t>(e->side) % 90000u != 0; }},
        {kLeadMaskWidth,   false, R::UsedWithLeads, 36, 2011, [](const fcLeadData&, const fcLeadElement* e) { return e->width == 0; }},
        {kLeadMaskLength,  false, R::UsedWithLeads, 37, 2012, [](const fcLeadData&, const fcLeadElement* e) { return e->length == 0; }},
        {kLeadMaskKind,    false, R::UsedElement,   32, 2007, [](const fcLeadData&, const fcLeadElement* e) { return !KindListed(e->kind); }},
        {kLeadMaskRatio,   false, R::UsedElement,   45, 2008, [](const fcLeadData&, const fcLeadElement* e) { return static_cast<uint32_t>(e->ratio) > 100; }},
    };
    // clang-format on
    return kRules;
}

// Sums the lead counts, not the elements: two flagged elements of 4 and 6 leads give 10, and a
// negative count lowers the sum.
int64_t fcCountFlaggedLeads(const fcLeadData& d)
{
    int64_t n = 0;
    for (const fcLeadElement& e : d.elements)
        if (e.flags & 1) n += e.count;
    return n;
}

// Without a data block the count is 0.
int64_t fcLead::CountFlaggedLeads() const { return m_data ? fcCountFlaggedLeads(*m_data) : 0; }

int fcLead::ValidateWithMask(uint32_t mask)
{
    // Clears the previous finding, so a pass leaves code and subcode 0.
    m_result[0] = m_result[1] = 0;
    m_resultShort = 0;
    auto finding = [&](const fcLeadRule& r) {
        m_result[0] = r.code;
        m_result[1] = r.subCode;
        return r.code;
    };
    // Without a data block, validation reports code 2 with subcode 1003 before any rule runs.
    if (!m_data) {
        m_result[0] = 2;
        m_result[1] = 1003;
        return 2;
    }
    const std::vector<fcLeadRule>& rules = fcLeadRules();
    // A rule runs when its mask bit is set, or, for an inverted rule, when the bit is clear. The
    // default mask 251 has bit 4 clear, so the inverted repeat rule runs and fails any element
    // with flag 0x80.
    auto runs = [&](const fcLeadRule& r) { return ((mask & r.maskBit) != 0) != r.inverted; };
    // All header rules run before any element rule, so a bad header hides every element finding.
    for (const fcLeadRule& r : rules) {
        if (r.scope != fcLeadRule::Header || !runs(r)) continue;
        if (r.fails(*m_data, nullptr)) return finding(r);
    }
    // The walk is element by element: a rule failing on the first element wins over an earlier
    // table row that would fail only on a later element.
    for (const fcLeadElement& e : m_data->elements) {
        for (const fcLeadRule& r : rules) {
            if (r.scope == fcLeadRule::Header || !runs(r)) continue;
            if (r.scope != fcLeadRule::AnyElement && !Used(e)) continue;
            // Width and length are checked only on used elements with at least one lead.
            if (r.scope == fcLeadRule::UsedWithLeads && e.count <= 0) continue;
            if (r.fails(*m_data, &e)) return finding(r);
        }
    }
    return 0;
}
