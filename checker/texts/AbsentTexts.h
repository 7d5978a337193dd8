// Text numbers that the checker's own string table does not hold: their
// report lines print empty unless a language library supplies the text.
#pragma once

inline constexpr unsigned kAbsentTexts[] = {549, 2118, 3124, 3137, 3158, 3944, 5432, 5433};
