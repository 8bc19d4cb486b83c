// The demo shop with the few moves that the screens make around the issuing.
#pragma once

#include "data/admission.h"
#include "issuing/nfce/issue.h"
#include "issuing/nfce/setup.h"
#include "servers/devices.h"
#include "shop/shop.h"
#include "station/start.h"

class Till : public shop::Shop {
public:
    using Shop::Shop;

    data::VendaAtual& sale() { return g.DMXML.vendaAtual; }
    const data::Venda& header() { return sale().header(); }

    void nextSaleIs(qint64 number) { g.DM.setGenerator(u"GEN_VEN_CONTADOR"_s, number - 1); }

    /// The total, unless more is tendered.
    void payCash(std::optional<Currency> tendered = {})
    {
        issuing::editHeader(g, [&](data::Venda& row) {
            const Currency cash = tendered.value_or(row[VEN_VLR_TOTAL]);
            row.set(VEN_NATUREZA_OP, u"01"_s).set(VEN_VLR_DINHEIRO, cash).set(VEN_VLR_TROCO, cash - row[VEN_VLR_TOTAL]);
        });
    }

    /// Sale 000123: one `arroz`, paid in cash.
    void ringUp()
    {
        nextSaleIs(123);
        sell(demo::produto::arroz);
        payCash();
    }

    bool close(const issuing::Fechamento& fechamento = {})
    {
        issuing::ConfiguraNFCe(g);
        return issuing::GerarXMLVenda_NFCe(g, fechamento);
    }

    issuing::Outcome query()
    {
        issuing::ConfiguraNFCe(g);
        return issuing::ConsultaVendaAtual(g).outcome;
    }

    void recover()
    {
        restart();
        ASSERT_TRUE(station::RecuperaVenda(g));
    }

    /// As the database has it.
    data::RegistroVenda stored(const QString& number, const QString& series = demo::caixa)
    {
        data::Transaction database = g.DM.read();
        return data::Seleciona_Venda(database, database.find(VEN_NUMERO == number && VEN_SERIE == series).value());
    }

    /// Two admissions of three people each, closed by `close` while the printer is off, as sale `number`: the cashier
    /// is told, and the history's reprint finds all six, since none has passed the gate.
    void sellAdmissionsWithThePrinterOff(const std::function<bool()>& close, const QString& number)
    {
        g.config.ImprimeEtiquetaCatracaNaImpressora = true;
        changeProduct(demo::produto::ingresso, {ITR_QTD_TICKET.to(3_brl)});
        sell(demo::produto::ingresso, 2_brl);
        payCash();
        const servers::HeldPort printer;
        g.config.PosPrinterPorta = printer.portName();
        prompts.expectMessage(u"Erro ao Imprimir o CF-e: %1. Verifique as configurações da impressora."_s.arg(number));

        ASSERT_TRUE(close());
        const auto waiting = data::Ingressos_Nao_Utilizados(g.DM, header());
        ASSERT_TRUE(waiting);
        EXPECT_EQ(waiting->size(), 6U);
    }

    void nextSendGets(const authority::Fault& fault) { authority.misbehave(authority::Service::Authorisation, fault); }
    size_t sends() { return authority.requests(authority::Service::Authorisation).size(); }
    /// Of the last document that took a number.
    QString issuedXml() { return QString::fromUtf8(authority.documents().at(authority.documents().size() - 1).xml); }
};
