// The work tables of the promotions, which live for one sale.
#pragma once

#include "platform/currency.h"

#include <vector>

namespace data {

struct Promocoes {
    /// Units sold towards a quantity promotion.
    struct Quantidade {
        QString CODIGO;
        QString CODIGO_PROMOCAO;
        Currency QTD_ACUMULADA;
    };
    /// A parent waiting for its partner.
    struct Pai {
        QString CODIGO;
        QString CODIGO_PROMOCAO;
        Currency QTD_ACUMULADA;
        Currency VLR_PROMOCAO;
    };
    /// A child waiting for its partner.
    struct Filha {
        QString CODIGO;
        QString CODIGO_PAI;
        Currency QTD_ACUMULADA;
        Currency VLR_PROMOCAO;
        QString NUMERO_ORDEM;
    };
    /// A parent and child of a general promotion. A parent's own row has itself as the child.
    struct Geral {
        QString CODIGO_ITEM_PAI;
        Currency QTD_ITEM_PAI;
        QString CODIGO_ITEM_FILHO;
        Currency QTD_ITEM_FILHO;
        QString CODIGO_PROMOCAO;
    };

    std::vector<Quantidade> CDS_PROMOCAO;
    std::vector<Pai> CDS_PROMOCAO_PAI;
    std::vector<Filha> CDS_PROMOCAO_FILHA;
    /// By parent, then child.
    std::vector<Geral> CDS_PROMOCAO_GERAL;
};

struct Environment;

/// Adds the pairs that a product's ITR_PROMOCAO_GERAL describes and that are not there yet, and returns the
/// promotion's code. A malformed text is reported and adds nothing.
QString Processa_Promocao(const Environment&, Promocoes& promotions, const QString& text, const QString& product);

/// Writes "Promocao_", "Promocao_Pai_" and "Promocao_Filha_" + coupon + ".XML" into the month's archive folder, each
/// when its table has rows. A failure is only logged.
void archivePromotions(const Environment&, const Promocoes& promotions, const QString& coupon);

} // namespace data
