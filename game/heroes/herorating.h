#pragma once
// The rating the hall of fame shows for a record: the enemy's hits D times
// the wins W times 100, over the shots S times the losses L (over S alone
// when L <= 0), to the nearest integer with a half going to the even one,
// and never above 100. The counts are multiplied without overflow, so large
// counts give the true rating.

#include "game/heroes/herorecord.h"

// `previous` is the rating of the row before; it is shown again when the
// quotient cannot be formed: a zero denominator, or a quotient below the
// 32-bit range (only negative counts of a damaged file get there).
int HeroRating(const THeroRecord& record, int previous);
