/*
 * Brings the station into service and keeps its settings, register number, disk check and database
 * link current. IniciaEstacao runs the start-up steps in a fixed order, and the later entry points
 * reuse the same helpers once someone has logged in. The steps talk through the one TG object: the
 * settings land in g.config, the issuer's data in g.emitente and the station's identity in
 * g.sessao, where later steps expect them. A step that cannot go on ends through refuse or a
 * platform error, and IniciaEstacao turns both into false.
 */
#include "station/start.h"

#include "data/local/archive.h"
#include "data/schema/upgrade.h"
#include "data/tdmxml.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tef.h"
#include "station/tg.h"

#include <QStorageInfo>
#include <QSysInfo>

namespace station {
namespace {

using platform::isBlank;

// Both refusals below insert this text, so they name the key in the same words.
const QString databaseKey = u"\"Caminho Banco de Dados - IBX\", na seção [CAMINHOS]"_s;

/// A file made by hand may hold plain passwords, and be open to every account.
bool makeOwnerOnly(const QString& path)
{
    // Execute bits are not in the mask: rw-r----- becomes rw-------, while rwx--x--x passes
    // untouched.
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const QFile::Permissions permissions = QFile::permissions(path);
    return !permissions.testAnyFlags(others) || QFile::setPermissions(path, permissions & ~others);
}

// On return g.config is loaded and CaminhoBanco is not blank, which requireDatabase relies on.
void requireSettings(TG& g)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path)) {
        refuse(g.prompts, u"O arquivo de configurações %1 não foi encontrado. Crie-o a partir de ZOZ.example.ini e "
                          "informe o banco de dados em %2."_s.arg(path, databaseKey));
    }
    LerConfiguracao(g);
    // This has to come after LerConfiguracao, which before login replaces settingsProblems as a
    // whole and would drop a warning added earlier. Failing to narrow the permissions only warns;
    // the start goes on.
    if (!makeOwnerOnly(path))
        g.settingsProblems << u"022 - AVISO: Outros usuários deste computador têm acesso ao arquivo "_s + path;
    if (isBlank(g.config.CaminhoBanco))
        refuse(g.prompts, u"Informe o banco de dados em %1 do arquivo %2."_s.arg(databaseKey, path));
}

void requireDatabase(TG& g)
{
    // An online but empty database is accepted although the check fails, because the upgrade that
    // follows in IniciaEstacao still has to work on it. The order matters: isOnline only repeats
    // what the check has just seen.
    if (VerificaConexaoBanco(g) || (g.DM.isOnline() && data::isEmptyDatabase(g.DM)))
        return;
    refuse(g.prompts,
           u"Não foi possível conectar ao banco de dados %1. Verifique se o servidor está ativo e confira o usuário, a "
           "senha e %2 do arquivo %3."_s.arg(g.config.CaminhoBanco, databaseKey, settingsPath()),
           g.DM.connectionError());
}

/// Keeps what only the database gives, which may be out of reach just now.
void adopt(TG& g, ConfiguracaoPDV settings)
{
    // The settings come from the file without the establishment's values, so those in force are
    // carried over before the move overwrites them. Otherwise a reread while off line would lose
    // the CSC token and the certificate password.
    settings.Estabelecimento = g.config.Estabelecimento;
    g.config = std::move(settings);
    // g.emitente repeats part of the settings; renewing it here keeps the two in step after each
    // load.
    g.emitente.CNPJ = g.config.EmitCNPJ;
    g.emitente.IE = g.config.EmitIE;
    g.emitente.IM = g.config.EmitIM;
    g.emitente.SoftwareHouseCNPJ = g.config.SwHCNPJ;
    g.emitente.SoftwareHouseAssinatura = g.config.SwHAssinatura;
}

// Anything but S or s, an empty flag included, counts as no.
bool isYes(const QString& flag)
{
    return platform::equalsIgnoringCase(flag, u"S");
}

// TokenCSC and SenhaCertificado are left out on purpose of this copy: the row may be the local
// one, and the caller sets those two only from the main database.
void copyParameters(ConfiguracaoPDV& config, const data::Estabelecimento& row)
{
    config.InformaCodigoBarras = isYes(row[ESR_INFORMA_CODIGO_EAN]);
    config.VerificaLimiteCliente = isYes(row[ESR_VERIFICA_LIMITE_CLIENTE]);
    config.InformaDesconto = isYes(row[ESR_INFORMA_DESCONTO]);
    config.InformaVendedor = isYes(row[ESR_INFORMA_VENDEDOR_VENDA]);
    config.ValorMaximoCupom = row[ESR_VLR_MAXIMO_CUPOM];
    config.LimiteDescontoVarejo = row[ESR_LIMITE_DESCONTO_VAREJO];

    ParametrosEstabelecimento& own = config.Estabelecimento;
    own.IdCSC = row[ESR_ID_CSC].trimmed();
    own.NumeroCertificado = row[ESR_NR_CERTIFICADO_DIGITAL].trimmed();
    own.CodigoUF = row[ESR_CUF].trimmed();
    own.UF = row[ESR_UF].trimmed();
    own.CodigoMunicipio = row[ESR_CODIGO_CIDADE_IBGE].trimmed();
    own.CEP = platform::RemoveCaracteresEspeciais(row[ESR_CEP]);
    own.ControleEntregas = isYes(row[ESR_CONTROLE_ENTREGAS]);
    own.PermiteVendaPendente = isYes(row[ESR_PERMITE_VENDA_PENDENTE]);
    own.ValidaDesoneracao = isYes(row[ESR_NT_VALIDA_DESONERACAO]);
    own.ProdutoGorjeta = row[ESR_CODIGO_PRODUTO_GORJETA].trimmed();
    own.PercentualGorjeta = row[ESR_PERCENTUAL_GORJETA];
}

/// Nothing while the database is out of reach.
std::optional<data::Estabelecimento> storedEstablishment(data::TDM& dm)
{
    try {
        return dm.isOnline() ? dm.establishment() : std::nullopt;
    } catch (const data::DatabaseError& error) {
        // isOnline tells what was last seen, so the link may drop before the read. Only that case
        // counts as having no row; any other failure goes on to the caller.
        if (error.failure() != platform::firebird::Failure::Unreachable)
            throw;
        return {};
    }
}

// The number comes from the settings alone, so no database is needed: 7 becomes 007. A text that
// is no number clears Caixa, lest an earlier number stay in the session.
bool satRegisterNumber(TG& g)
{
    try {
        g.sessao.Caixa = platform::IntToStrZero(platform::toInteger(g.config.SATNumeroCaixa), 3);
        return true;
    } catch (const platform::ConversionError& error) {
        g.sessao.Caixa.clear();
        g.prompts.ExibeMensagem(u"Número do Caixa incorreto. "_s + g.config.SATNumeroCaixa);
        GravaLog(g, u"001 - ERRO:   Ao Gerar o Número do Caixa. Cupom/Série: %1/%2. %3"_s.arg(
                        g.venda.NumeroCupom, g.config.SATNumeroCaixa, messageOf(error)));
        return false;
    }
}

bool registeredNumber(TG& g)
{
    SessaoPDV& sessao = g.sessao;
    if (isBlank(sessao.Identificador))
        IdentificaEstacao(g);
    // Cleared before the query, so a station without a row does not keep an earlier CRO.
    sessao.CRO.clear();
    const auto rows = g.DM.Seleciona_ImpFiscal(sessao.Identificador);
    if (rows.empty()) {
        g.prompts.ExibeMensagem(
            u"Número de caixa %1 não Cadastrado para essa máquina, favor realizar o cadastro no Varesso"_s.arg(
                sessao.Identificador),
            u"Nome da Máquina: %1 Empresa: %2 Estabelecimento: %3"_s.arg(
                sessao.Identificador, QString::number(sessao.Empresa), sessao.Estabelecimento));
        return false;
    }
    // 12 becomes 012; a blank code leaves Caixa as it was.
    if (const QString number = rows.front()[IMP_CODIGO_CAIXA]; !isBlank(number))
        sessao.Caixa = platform::IntToStrZero(platform::toInteger(number), 3);
    sessao.CRO = platform::PreencheZerosEsquerda(rows.front()[IMP_CRO].trimmed(), 6);
    return true;
}

} // namespace

bool IniciaEstacao(TG& g)
{
    try {
        requireSettings(g);
        CriaDiretorios(g);
        requireDatabase(g);
        const data::Upgrade upgrade = data::upgradeDatabase(g.DM);
        // These two outcomes end the start with no further message from here.
        if (upgrade == data::Upgrade::Declined || upgrade == data::Upgrade::InUse)
            return false;
        IdentificaEstacao(g);
        // Only Unusable stops the start; any other state of the local tables is good enough to go
        // on.
        return g.DMXML.VerificaConexao() != data::Connectivity::Unusable;
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Não foi possível iniciar o ZOZ. "_s + error.message());
        return false;
    } catch (const Abort&) {
        return false;
    }
}

void LerConfiguracao(TG& g)
{
    LoadedSettings loaded = loadSettings();
    adopt(g, std::move(loaded.settings));
    // Before login the problems are held in g.settingsProblems and the session takes its SAT mode
    // from the file. After login the session's mode stays, even if the file now says otherwise,
    // and the problems go to the log.
    if (!g.sessao.isLoggedIn()) {
        g.sessao.SAT = g.config.SAT;
        g.settingsProblems = loaded.problems;
        return;
    }
    LerParametrosEstabelecimento(g);
    for (const QString& problem : loaded.problems)
        GravaLog(g, problem);
}

void GravarConfiguracao(TG& g, const ConfiguracaoPDV& settings)
{
    // Saving comes first: if it throws, g.config has not been touched. Rereading then puts in
    // force what the file really holds.
    saveSettings(settings);
    LerConfiguracao(g);
}

void CriaDiretorios(TG& g, const QString& extra)
{
    // The archive folders depend on the current time as well as on the kind of archive.
    for (const auto archive : {data::Archive::Finished, data::Archive::InProgress})
        platform::makeFolder(data::archiveFolder(archive, g.clock.now()));
    for (const QString& name : {u"BD"_s, u"BACK"_s, u"SCHEMA"_s, u"PDF"_s, u"TEMP"_s})
        platform::makeFolder(platform::besideProgram(name));
    if (!isBlank(extra))
        platform::makeFolder(platform::mapPath(extra.trimmed()));
}

bool VerificaEspacoDisco(TG& g)
{
    const QStorageInfo disk(platform::stationRoot());
    return VerificaEspacoDisco(g, disk.bytesAvailable(), disk.bytesTotal());
}

bool VerificaEspacoDisco(TG& g, qint64 freeBytes, qint64 totalBytes)
{
    if (!g.config.VerificarEspacoLivre) {
        GravaLog(g, u"022 - AVISO: A verificação do espaço livre no disco está desativada."_s);
        return true;
    }
    // Multiplying avoids fractions: with 100 GB in all, 6 GB free passes and exactly 5 GB warns. A
    // total of zero or less means there is no usable figure, and leaving here also spares the
    // division below.
    if (totalBytes <= 0 || freeBytes * 20 > totalBytes)
        return true;
    // With 100 GB in all, 2 GB free is full, while 3 GB only warns. The percentage shown is cut,
    // not rounded: 3.9 GB reads as 3%.
    const bool isFull = freeBytes * 50 <= totalBytes;
    const QString text =
        isFull ? u"ATENÇÃO !!! NÃO SERÁ POSSÍVEL EMITIR CUPOM FISCAL, NÃO EXISTE ESPAÇO NO DISCO ( \"C\" ) "_s
               : u"ATENÇÃO !!! Você está correndo risco de perder os Cupons Fiscais emitidos. Existe apenas %1% de "
                 "espaço livre no disco."_s.arg(freeBytes * 100 / totalBytes);
    g.prompts.ExibeMensagem(text, u"Libere espaço no disco de "_s + platform::stationRoot());
    GravaLog(g, u"022 - AVISO: "_s + text);
    return !isFull;
}

bool VerificaConexaoBanco(TG& g)
{
    try {
        // A blank path makes the settings be read again, so a path entered since then is taken up.
        // A file that cannot be read means no connection.
        if (isBlank(g.config.CaminhoBanco))
            LerConfiguracao(g);
    } catch (const platform::FileError&) {
        return false;
    }
    return g.DM.VerificaConexaoBanco();
}

void ReconectaBanco(TG& g)
{
    if (!VerificaConexaoBanco(g))
        refuse(g.prompts, u"O banco de dados está OFF-LINE."_s, g.DM.connectionError());
    g.DMXML.VerificaConexao();
    g.DMXML.Atualiza_Retaguarda();
    g.prompts.ExibeMensagemSimples(u"O banco de dados está ON-LINE."_s);
}

QString computerName()
{
    // The cut comes after the change to upper case, which can lengthen a text, so 20 characters
    // really is the limit.
    return QSysInfo::machineHostName().toUpper().left(20);
}

void IdentificaEstacao(TG& g)
{
    // When the device names the station, Identificador stays as it is; RecuperaVenda counts on
    // finding it blank until the device has answered.
    if (!g.fiscalMode().rules().namesStationByDevice)
        g.sessao.Identificador = computerName();
}

bool NumeroCaixa(TG& g)
{
    if (g.fiscalMode().rules().namesStationByDevice)
        return satRegisterNumber(g);
    if (!VerificaConexaoBanco(g))
        return true;
    try {
        return registeredNumber(g);
    } catch (const platform::Error& error) {
        g.sessao.Caixa.clear();
        g.prompts.ExibeMensagem(u"Não foi possível ler o número do caixa."_s, error.message());
        GravaLog(g, u"001 - ERRO:   Ao selecionar número do caixa. . "_s + error.message());
        return false;
    }
}

bool LerParametrosEstabelecimento(TG& g)
{
    try {
        const auto stored = storedEstablishment(g.DM);
        const auto row = stored ? stored : g.DMXML.establishment();
        // With neither the main row nor the local copy, a blank row with only the barcode flag set
        // stands in.
        copyParameters(g.config, row.value_or(data::Estabelecimento().set(ESR_INFORMA_CODIGO_EAN, u"S"_s)));
        // These two come from the main database only. The password is not trimmed, as a space may
        // belong to it.
        if (stored) {
            g.config.Estabelecimento.TokenCSC = (*stored)[ESR_NR_CSS].trimmed();
            g.config.Estabelecimento.SenhaCertificado = (*stored)[ESR_SENHA_CERTIFICADO_DIGITAL];
        }
        return true;
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Erro ao Ler os parâmetros do estabelecimento!"_s, error.message());
        return false;
    }
}

bool RecuperaVenda(TG& g)
{
    data::VendaAtual& sale = g.DMXML.vendaAtual;
    if (!sale.XML_Venda_Ler())
        return false;
    // The SAT device has not told its serial number yet, and the cash of an unsent sale is booked under it.
    if (const auto headers = sale.localHeaders(); isBlank(g.sessao.Identificador) && !headers.empty())
        g.sessao.Identificador = headers.back()[VEN_NR_IF];
    // Sending comes before forgetting the cards: destinoPendente never confirms a card from a sale
    // it finds only among the local headers, so its rows must reach the database first.
    g.DMXML.Atualiza_Retaguarda();
    // A kill after a document and before our records of its dial-up cards went leaves them: they go once the
    // issued sale is seen to hold them.
    EsqueceCartoesEmitidos(g, QuaisCartoes::Todos);
    g.venda.VendaRecuperada = sale.isOpen();
    if (sale.isOpen())
        g.venda.NumeroCupom = sale.header()[VEN_NUMERO];
    return true;
}

} // namespace station
