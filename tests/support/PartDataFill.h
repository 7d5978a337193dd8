// Fills the part-data units (part numbers, shapes, packages, vendor lists)
// of a job area from short descriptions, the way the part-data reader leaves
// them; ClearPartData empties them again.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PartDataUnits.h"

namespace partfill {

// The fields SetPartNums copies into a PartNumRec; a row the test leaves at its defaults gets
// ShapeIndex -1 and every other number 0.
struct PartNum {
    std::string PartNum{}, ShapeName{}, PackageName{}, BarcodeLabel{};
    int16_t ShapeIndex = -1, PackageIndex = 0;
    int16_t Direction = 0;
    double MaxLength = 0, MaxWidth = 0;
    int16_t LCRCheck = 0, LCRCheckType = 0;
    int32_t SkewCheck = 0;
    int16_t UpsideDownCheck = 0;
};

struct Shape {
    std::string ShapeName{}, NzlName{};
    double Length = 0, Width = 0, Height = 0, PinLength = 0;
    double NzlMinDiameter = 0, NzlMaxDiameter = 0;
    int32_t DoFlux = 0, DoPickupFdrChk = 0;
    uint8_t DoPinTransSeq = 0, IsPushSeq = 0;
    double SqueegeeHeight = 0;
    int32_t TvrPickUpUsing = 0, TvrPlaceUsing = 0;
    int32_t PlaceCheck = 0, PartHeightCheck = 0, DoDippingCheck = 0, LoadCheck = 0;
};

struct Package {
    std::string PackageName{}, PackType{}, BulkCaseType{};
    // NumberOfSlotsOccupied starts at 1, while every other number starts at 0.
    int16_t FeedPitch = 0, TrayColumnQty = 0, TrayRowQty = 0, TrayType = 0, NumberOfSlotsOccupied = 1;
    double TrayWidth = 0, TrayLength = 0, TrayColumnPitch = 0, TrayRowPitch = 0, TrayThickness = 0;
    double Tray1stPickupPosX = 0, Tray1stPickupPosY = 0;
    int32_t AssignFeederIndexingSettings = 0, DoTrayCollisionCheck = 0;
    // Each string fills one row of the record's TrayInfo; strings beyond kTrayInfoRows are
    // dropped.
    std::vector<std::string> TrayInfo;  // cavity rows
};

struct AVL {
    std::string AVLName{};
    std::vector<std::string> PartNums;
};

// snprintf truncates to N-1 characters and always terminates the buffer; for example, with N 8,
// "ABCDEFGHIJ" becomes "ABCDEFG".
template <size_t N>
void Text(char (&out)[N], const std::string& text)
{
    std::snprintf(out, N, "%s", text.c_str());
}

// Empties all four part-data units of one job area, so one test's rows do not carry over into the
// next.
inline void ClearPartData(int unit = 0)
{
    CUnitCorePartNum::GetInstance(unit)->ClearInsideData();
    CUnitCorePartShape::GetInstance(unit)->ClearInsideData();
    CUnitCorePartPackage::GetInstance(unit)->ClearInsideData();
    CUnitCoreAVLData::GetInstance(unit)->ClearInsideData();
}

inline void SetPartNums(const std::vector<PartNum>& rows, int unit = 0)
{
    CUnitCorePartNum* parts = CUnitCorePartNum::GetInstance(unit);
    // Clearing first makes each call replace the earlier rows; an empty list leaves the unit empty
    // and allocates nothing.
    parts->ClearInsideData();
    if (rows.empty()) return;
    ErrRec e;
    // The unit is allocated for exactly the row count before any name is set, and 1 is the success
    // return the assertion expects. A failed ASSERT returns only from this helper, so a caller
    // must check for fatal failures itself.
    ASSERT_EQ(1, parts->AllocPartNumMono(0, static_cast<int>(rows.size()), &e));
    for (size_t i = 0; i < rows.size(); ++i) {
        const PartNum& p = rows[i];
        // Names must differ within the unit; an unnamed row gets one of its own.
        const std::string name = p.PartNum.empty() ? "PART" + std::to_string(i) : p.PartNum;
        int16_t index = -1;
        ASSERT_EQ(1, parts->SetPartNumName(0, name.c_str(), &index, &e));
        // The record is reached through the index SetPartNumName hands back, not through the loop
        // counter.
        PartNumRec* r = parts->MutableRecord(index);
        ASSERT_NE(nullptr, r);
        Text(r->ShapeName, p.ShapeName);
        Text(r->PackageName, p.PackageName);
        Text(r->BarcodeLabel, p.BarcodeLabel);
        r->ShapeIndex = p.ShapeIndex;
        r->PackageIndex = p.PackageIndex;
        r->Direction = p.Direction;
        r->MaxLength = p.MaxLength;
        r->MaxWidth = p.MaxWidth;
        r->LCRCheck = p.LCRCheck;
        r->LCRCheckType = p.LCRCheckType;
        r->SkewCheck = p.SkewCheck;
        r->UpsideDownCheck = p.UpsideDownCheck;
    }
    // The calculation runs once over the whole unit, so it comes after every row is filled.
    ASSERT_EQ(1, parts->CalculationPartNum(0, &e));
}

inline void SetShapes(const std::vector<Shape>& rows, int unit = 0)
{
    CUnitCorePartShape* shapes = CUnitCorePartShape::GetInstance(unit);
    shapes->ClearInsideData();
    if (rows.empty()) return;
    ErrRec e;
    ASSERT_EQ(1, shapes->AllocPartShapeMono(0, static_cast<int16_t>(rows.size()), &e));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Shape& s = rows[i];
        // Names must differ within the unit; an unnamed row gets one of its own.
        const std::string name = s.ShapeName.empty() ? "SHAPE" + std::to_string(i) : s.ShapeName;
        int16_t index = -1;
        ASSERT_EQ(1, shapes->SetPartShapeName(0, name.c_str(), &index, &e));
        PartShapeRec* r = shapes->MutableRecord(index);
        ASSERT_NE(nullptr, r);
        // Unlike the part-number rows, the shape's name is also written into the record itself.
        Text(r->ShapeName, name);
        Text(r->PENNZN, s.NzlName);
        r->PTPSZBX = s.Length;
        r->PTPSZBY = s.Width;
        r->PTPMNH = s.Height;
        r->PTPSZAPL = s.PinLength;
        r->PENNMI = s.NzlMinDiameter;
        r->PENNMA = s.NzlMaxDiameter;
        r->PENFCFD = s.DoFlux;
        r->DoPickupFdrChk = s.DoPickupFdrChk;
        r->DoPinTranscriptionSeq = s.DoPinTransSeq;
        r->IsPushSequence = s.IsPushSeq;
        r->SqueegeeHeight = s.SqueegeeHeight;
        r->TvrPickUpUsing = s.TvrPickUpUsing;
        r->TvrPlaceUsing = s.TvrPlaceUsing;
        r->PTPCRPLC = s.PlaceCheck;
        r->AUTOHEIGHTCHK = s.PartHeightCheck;
        r->DoDippingCheck = s.DoDippingCheck;
        r->LoadCheck = s.LoadCheck;
    }
}

inline void SetPackages(const std::vector<Package>& rows, int unit = 0)
{
    CUnitCorePartPackage* packages = CUnitCorePartPackage::GetInstance(unit);
    packages->ClearInsideData();
    if (rows.empty()) return;
    ErrRec e;
    ASSERT_EQ(1, packages->AllocatePartPackage(0, static_cast<int>(rows.size()), &e));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Package& p = rows[i];
        // An unnamed row gets "PACKAGE" plus its position, as the other units do.
        const std::string name = p.PackageName.empty() ? "PACKAGE" + std::to_string(i) : p.PackageName;
        int16_t index = -1;
        ASSERT_EQ(1, packages->SetPartPackName(0, name.c_str(), &index, &e));
        PackageRec* r = packages->MutableRecord(index);
        ASSERT_NE(nullptr, r);
        Text(r->PackageName, name);
        Text(r->PackType, p.PackType);
        Text(r->BulkCaseType, p.BulkCaseType);
        r->FeedPitch = p.FeedPitch;
        r->TrayColumnQty = p.TrayColumnQty;
        r->TrayRowQty = p.TrayRowQty;
        r->TrayType = p.TrayType;
        r->NumberOfSlotsOccupied = p.NumberOfSlotsOccupied;
        r->TrayWidth = p.TrayWidth;
        r->TrayLength = p.TrayLength;
        r->TrayColumnPitch = p.TrayColumnPitch;
        r->TrayRowPitch = p.TrayRowPitch;
        r->TrayThickness = p.TrayThickness;
        r->Tray1stPickupPosX = p.Tray1stPickupPosX;
        r->Tray1stPickupPosY = p.Tray1stPickupPosY;
        r->AssignFeederIndexingSettings = p.AssignFeederIndexingSettings;
        r->DoTrayCollisionCheck = p.DoTrayCollisionCheck;
        // Zeroing the whole array leaves every row the test did not give as an empty string.
        std::memset(r->TrayInfo, 0, sizeof r->TrayInfo);
        for (size_t row = 0; row < p.TrayInfo.size() && row < kTrayInfoRows; ++row)
            Text(r->TrayInfo[row], p.TrayInfo[row]);
    }
}

inline void SetAVLs(const std::vector<AVL>& rows, int unit = 0)
{
    CUnitCoreAVLData* lists = CUnitCoreAVLData::GetInstance(unit);
    lists->ClearInsideData();
    if (rows.empty()) return;
    ErrRec e;
    ASSERT_EQ(1, lists->AllocAVLDataMono(0, static_cast<int>(rows.size()), &e));
    // A vendor list's name is passed exactly as given; an empty name gets no default.
    for (const AVL& a : rows) {
        int16_t index = -1;
        // The capacity is at least kAVLCapacity and grows to the list's length when the list holds
        // more parts than that.
        const int16_t capacity = static_cast<int16_t>(std::max<size_t>(kAVLCapacity, a.PartNums.size()));
        ASSERT_EQ(1, lists->SetAVLName(0, a.AVLName.c_str(), capacity, &index, &e));
        // The text is a "list" line, then one line per part; for example, parts A and B give
        // "list", then 1,"A" and 1,"B".
        std::string text = "list\n";
        for (const std::string& p : a.PartNums) text += "1,\"" + p + "\"\n";
        // On failure the assertion prints ErrCode in hex.
        ASSERT_EQ(1, lists->SetAVLInfoText(index, text.c_str(), &e)) << std::hex << e.ErrCode;
        int16_t held = 0;
        // Reading back the count checks that every given part number was taken from the text.
        ASSERT_EQ(1, lists->GetPartNumDataCnt(index, &held, &e));
        ASSERT_EQ(static_cast<int16_t>(a.PartNums.size()), held);
    }
}

}  // namespace partfill
