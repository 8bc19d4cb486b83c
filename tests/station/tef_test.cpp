#include "data/database.h"
#include "data/tdm.h"
#include "shop/shop.h"
#include "station/start.h"
#include "station/tef.h"
#include "tef/component.h"
#include "tef/dialup/exchange.h"

using namespace station;
using testing::ElementsAre;

namespace {

struct StationTef : testing::Test {
    shop::Shop s;

    StationTef() { s.g.config.TefDLL = true; }

    std::vector<QString> calls(const QString& function) const
    {
        std::vector<QString> data;
        for (const auto& call : s.network.calls()) {
            if (call.function == function)
                data.push_back(call.data);
        }
        return data;
    }

    /// A sale of this station, stored in the database as `columns` leave it, paid with one card.
    void store(const QString& number, const std::function<void(data::Venda&)>& columns, const QString& status)
    {
        data::Venda header;
        header.set(VEN_CODIGO_EMPRESA, s.g.sessao.Empresa)
            .set(VEN_CODIGO_ESTAB, s.g.sessao.Estabelecimento)
            .set(VEN_NUMERO, number)
            .set(VEN_SERIE, u"001"_s)
            .set(VEN_TIPO, u"NFCE"_s)
            .set(VEN_DT_EMISSAO, DateTime(2027, 3, 5));
        columns(header);
        data::TransacaoTEF card;
        card.set(TEF_CODIGO_EMPRESA, header[VEN_CODIGO_EMPRESA])
            .set(TEF_CODIGO_ESTAB, header[VEN_CODIGO_ESTAB])
            .set(TEF_NUMERO_VENDA, number)
            .set(TEF_SERIE_VENDA, u"001"_s)
            .set(TEF_DT_VENDA, DateTime(2027, 3, 5))
            .set(TEF_CONTADOR, 1)
            .set(TEF_012_NSU, u"000001"_s)
            .set(TEF_003_VLR_TOTAL, 60_brl)
            .set(TEF_009_STATUS, status);
        s.g.DM.write([&](data::Transaction& t) {
            t.insert(header);
            t.insert(card);
        });
    }
};

TEST_F(StationTef, TheTerminalHasEightDigits)
{
    const std::pair<QString, QString> cases[] = {{u"12"_s, u"00000012"_s}, {u"ABC"_s, u"00000001"_s}};
    for (const auto& [typed, formatted] : cases) {
        EXPECT_EQ(FormataTerminalTEF(s.g, typed), formatted);
        EXPECT_EQ(s.g.config.TefIdTerminal, formatted);
    }
    EXPECT_EQ(FormataValorTEF(0.05_brl), u"5");
    EXPECT_EQ(FormataValorTEF(1000_brl), u"100000");
}

TEST_F(StationTef, TheLibraryGetsTheSettingsAndTheCnpjsOncePerSetUpAndOncePerStart)
{
    s.g.config.SwHCNPJ = u"11444777000161"_s;
    s.g.config.TefQRCode = QString();
    ConfiguraTEF(s.g);
    InicializaTEF(s.g);
    ASSERT_TRUE(s.g.PdvTEFD.Inicializado());
    const QString cnpjs = u"[1=11444777000161;2="_s + s.g.emitente.CNPJ + u']';
    EXPECT_THAT(calls(u"ConfiguraIntSiTefInterativoEx"_s),
                ElementsAre(u"127.0.0.1|00000000|00000001|0|["_s + cnpjs + u';' + cnpjs + u']'));
    EXPECT_EQ(s.g.PdvTEFD.TEFCliSiTef().Restricoes, u"{DevolveStringQRCode=0};{[10;11;12;13;14]};");
    EXPECT_EQ(s.g.config.TefQRCode, u"0");
    ConfiguraTEF(s.g);
    EXPECT_EQ(s.g.PdvTEFD.TEFCliSiTef().ParametrosAdicionais.size(), 1) << "each set-up starts afresh";
}

TEST_F(StationTef, ThroughTheLibraryOnlyItsOwnManagerServes)
{
    s.g.config.TefGPPadrao = u"GPCLISITEF"_s;
    EXPECT_TRUE(VerificaGPTEFDLL(s.g));
    s.g.config.TefGPPadrao = u"gpOutro"_s;
    TravarTecladoGeral(s.g);
    s.prompts.expectPlainMessage(u"TEF DLL disponivel apenas p SITEF.."_s);
    EXPECT_FALSE(VerificaGPTEFDLL(s.g));
    EXPECT_FALSE(s.prompts.isInputLocked);
    s.g.config.TefDLL = false;
    EXPECT_TRUE(VerificaGPTEFDLL(s.g));
}

TEST_F(StationTef, WithoutTheLibraryTheStationGoesOnAndSaysWhy)
{
    s.g.config.TefBiblioteca = s.root.path(u"CliSiTef32I.dll"_s);
    s.prompts.expectMessage(u"Erro ao carregar a função:ConfiguraIntSiTefInterativoEx de: "_s +
                            s.g.config.TefBiblioteca);
    EXPECT_NO_THROW(PreparaTEF(s.g));
    EXPECT_FALSE(s.g.PdvTEFD.Inicializado());
}

TEST_F(StationTef, LeftoverCardsFollowTheirSalesRecords)
{
    const auto authorised = [](data::Venda& h) {
        h.set(VEN_VENDA_ENCERRADA, u"S"_s).set(VEN_NR_PROTOCOLO, u"135270000000001"_s);
    };
    const auto inDoubt = [](data::Venda& h) {
        h.set(VEN_ENVIO_INCERTO, u"S"_s).set(VEN_DT_TRANSMISSAO, DateTime(2027, 3, 5));
    };
    store(u"000101"_s, authorised, {});
    store(u"000102"_s, authorised, u"999"_s);
    store(u"000103"_s, inDoubt, {});
    const struct {
        const char16_t* document;
        const char16_t* nsu;
        tef::TPdvTEFDDestino destino;
    } cases[] = {
        {u"000101", u"000001", tef::TPdvTEFDDestino::Confirmar},
        {u"000102", u"000001", tef::TPdvTEFDDestino::Desfazer},
        {u"000103", u"000001", tef::TPdvTEFDDestino::Manter},
        {u"000199", u"000099", tef::TPdvTEFDDestino::Desfazer},
        // A CF-e renumbers its sale; the card keeps the provisional number, and its row tells the sale.
        {u"1", u"000001", tef::TPdvTEFDDestino::Confirmar},
    };
    for (const auto& c : cases) {
        const tef::TPdvTEFDocumentoPendente pendente{QString::fromUtf16(c.document),
                                                     {{QString::fromUtf16(c.nsu), 60_brl, false}}};
        EXPECT_EQ(destinoPendente(s.g, pendente), c.destino) << QString::fromUtf16(c.document);
    }
}

TEST_F(StationTef, TheStartForgetsOnlyTheDialUpCardsThatAnIssuedSaleHolds)
{
    using tef::dialup::TrocaArquivos;
    store(u"000101"_s, [](data::Venda& h) { h.set(VEN_VENDA_ENCERRADA, u"S"_s).set(VEN_NR_PROTOCOLO, u"1352"_s); }, {});
    store(u"000103"_s,
          [](data::Venda& h) { h.set(VEN_ENVIO_INCERTO, u"S"_s).set(VEN_DT_TRANSMISSAO, DateTime(2027, 3, 5)); }, {});
    // One record for each manager, so that the three may share the NSU of the stored rows.
    const struct {
        int manager;
        const char16_t *document, *cents;
        bool kept;
    } cases[] = {
        {tef::dialup::TefDial, u"000101", u"6000", false},
        // Its sale may yet be issued.
        {tef::dialup::TefDisc, u"000103", u"6000", true},
        // The issued sale does not hold it: the next closing cancels it.
        {tef::dialup::HiperTef, u"000101", u"5000", true},
    };
    for (const auto& c : cases)
        TrocaArquivos::registraCartao({c.manager, u"000001"_s, u"REDECARD"_s, QString::fromUtf16(c.document),
                                       QString::fromUtf16(c.cents), true, u"05032027"_s, u"093000"_s});
    ASSERT_TRUE(RecuperaVenda(s.g));
    std::vector<int> kept;
    for (const auto& card : TrocaArquivos::cartoesRegistrados())
        kept.push_back(card.gerenciador);
    std::ranges::sort(kept);
    EXPECT_THAT(kept, ElementsAre(tef::dialup::TefDisc, tef::dialup::HiperTef));
}

} // namespace
