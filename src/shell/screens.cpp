/*
 * Opens each screen or action that the menu and the launcher offer, after the checks it demands. A
 * function typically asks for the user's right, then a manager or operator, and only then shows
 * its window; a failed check throws Abort, which skips the rest. A table links screen codes to
 * these functions for a start with a single screen. The functions share the station's TG, where
 * some raise FechamentoEmAndamento to hold back the contingency pass while they work.
 */
#include "shell/screens.h"

#include "cash/listing_screen.h"
#include "cash/movement_screen.h"
#include "cash/summary_screen.h"
#include "data/tdmxml.h"
#include "dialogs/pre_sale_lookup.h"
#include "history/sat/sat_history_screen.h"
#include "history/screen/history_screen.h"
#include "issuing/nfce/setup.h"
#include "issuing/numbering.h"
#include "issuing/sat/setup.h"
#include "issuing/status.h"
#include "receipts/printer_setup.h"
#include "sale/screen/sale_screen.h"
#include "sale/tef/tef_dialup_screen.h"
#include "sale/tef/tef_screen.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "shell/menu/utilities.h"
#include "shell/settings/settings_form.h"
#include "station/access.h"
#include "station/start.h"
#include "station/tef.h"
#include "station/tg.h"
#include "widgets/application.h"

#include <QScopeGuard>

namespace shell {
namespace {

using station::CodigoTela;
using station::TelaAberta;
using station::TG;
namespace programa = station::programa;

// Only these codes can be opened directly by a launch; findScreen searches here.
const Screen screens[] = {
    {CodigoTela::Venda, AbreTelaVenda},
    {CodigoTela::HistoricoNFCe, AbreHistoricoNFCe},
    {CodigoTela::ResumoCaixa, AbreResumoCaixa},
    {CodigoTela::Configuracoes, AbreConfiguracoes},
    {CodigoTela::ConsultaSangriaSuprimento, AbreConsultaSangriaSuprimento},
    {CodigoTela::Sangria, AbreSangria},
    {CodigoTela::Suprimento, AbreSuprimento},
    {CodigoTela::ConsultaItens, AbreConsultaItens},
    {CodigoTela::AdministracaoTEF, AbreTEFAdministrativo},
};

// Shows no message of its own: on false it just ends the action, so it suits checks that have
// already told the operator why, or that the operator cancelled.
void require(bool alreadyExplained)
{
    if (!alreadyExplained)
        throw Abort();
}

/// For the screens that have no right of their own, yet reach the passwords, the numbering or the database file.
void requireManager(TG& g)
{
    // A manager who is logged in is not asked for the password again.
    require(g.sessao.UsuarioGerente || station::SolicitaSenhaGerente(g));
}

/// The cash screens record who authorised and who operates.
void requireManagerAndOperator(TG& g)
{
    // Asks for the password even when the user is a manager, unlike requireManager. The operator
    // is asked only once that is granted.
    require(station::SolicitaSenhaGerente(g));
    require(station::SolicitaOperador(g));
}

void openMovement(TG& g, cash::TipoMovimento tipo, const QString& right)
{
    station::requireRight(g, right);
    requireManagerAndOperator(g);
    cash::Tfrm_SangriaSuprimento(g, tipo, widgets::frontWindow()).exec();
}

void showSatStatus(TG& g)
{
    // The query comes first, because the lines below read the status from `g` after it.
    require(issuing::StatusSAT(g));
    const sat::TPdvSATStatus& status = g.SAT.Status;
    const QStringList lines{
        u"Número de série: "_s + status.NSERIE,
        u"Estado de operação: "_s + sat::EstadoOperacaoToStr(status.ESTADO_OPERACAO),
        u"Rede: "_s + sat::StatusLanToStr(status.STATUS_LAN),
        u"Bateria: "_s + sat::NivelBateriaToStr(status.NIVEL_BATERIA),
        u"Memória usada: %1 de %2"_s.arg(status.MT_USADA, status.MT_TOTAL),
        u"Data e hora: %1 %2"_s.arg(g.fiscal.DataStatusFiscal, g.fiscal.HoraStatusFiscal),
        u"Versão do software básico: "_s + status.VER_SB,
        u"Ambiente: "_s + g.fiscal.DescricaoAmbiente,
        u"Último CF-e: "_s + status.ULTIMO_CFe,
        u"Última comunicação com a SEFAZ: "_s + status.DH_ULTIMA.format(u"dd/mm/yyyy hh:nn"),
        u"Vencimento do certificado: "_s + status.CERT_VENCIMENTO.dateText(),
    };
    g.prompts.ExibeMensagemSimples(lines.join(u'\n'), u"Status Operacional do SAT"_s);
    issuing::CopiaRedeSAT(g);
}

void showSefazStatus(TG& g)
{
    // Only the query is inside the try: a platform error becomes a refusal with the error's text
    // as its detail, and the answer below is read only if none was thrown.
    try {
        issuing::StatusSAT(g);
    } catch (const platform::Error& error) {
        station::refuse(g.prompts, u"A SEFAZ não respondeu à consulta de status."_s, error.message());
    }
    const auto& answer = g.NFe.WebServices.StatusServico;
    const QStringList lines{
        u"%1 - %2"_s.arg(QString::number(answer.cStat), answer.xMotivo),
        u"Ambiente: "_s + g.fiscal.DescricaoAmbiente,
        u"Versão: "_s + g.fiscal.VersaoStatusFiscal,
    };
    g.prompts.ExibeMensagemSimples(lines.join(u'\n'), u"Status do Serviço"_s);
}

} // namespace

void AbreTelaVenda(TG& g)
{
    // The cash register's number comes before everything else: without it neither the right is
    // checked nor NFC-e configured.
    require(station::NumeroCaixa(g));
    station::requireRight(g, programa::emissorCupom);
    if (!g.sessao.SAT)
        issuing::ConfiguraNFCe(g);
    // If the settings call for an operator at each coupon, none is asked for here.
    if (!g.config.AcionaOperadorCadaCupom) {
        // Lives only in this block, so the operator's code is given up before the sale's code is
        // taken below.
        const TelaAberta asking(g, CodigoTela::Operador);
        require(station::SolicitaOperador(g));
    }
    // Needs a name: an unnamed object would end on this line, not when the screen closes.
    const TelaAberta open(g, CodigoTela::Venda);
    sale::Tfrm_Venda(g, widgets::frontWindow()).exec();
}

void AbreConsultaItens(TG& g)
{
    const TelaAberta open(g, CodigoTela::ConsultaItens);
    g.prompts.lookUp(station::Lookup::Item, u"Consulta de Itens"_s, false);
}

void AbreConsultaClientes(TG& g)
{
    station::requireRight(g, programa::consultaClientes);
    g.prompts.lookUp(station::Lookup::Cliente, u"Consulta de Clientes"_s, false);
}

void AbreConsultaVendedores(TG& g)
{
    station::requireRight(g, programa::consultaVendedores);
    g.prompts.lookUp(station::Lookup::Vendedor, u"Consulta de Vendedores"_s, false);
}

void AbreConsultaPreVenda(TG& g)
{
    dialogs::Tfrm_ConPreVenda(g, false).choose();
}

void AbreConfiguracoes(TG& g)
{
    // Asked before the screen's code is taken, so a refused password never marks the settings as
    // open.
    requireManager(g);
    const TelaAberta open(g, CodigoTela::Configuracoes);
    Tfrm_ConfigGeral(g).exec();
}

void AbreUtilitarios(TG& g)
{
    requireManager(g);
    // A contingency pass would connect to the database while Custodio replaces it.
    g.FechamentoEmAndamento = true;
    // Lowers the flag on every way out, an exception included; otherwise the pass would stay held
    // back after the screen closed.
    const auto resume = qScopeGuard([&g] { g.FechamentoEmAndamento = false; });
    Tfrm_Utilitarios(g).exec();
}

void AbreTEFAdministrativo(TG& g)
{
    station::requireRight(g, programa::tefAdministrativo);
    // Without the library, the exchange goes through files and needs an installed manager program.
    // That route is refused when only one screen is open, whatever is installed, and it ends at
    // the return without taking a screen code.
    if (!station::TEFPelaBiblioteca(g.config)) {
        if (g.ModoTelaUnica || !tef::dialup::algumGerenciadorInstalado())
            station::refuse(g.prompts, g.ModoTelaUnica ? u"TEF ADM disponível apenas para TEF via DLL."_s
                                                       : u"O Gerenciador Padrão não está instalado."_s);
        sale::SessaoArquivosTEF sessao(g, sale::ModoTEF::Administrativo);
        sessao.apagaCopiaAnterior();
        sale::Tfrm_TEFArquivos(sessao).exec();
        return;
    }
    const TelaAberta open(g, CodigoTela::AdministracaoTEF);
    sale::SessaoTEF sessao(g, sale::ModoTEF::Administrativo);
    sale::Tfrm_TEF(g, widgets::frontWindow()).run(sessao);
}

void ExcluiArquivosPendentesTEF(TG& g)
{
    station::requireRight(g, programa::tefArquivosPendentes);
    sale::verificaArquivosPendentesTEF(g);
}

void AbreHistoricoNFCe(TG& g)
{
    // The pass and the screen must never act on one note.
    g.FechamentoEmAndamento = true;
    // The flag covers the time the screen is open. A pass that is already running is stopped
    // earlier, by the menu, because this entry has holdsContingency set.
    const auto resume = qScopeGuard([&g] { g.FechamentoEmAndamento = false; });
    history::AbreHistoricoNFCe(g);
}

void AbreHistoricoNFCeCentralizado(TG& g)
{
    history::AbreHistoricoNFCeCentralizado(g);
}

void AbreHistoricoSAT(TG& g)
{
    history::AbreHistoricoSAT(g);
}

void AbrirGaveta(TG& g)
{
    station::requireRight(g, programa::abrirGaveta);
    // An empty setting means that no drawer was configured, and the refusal tells the user where
    // to enter one.
    if (g.config.Gaveta.isEmpty())
        station::refuse(g.prompts, u"Nenhuma gaveta foi informada em Configurações, Impressora e gaveta."_s);
    receipts::AbreGaveta(g);
}

void AbreSangria(TG& g)
{
    openMovement(g, cash::TipoMovimento::Sangria, programa::sangria);
}

void AbreSuprimento(TG& g)
{
    openMovement(g, cash::TipoMovimento::Suprimento, programa::suprimento);
}

void AbreConsultaSangriaSuprimento(TG& g)
{
    // The listing covers both kinds of movement but asks for the right of the withdrawal alone.
    station::requireRight(g, programa::sangria);
    requireManagerAndOperator(g);
    cash::Tfrm_ConsultaSangriaSuprimento(g, widgets::frontWindow()).exec();
}

void AbreResumoCaixa(TG& g)
{
    station::requireRight(g, programa::resumoCaixa);
    // Tests the connection before the window is built, so that off line the user gets a message
    // rather than an empty summary.
    requireOnline(g);
    cash::Tfrm_ConResumoCaixa(g, widgets::frontWindow()).exec();
}

void ConfereNumeracaoNFCe(TG& g)
{
    requireOnline(g);
    require(station::NumeroCaixa(g));
    g.DMXML.Atualiza_Retaguarda();
    // Its refusal of a wide gap, already shown, must not keep the manager from mending that gap.
    try {
        // Only an Abort from this call is swallowed. Those from the connection and register checks
        // above still reach the caller.
        issuing::SincronizaNumeracaoNFCe(g, true);
    } catch (const Abort&) {
    }
}

void AlteraNumeracaoNFCe(TG& g)
{
    // The numbering is compared first. Off line or without a register number this throws, and the
    // manager is never asked.
    ConfereNumeracaoNFCe(g);
    requireManager(g);
    issuing::AlteraNumeroNFCe(g);
}

void ConsultaStatusFiscal(TG& g)
{
    if (g.sessao.SAT)
        showSatStatus(g);
    else
        showSefazStatus(g);
}

// Runs the connection test at the moment of the call rather than relying on the last known state.
void requireOnline(TG& g)
{
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Opção não disponível o servidor ZOZ está Off-Line"_s);
}

// The pointer leads into the constant table, so it stays valid and is not to be deleted. An
// unlisted code gives nullptr, which callers must check.
const Screen* findScreen(CodigoTela code)
{
    const auto* screen = std::ranges::find(screens, code, &Screen::code);
    return screen == std::end(screens) ? nullptr : screen;
}

// These codes are known but have no screen of their own. For them Program::runOneScreen takes the
// sale's lock: if a sale is already running it is brought to the front, otherwise the launch is
// refused.
bool opensWithinSale(CodigoTela code)
{
    using enum CodigoTela;
    return QList{Pagamento, Cliente, Parcelas, MultiplosCartoes, OperadoraCartao, Observacoes, Entrega, Operador}
        .contains(code);
}

} // namespace shell
