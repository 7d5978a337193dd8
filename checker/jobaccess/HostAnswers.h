// What the host answered during one check, kept so that the layer does not
// ask the same question twice (host mode only).
//
// Kept from JobAccessBeginCheck to JobAccessEndCheck, by the job under check
// (name, revision, side, group, model) and the record set: the filter item of
// each record ("ID", "ModuleNumber") that the walks of the filtered access
// kinds and the reference-list counts read, absent answers included. Outside
// a check nothing is kept. Only answers the host gave are kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jobaccess {

// The filter item of the records of one set, by record position.
struct FilterColumn {
    std::vector<int32_t> values;   // the item read as a decimal number
    std::vector<uint8_t> present;  // 0: the record has no such item
    bool complete = false;         // every record is here: values.size() records
    // Keeps the answer for record values.size() (text null: absent); answers
    // for records already held are left as they are.
    void Put(size_t record, const char* text);
};

// True between JobAccessBeginCheck and JobAccessEndCheck.
bool AnswersKept();
// The identity of a host record set within the check: the job under check,
// then the arguments of the open.
std::string SetKey(int32_t kind, const std::string& block, const std::string& section, int side,
                   const char* model);
// The column of an item in the records of a set; null outside a check.
FilterColumn* ColumnOf(const std::string& setKey, const char* item);

// Forgets every answer; from now on answers are kept or not.
void ForgetAnswers(bool keepFromNowOn);

}  // namespace jobaccess
