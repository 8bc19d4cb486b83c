// SAT coupons issued by the stand-in device and released, for the SAT history's tests.
#pragma once

#include "shop/shop.h"

/// The shop in SAT mode, its device's first coupon 123, the cancellation asking no password.
class SatShop : public shop::Shop {
public:
    SatShop();

    /// One `arroz`, paid in cash, issued and released. Returns its stored header.
    data::Venda sellSat();
    data::Venda row(const QString& number);
    Currency stockOfArroz();
};
