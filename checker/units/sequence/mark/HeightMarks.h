// How many height marks a job area holds, for the units that only ask that
// of the marks (the board and module checks of the panel height): the sum of
// the two height-mark counters of the mark unit of the area's current side,
// 0 when it has none. Defined with the mark unit's getters.
#pragma once

int HeightMarkCountOfArea(int jobArea);
