#include "platform/files.h"
#include "platform/firebird/connection.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "servers/firebird_server.h"
#include "shop/shop.h"
#include "station/access.h"
#include "station/screens.h"
#include "station/start.h"

#include <QDirIterator>

using namespace station;
using shop::Stage;
using testing::Contains;

namespace {

void typeSetting(const QString& section, const QString& key, const QString& value)
{
    auto file = platform::IniFile::load(settingsPath());
    file.setValue(section, key, value);
    file.save(settingsPath());
}

} // namespace

TEST(Start, SaysWhatToSetAndWhere)
{
    shop::Shop s({.stage = Stage::Closed});
    const auto failsWith = [&](const QString& message) {
        s.prompts.expectMessage(message);
        EXPECT_FALSE(IniciaEstacao(s.g));
        EXPECT_THAT(s.prompts.messages.last(), Has(settingsPath()));
        EXPECT_THAT(s.prompts.messages.last(), Has(u"\"Caminho Banco de Dados - IBX\", na seção [CAMINHOS]"_s));
    };
    typeSetting(u"CAMINHOS"_s, u"Caminho Banco de Dados - IBX"_s, u"C:\\outro.fdb"_s);
    failsWith(u"Não foi possível conectar ao banco de dados C:\\outro.fdb"_s);
    typeSetting(u"CAMINHOS"_s, u"Caminho Banco de Dados - IBX"_s, {});
    failsWith(u"Informe o banco de dados"_s);
    platform::removeFile(settingsPath());
    failsWith(u"não foi encontrado"_s);
}

TEST(Start, AnEmptyDatabaseIsOfferedItsTables)
{
    shop::Shop s({.stage = Stage::Closed});
    const QString path = u"C:\\nova.fdb"_s;
    platform::firebird::Connection::create(platform::firebird::Address::parse(path), {u"SYSDBA"_s, {}});
    typeSetting(u"CAMINHOS"_s, u"Caminho Banco de Dados - IBX"_s, path);

    s.prompts.expectQuestion(u"precisa ser atualizado"_s, Answer::Yes);
    EXPECT_TRUE(IniciaEstacao(s.g));
    EXPECT_TRUE(VerificaConexaoBanco(s.g));
}

TEST(Start, ClosesAHandMadeSettingsFileToOtherAccounts)
{
    shop::Shop s({.stage = Stage::Closed});
    QFile::setPermissions(settingsPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(IniciaEstacao(s.g));
    EXPECT_FALSE(QFile::permissions(settingsPath()).testAnyFlags(QFile::ReadGroup | QFile::ReadOther));
}

TEST(Start, ALoginBringsTheRegisterTheEstablishmentAndTheLogOfBadSettings)
{
    shop::Shop s;
    s.change<data::ImpFiscal>({}, {IMP_CODIGO_CAIXA.to(u"7"_s), IMP_CRO.to(u"120"_s)});
    s.changeEstablishment({ESR_CEP.to(u"03104-000"_s), ESR_CONTROLE_ENTREGAS.to(u"s"_s)});
    typeSetting(u"NFCe"_s, u"TimeOut"_s, u"muito"_s);
    typeSetting(u"CONFIGURAÇÕES"_s, u"Limite Desconto Varejo"_s, u"99"_s);
    s.restart();

    EXPECT_EQ(s.g.sessao.Caixa, u"007"_s);
    EXPECT_EQ(s.g.sessao.CRO, u"000120"_s);
    EXPECT_EQ(s.g.config.LimiteDescontoVarejo, demo::limiteDesconto);
    EXPECT_EQ(s.g.config.Estabelecimento.CEP, u"03104000"_s);
    EXPECT_TRUE(s.g.config.Estabelecimento.ControleEntregas);
    EXPECT_EQ(s.log().filter(u"[NFCe] \"TimeOut\""_s).size(), 1);
    EXPECT_TRUE(QFileInfo(platform::mapPath(u"C:\\KELM\\ZOZ\\BACK_XML_2\\202703"_s)).isDir());
}

TEST(Start, SavedSettingsTakeEffectAndNoFileHoldsAPassword)
{
    shop::Shop s;
    ConfiguracaoPDV edited = s.g.config;
    edited.Email.Pass = u"senha-do-correio"_s;
    edited.InformaDesconto = false;
    GravarConfiguracao(s.g, edited);
    EXPECT_EQ(s.g.config.Email.Pass, edited.Email.Pass);
    EXPECT_TRUE(s.g.config.InformaDesconto);
    EXPECT_EQ(s.g.config.Estabelecimento.TokenCSC, demo::tokenCSC);

    const QStringList secrets{edited.Email.Pass, demo::tokenCSC, demo::usuario::gerente.password,
                              demo::cliente::dependente.password};
    for (QDirIterator files(s.root.path(u"Kelm"_s), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        if (files.next().endsWith(u".FDB"))
            continue;
        const QByteArray content = platform::readFile(files.filePath()).toLower();
        for (const QString& secret : secrets)
            EXPECT_FALSE(content.contains(secret.toUtf8().toLower())) << secret << " in " << files.filePath();
    }
}

TEST(Start, AStationThatTheShopDoesNotKnowHasNoRegister)
{
    shop::Shop s;
    s.change<data::ImpFiscal>({}, {IMP_CODIGO.to(u"OUTRA MAQUINA"_s)});
    s.prompts.expectMessage(u"Número de caixa %1 não Cadastrado para essa máquina"_s.arg(computerName()));
    EXPECT_FALSE(NumeroCaixa(s.g));
}

TEST(Start, InSatModeTheRegisterComesFromTheSettings)
{
    shop::Shop s(shop::satMode);
    IdentificaEstacao(s.g);
    EXPECT_EQ(s.g.sessao.Identificador, s.device.switches().serial);
    s.g.config.SATNumeroCaixa = u"12"_s;
    EXPECT_TRUE(NumeroCaixa(s.g));
    EXPECT_EQ(s.g.sessao.Caixa, u"012"_s);

    s.g.config.SATNumeroCaixa = u"1A"_s;
    s.prompts.expectMessage(u"Número do Caixa incorreto. 1A"_s);
    EXPECT_FALSE(NumeroCaixa(s.g));
    EXPECT_EQ(s.g.sessao.Caixa, QString());
    EXPECT_THAT(s.log(), Contains(Has(u" SAT: "_s + s.g.sessao.Identificador)));
}

TEST(Start, OffLineTheStationKeepsItsRegisterAndItsSecrets)
{
    shop::Shop s({.onServer = true});
    s.server->stop();
    EXPECT_TRUE(LerParametrosEstabelecimento(s.g));
    EXPECT_FALSE(VerificaConexaoBanco(s.g));
    EXPECT_TRUE(NumeroCaixa(s.g));
    LerConfiguracao(s.g);

    EXPECT_EQ(s.g.sessao.Caixa, demo::caixa);
    EXPECT_EQ(s.g.config.LimiteDescontoVarejo, demo::limiteDesconto);
    EXPECT_EQ(s.g.config.Estabelecimento.TokenCSC, demo::tokenCSC);
}

TEST(Start, TheDiskWarnsAtFivePercentAndRefusesAtTwo)
{
    shop::Shop s;
    EXPECT_TRUE(VerificaEspacoDisco(s.g, 0, 1000));
    s.g.config.VerificarEspacoLivre = true;
    EXPECT_TRUE(VerificaEspacoDisco(s.g, 51, 1000));
    EXPECT_TRUE(VerificaEspacoDisco(s.g, -1, -1));
    s.prompts.expectMessage(u"Existe apenas 5% de espaço"_s);
    EXPECT_TRUE(VerificaEspacoDisco(s.g, 50, 1000));
    s.prompts.expectMessage(u"NÃO SERÁ POSSÍVEL EMITIR CUPOM FISCAL"_s);
    EXPECT_FALSE(VerificaEspacoDisco(s.g, 20, 1000));
    EXPECT_EQ(s.log().filter(u"ATENÇÃO"_s).size(), 2);
}

TEST(Start, TakesOverAnUnfinishedSaleAndSendsAFinishedOne)
{
    shop::Shop s;
    s.sell(demo::produto::arroz, 3_brl);
    s.restart();
    ASSERT_TRUE(RecuperaVenda(s.g));
    EXPECT_TRUE(s.g.venda.VendaRecuperada);
    EXPECT_EQ(s.g.venda.NumeroCupom, u"000001"_s);

    s.g.DMXML.vendaAtual.edit([](data::RegistroVenda& sale) { sale.header.set(VEN_VENDA_ENCERRADA, u"S"_s); });
    s.restart();
    ASSERT_TRUE(RecuperaVenda(s.g));
    EXPECT_FALSE(s.g.venda.VendaRecuperada);
    EXPECT_TRUE(s.g.DMXML.vendaAtual.localHeaders().empty());
}

TEST(Start, TheCashOfAnUnsentSatSaleIsBookedUnderItsDevice)
{
    shop::Shop s(shop::satMode);
    s.sell(demo::produto::arroz);
    s.g.DMXML.vendaAtual.edit(
        [](data::RegistroVenda& sale) { sale.header.set(VEN_VLR_DINHEIRO, 10_brl).set(VEN_VENDA_ENCERRADA, u"S"_s); });
    s.restart();
    s.g.sessao.Identificador.clear();
    ASSERT_TRUE(RecuperaVenda(s.g));
    EXPECT_EQ(
        s.g.DMXML.CDS_CONTROLAVALORESCAIXA.file.sum(CVA_VLR_MAXIMO, CVA_NR_IMPRESSORA == s.device.switches().serial),
        10_brl);
}

TEST(Start, OnlyTheOneScreenModeRecordsTheOpenScreen)
{
    shop::Shop s;
    {
        const TelaAberta unrecorded(s.g, CodigoTela::Venda);
        EXPECT_EQ(LeCodigoTela(s.g), CodigoTela::Nenhuma);
    }
    s.g.ModoTelaUnica = true;
    {
        const TelaAberta payment(s.g, CodigoTela::Pagamento);
        {
            const TelaAberta instalments(s.g, CodigoTela::Parcelas);
            EXPECT_EQ(LeCodigoTela(s.g), CodigoTela::Parcelas);
        }
        EXPECT_EQ(LeCodigoTela(s.g), CodigoTela::Pagamento);
    }
    EXPECT_EQ(LeCodigoTela(s.g), CodigoTela::Nenhuma);
}
