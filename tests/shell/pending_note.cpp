/*
 * Sells one item paid in cash and issues its note while the shop's authority is stopped, then
 * starts the authority again.
 */
#include "pending_note.h"

#include "issuing/nfce/issue.h"
#include "issuing/nfce/setup.h"
#include "shop/shop.h"

void issueWithoutAuthority(shop::Shop& shop)
{
    station::TG& g = shop.g;
    shop.sell(demo::produto::arroz);
    g.DMXML.vendaAtual.saveHeader(data::Venda(g.DMXML.vendaAtual.header())
                                      .set(VEN_NATUREZA_OP, u"01"_s)
                                      .set(VEN_VLR_DINHEIRO, demo::produto::arroz.price));
    shop.prompts.allowMessage({});
    // The setup runs while the authority still answers; the stop covers the issuing alone.
    issuing::ConfiguraNFCe(g);
    shop.authority.stop();
    ASSERT_TRUE(issuing::GerarXMLVenda_NFCe(g, {}));
    shop.authority.start();
}
