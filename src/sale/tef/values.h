// The card screen's rules: what remains to charge, the sale's row of an approved card, and which keys are open.
#pragma once

#include "data/sale/registro_venda.h"
#include "data/schema/sale_header.h"
#include "data/schema/sale_rows.h"
#include "data/schema/shop.h"
#include "tef/response.h"

#include <optional>

namespace sale {

/// How the card screen was opened.
enum class ModoTEF { Administrativo, Cartao, Cheque };

/// The sum of the live cards.
Currency SomaTransacoesTEF(const std::vector<data::TransacaoTEF>& linhas);

struct CalculoTEF {
    /// What remains of the original, or nothing when refused.
    std::optional<Currency> restante;
    QString recusa;     ///< empty when nothing is said
    Currency transacao; ///< "Valor Transação:"
    bool zeraDinheiro = false;
};
/// The typed value, the cash and the live cards against the original value.
CalculoTEF CalculaValoresTEF(bool temCupom, Currency original, Currency dinheiro, Currency digitado,
                             const std::vector<data::TransacaoTEF>& linhas);

/// A card row's columns that come from its sale and its administrator.
data::TransacaoTEF linhaDaVenda(const data::Venda& venda, const std::optional<data::AdmCartao>& administradora);

/// The sale's row of an approved card, charged for `valor`.
data::TransacaoTEF linhaTEF(const data::Venda& venda, const tef::TPdvTEFDResp& resposta, Currency valor,
                            const std::optional<data::AdmCartao>& administradora, DateTime agora);

struct BotoesTEF {
    bool administrativo = false; ///< F3
    bool cartao = false;         ///< F6
    bool cancelar = false;       ///< F12
    bool dinheiro = false;       ///< F2
    bool valor = false;          ///< the transaction value
};
/// The keys that `TG.HabilitaBotoesTEF` opens. F4, F5 and F7 to F10 belong to the dial-up managers.
BotoesTEF HabilitaBotoesTEF(ModoTEF modo, bool abreCancelarEDinheiro, bool permiteMultiplosCartoes);

} // namespace sale
