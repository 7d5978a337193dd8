// Module-configuration report texts (family 0x54): the setting codes and the
// combination codes.
#include "CDataCheckEngine.h"
#include "ReportRow.h"

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind CW = ReportKind::CountedWarning;
constexpr ReportKind LE = ReportKind::LocalError;

// Setting codes: local error, missing sections, General, Process Options,
// Modules, Head Setup and Needle Available.
const ReportRow kModuleSettingRows[] = {
    {0x5404, LE, "450 / sub"},
    {0x5406, E, "ctx 452 / 455 / 456"},
    {0x5407, E, "ctx 457 / 460 / 461"},
    {0x5408, E, "ctx 462 / 465 / 466 <- p1"},
    {0x5409, E, "ctx 467 / 470 / 471 / 472 / 473"},
    {0x540A, E, "ctx 474 / 477 / 478 / 479 <- p1 (Null) / 480"},
    {0x540B, E, "ctx 481 / 484 / 485 / 486 <- p1 (Null) / 487"},
    {0x540C, E, "ctx 488 / 491 / 492 / 493 <- p1 (Null) / 494"},
    {0x540D, E, "ctx 495 / 498 / 499 / 500 <- p1 (Null) / 501"},
    {0x540E, E, "ctx 502 / 505 / 506 / 507 <- p1 (Null) / 508"},
    {0x540F, E, "ctx 509 / 512 / 513 / 514 <- p1 (Null) / 515 / 516"},
    {0x5410, E, "ctx 517 / 520 / 521 / 522 <- p1 (Null) / 523"},
    {0x5411, E, "ctx 531 / 534 / 535 / 536 <- p1 (Null) / 537"},
    {0x5412, E, "ctx 538 / 541 / 542 / 543 <- p1 (Null) / 544"},
    {0x5415, E, "ctx 559 / 562 / 563 / 564 <- p1 (Null) / 565"},
    {0x5416, E, "ctx 566 / 569 / 570 / 571 <- p1 (Null) / 572"},
    {0x5417, E, "ctx 573 / 576 / 577 / 578 <- p1 (Null) / 579"},
    {0x5418, E, "ctx 580 / 583 / 584 / 585 <- p1 (Null) / 586"},
    {0x5419, E, "ctx 587 / 590 / 591 / 592 <- p1 (Null) / 593"},
    {0x541A, E, "ctx 602 / 605 / 606 / 607 <- p1 (Null) / 608"},
    {0x541B, E, "ctx 609 / 612 / 613 / 614 <- p1 (Null) / 615"},
    {0x541D, E, "ctx 623 / 626 / 627 / 628 <- p1 / 629"},
    {0x5423, E, "ctx 654 / 657 / 658 / 659 <- p1 / 660"},
    {0x5424, E, "ctx 661 / 664 / 665 / 666 <- p1 / 667"},
    {0x5425, E, "ctx 668 / 671 / 672 / 673 <- p1 / 674"},
    {0x5426, E, "ctx 675 / 678 / 679 / 680 <- p1 / 681"},
    {0x5427, E, "ctx 682 / 685 / 686 / 687 <- p1 / 688"},
    {0x5428, E, "ctx 689 / 692 / 693 / 694 <- p1 / 695"},
    {0x5429, E, "ctx 696 / 699 / 700 / 701 <- p1 / 702"},
    {0x542A, E, "ctx 703 / 706 / 707 / 708 <- p1 / 709"},
    {0x542B, E, "ctx 710 / 713 / 714 / 715 <- p1 / 716"},
    {0x542C, E, "ctx 717 / 720 / 721 / 722 <- p1 / 723"},
    {0x542D, E, "ctx 724 / 727 / 728 / 729 <- p1 / 730"},
    {0x542E, E, "ctx 2852 / 2855 / 2856 / 2857 <- p1 (Null) / 2858"},
    {0x542F, E, "ctx 2859 / 2862 / 2863 / 2864 <- p1 (Null) / 2865"},
    {0x5430, E, "ctx 2866 / 2869 / 2870 / 2871 <- p1 (Null) / 2872"},
    {0x5431, E, "ctx 2873 / 2876 / 2877 / 2878 <- p1 (Null) / 2879"},
    {0x5432, E, "ctx 2880 / 2883 / 2884 / 2885 <- p1 (Null) / 2886"},
    {0x5433, E, "ctx 731 / 734 / 735 / 736"},
    {0x5440, E, "ctx 758 / 761 / 762 / 763 <- p1 (Null) / 764"},
    {0x5441, E, "ctx 765 / 768 / 769 / 770 <- p1 (Null) / 771 / 4074"},
    {0x5442, E, "ctx 772 / 775 / 776 / 777 <- p1 (Null) / 778"},
    {0x5444, E, "ctx 524 / 527 / 528 / 529 <- p1 (Null) / 530"},
    {0x5448, E, "ctx 545 / 548 / 549 / 550 <- p1 (Null) / 551"},  // 549 is not in the table
    {0x5449, E, "ctx 552 / 555 / 556 / 557 <- p1 (Null) / 558"},
    {0x5453, E, "ctx 3472 / 3475 / 3476 / 3477 <- p1 / 3478"},
    {0x5466, E, "ctx 758 / 761 / 762 / 3735 <- p1 (Null) / 3734"},
    {0x5467, E, "ctx 758 / 761 / 762 / 3736 <- p1 (Null) / 764"},
    {0x546F, E, "ctx 3759 / 3762 / 3763 / 3764 <- p1 / 3765"},
    {0x5470, E, "ctx 3773 / 3776 / 3777 / 3778 <- p1 / 3779"},
    {0x5471, E, "ctx 3780 / 3783 / 3784 / 3785 <- p1 / 3786"},
    {0x5472, E, "ctx 3787 / 3790 / 3791 / 3792 <- p1 / 3793"},
    {0x5473, E, "ctx 3766 / 3769 / 3770 / 3771 <- p1 / 3772"},
    {0x5474, E, "ctx 3945 / 3948 / 3949 / 3950 <- p1 / 3951"},
    {0x54A0, E, "ctx 4158 / 4161 / 4162 / 4163 <- p1 / 4164"},
};

// Combination codes: module type, heads, stages, cameras, trays, feeders,
// conveyors and settings that contradict each other. "NULL" in p2 stands for
// no second head or camera.
const ReportRow kModuleCombinationRows[] = {
    {0x541C, E, "?n >= 2 & p2 == 'BG(J6)': header counted warning / ctx 616 / 619 / 620 / 621 <- p1 / 622"},
    {0x541E, E, "ctx 638 / 641 / 642 / 643 <- p1 / 644 <- p2 / 645"},
    {0x541F, E, "ctx 646 / 649 / 650 / 651 <- p1 / 652 <- p2 / 653"},
    {0x5421, E, "ctx 594 / 597 / 598 / 599 <- p1 (Null) / 600 <- p2 / 601"},
    {0x5422, E, "ctx 2844 / 2847 / 2848 / 2849 <- p1 / 2850 <- p2 / 2851"},
    {0x5436, E, "ctx 737 / 740 / 741 <- p1 / 742 <- p2 / 743"},
    {0x5439, E, "ctx 744 / 747 / 748 / 749 <- p1 / 750"},
    {0x543A, E, "ctx 751 / 754 / 755 / 756 <- p1 / 757"},
    {0x543B, E, "ctx 3054 / 3057 / 3058 / 3059 <- p1 / 3060 <- p2 / 3061"},
    {0x543C, E, "ctx 3063 / 3066 / 3067 / 3068 <- p1 / 3069 <- p2 / 3070"},
    {0x543D, E, "ctx 3072 / 3075 / 3076 / 3077 <- p1 / 3078 <- p2 / 3079 <- p3 / 3080 <- p4 / 3081"},
    {0x5445, E, "ctx 630 / 633 / 634 / 635 <- p1 / 636 <- p2 / 637"},
    {0x5446, E, "ctx 3187 / 3190 / 3191 / 3192 <- p1 / 3193 <- p2 / 3194 <- p3 / 3195 <- p4 / 3196"},
    {0x544A, E, "ctx 3353 / 3356 / 3357 / 3358 <- p1 / 3359 / 3360 / 3361"},
    {0x5450, E, "787 / 788 / 789 <- p1 (Null) / ctx 790 / 793 / 794 / ?!A: 795 <- p2 / ?B: 796 <- p5 / 797 / 798"
                " / ?!A: 799 / ?!A: 800 <- p3 / ?!A: 801 <- p4 / ?B: 4323 / ?B: 800 <- p6 / ?B: 801 <- p7"
                " / where A = p8 ^= 'LONG' & !p9 ^= 'VIEW1' / where B = p8 ^= 'LONG' & p10 ^= 'VIEW2'"},
    {0x5451, E, "ctx 3419 / 3422 / 3423 / 3424 <- p1 / 3425 <- p2 / 3426 <- p3 / 3427 <- p4 / 3430 / 3431 <- p5"
                " / 3432 / 3433 / 3434"},
    {0x5459, E, "ctx 3611 / 3614 / 3615 / 3616 <- p1 / 3617 / 3618"},
    {0x545B, E, "ctx 3583 / 3586 / 3587 / 3588 <- p1 / ?p2 != 'NULL': 3589 <- p2 / 3590"},
    {0x545D, E, "ctx 3619 / 3622 / 3623 / 3624 <- p1 / 3625 <- p2 / 3626 / 3627"},
    {0x545E, E, "ctx 3628 / 3631 / 3632 / 3633 <- p1 / 3634 / 3635 / 3636 / 3637"},
    {0x545F, E, "ctx 3651 / 3654 / 3655 / 3656 <- p1 / 3657 <- p2 / 3658 <- p3 / 3659 / 3660"},
    {0x5460, E, "ctx 4292 / 4295 / 4296 / 4297 <- p1 / 4298 <- p2 / 4299 <- p3 / 4300"},
    {0x5461, E, "ctx 3661 / 3664 / 3665 / 3666 <- p1 / 3667 <- p2 / 3668 <- p3 / 3669 / 3670 / 3671"},
    {0x5462, E, "ctx 3713 / 3716 / 3717 / 3718 <- p1 / 3719 <- p2 / 3720 / 3721"},
    {0x5464, CW, "ctx 3724 / 3727 / 3728 / 3733 / 3732"},
    {0x5465, CW, "ctx 3724 / 3727 / 3728 / 3729 <- p2 / 3730 <- p3 / 3731 / 3732"},
    {0x5476, E, "ctx 3054 / 3057 / 3992 <- p1"},
    {0x5478, E, "ctx 3054 / 3057 / 3993 <- p1"},
    {0x547D, E, "ctx 3054 / 3057 / 4002 <- p1"},
    {0x5480, E, "ctx 3054 / 3057 / 4001 <- p1"},
    {0x5483, E, "ctx 3583 / 3586 / 3587 / 3588 <- p1 / ?p2 != 'NULL': 3589 <- p2 / 4000"},
    {0x5484, E, "ctx 4024 / 4027 / 4028 / 4029 <- p1 / 4030 / 4031 <- p2 / 4032 / 4033 <- p3 / 4034 / 4035"},
    {0x5486, E, "ctx 3054 / 3057 / 4291 <- p1"},
    {0x54A1, E, "ctx 4165 / 4168 / 4169 / 4170 / 4171"},
    {0x54A2, E, "ctx 4172 / 4175 / 4176 / 4177 / 4178 / 4179 / 4180"},
    {0x54CE, E, "ctx 3054 / 3057 / 5792 / 5793"},
    {0x54CF, E, "ctx 3054 / 3057 / 5794 <- p1"},
    {0x54FD, E, "ctx 5225 / 5228 / 5229 <- p1 / p2"},
};

template <size_t N>
constexpr size_t Count(const ReportRow (&)[N])
{
    return N;
}

const ReportTable kModuleTables[] = {
    {"module settings", kModuleSettingRows, Count(kModuleSettingRows)},
    {"module combinations", kModuleCombinationRows, Count(kModuleCombinationRows)},
};

const bool kRegistered = [] {
    for (const ReportTable& t : kModuleTables) RegisterReportTable(t.family, t.rows, t.count);
    return true;
}();

}  // namespace

int CDataCheckEngine::WriteModuleReport(ErrRec* rec, ReportParams params)
{
    (void)kRegistered;
    const uint16_t code = static_cast<uint16_t>(rec ? rec->ErrCode : 0);
    if (code < 0x5404 || code > 0x54FF) return 0;
    if (code == 0x5420) return WriteMachineTypeUnknown(rec, params);
    for (const ReportTable& t : kModuleTables) {
        if (const ReportRow* row = FindReportRow(t.rows, t.count, code)) {
            WriteReportRow(*this, rec, params, *row);
            break;
        }
    }
    return 0;
}
