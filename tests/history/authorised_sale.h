// Sales that the stand-in authority authorised, released into the shop's database.
#pragma once

#include "shop/shop.h"

/// One `arroz` paid in cash, numbered `number`.
void sellAuthorised(shop::Shop& shop, int number);

/// One `arroz` whose first attempt, `number`, got no answer: the copy `number` + 1 was issued off line.
void sellOffline(shop::Shop& shop, int number);

/// The same, but the authority authorised `number` and its answer was lost.
void sellLostAnswer(shop::Shop& shop, int number);
