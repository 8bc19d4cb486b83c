// Sales that the stand-in authority authorised, released into the shop's database.
#pragma once

#include "shop/shop.h"

/// One `arroz` paid in cash, numbered `number`.
void sellAuthorised(shop::Shop& shop, int number);
