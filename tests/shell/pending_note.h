// A sale issued while the tax authority does not answer, so that its note waits for a contingency pass.
#pragma once

namespace shop {
class Shop;
}

void issueWithoutAuthority(shop::Shop& shop);
