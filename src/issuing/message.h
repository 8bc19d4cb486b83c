// The coupon's message: the pieces that both fiscal modes word alike. Each mode orders them and adds its own.
// A ";" starts a printed line, and a piece that does not apply is empty.
#pragma once

#include "issuing/closing.h"

namespace station {
struct ConfiguracaoPDV;
}

namespace issuing {

struct MessageParts {
    data::Venda header;
    const station::ConfiguracaoPDV& config;
    Fechamento fechamento = {};
    /// What the one-cent items were worth.
    Currency umCentavo = {};
    /// CLR_IDENTIFICACAO_INTERNA.
    QString identificacaoInterna = {};
    QString nomeOperador = {};
    QString nomeVendedor = {};

    /// The fiscal message, the one-cent promotion, the extra line and ";VALE: ".
    QString opening() const;
    /// ";CLIENTE : ", whoever it is.
    QString customerName() const;
    /// ";ENDERECO: " and its second line.
    QString street() const;
    QString city() const;
    /// ";CPF/CNPJ: " and " I.E.: ".
    QString customerDocuments() const;
    /// ";COMANDA.: ", ";CPD     : ", ";AUTORIZ.: " and the two observations, the second followed by `afterSecond`.
    QString remarks(const QString& afterSecond = {}) const;
    /// "OPERADOR: " and " CT: ", after `lead`.
    QString operatorText(const QString& lead) const;
    /// "VENDEDOR: ", after `lead`.
    QString salesperson(const QString& lead) const;
    /// ";ENTREGA.: ", ";LOCAL...: " and ";REF.....: ".
    QString delivery() const;
    /// The standard message and the signature line.
    QString ending() const;
};

/// Of the sale in progress. A delivery address without the customer's CPF or CNPJ is refused with `Abort`.
MessageParts messageParts(station::TG& g, const Fechamento& fechamento);

} // namespace issuing
