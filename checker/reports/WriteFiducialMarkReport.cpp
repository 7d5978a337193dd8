// Fiducial-mark report texts (family 0x5D).
#include "ReportFamily.h"

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind LE = ReportKind::LocalError;

const ReportRow kFiducialMarkRows[] = {
    {0x5D04, E, "2553 <- side / 2554 / 2555 / 2556 <- p1 (Null) / 2557"},
    {0x5D07, LE, "2558 / sub"},
    {0x5D09, E, "2560 <- side / 2561 / 2562 / 2563"},
    {0x5D0A, E, "2564 <- side / 2565 / 2566 / 2567"},
    {0x5D0B, E, "2568 <- side / 2569 / 2570 / 2571 / 2572"},
    {0x5D0C, E, "2573 <- side / 2574 / 2575 / 2576 <- p1 / 2577 <- p2 (Null) / 2578"},
    {0x5D0D, E, "2579 <- side / 2580 / 2581 / 2582 <- p1, p2 / 2583 <- p3 (Null) / 2584 / 2585"},
    {0x5D0E, E, "2586 <- side / 2587 / 2588 / 2589 <- p1, p2 / 2590 <- p3 (Null) / 2591 / 2592"},
    {0x5D0F, E, "2593 <- side / 2594 / 2595 / 2596 <- p1, p2 / 2597 <- p3 (Null) / 2598"},
    {0x5D10, E, "2599 <- side / 2600 / 2601 / 2602 <- p1 (Null) / 2603"},
    {0x5D11, E, "2604 <- side / 2605 / 2606 / 2607 <- p1, p2 / 2608 <- p3 (Null) / 2609"},
    {0x5D12, E, "2610 <- side / 2611 / 2612 / 2613 <- p1, p2 / 2614 <- p3 (Null) / 2615"},
    {0x5D13, E, "2616 <- side / 2617 / 2618 / 2619 <- p1, p2 / 2620 <- p3 (Null) / 2621"},
    {0x5D14, E, "ctx 2622 / 2625 / 2626 / 2627"},
    {0x5D15, E, "ctx 2628 / 2631 / 2632 / 2633"},
    {0x5D16, E, "ctx 2634 / 2637 / 2638 / 2639"},
    {0x5D17, E, "ctx 2640 / 2643 / 2644 / 2645 <- p1 (Null) / 2646"},
    {0x5D18, E, "ctx 2647 / 2650 / 2651 / 2652 <- p1 (Null) / 2653"},
    {0x5D19, E, "ctx 2654 / 2657 / 2658 / 2659 / 2660 <- p1"},
    {0x5D1A, E, "2661 <- side / 2662 / 2663 / 2664 <- p1, p2 / 2665 <- p3 / 2666"},
    {0x5D1B, E, "2667 <- side / 2668 / 2669 / 2670 <- p1, p2 / 2671 <- p3 / 2672"},
    {0x5D1C, E, "2673 <- side / 2674 / 2675 / 2670 <- p1, p2 / 2677 <- p3 / 2678"},
    {0x5D1D, E, "2679 <- side / 2680 / 2681 / 2682 <- p1, p2 / 2683 <- p3 / 2684"},
    {0x5D1E, E, "2685 <- side / 2686 / 2687 / 2688 / 2689"},
    {0x5D1F, E, "2690 <- side / 2691 / 2692 / 2693 <- p1 / 2694 / 2695"},
    {0x5D20, E, "2702 <- side / 2703 / 2704 / 2705 / 2706"},
    {0x5D21, E, "2696 <- side / 2697 / 2698 / 2699 <- p1 / 2700 / 2701"},
    {0x5D22, E, "2707 <- side / 2708 / 2709 / ?L: 4329 / ?!L: 2710 / where L = p1 ^= 'LONG'"},
    {0x5D23, E, "6015 <- side / 6016 / 6017 / 6018 / 6019 <- p1 / 6020"},
};

const ReportTable kFiducialMarkTables[] = {{"fiducial-mark", kFiducialMarkRows}};

}  // namespace

extern const ReportFamily kFiducialMarkReports = {
    .name = "fiducial-mark", .first = 0x5D04, .last = 0x5D23, .tables = kFiducialMarkTables};
