/*
 * Ties each extra button of the settings form to the function it runs, in one static table. The
 * form matches a row to a page by the page's title and later calls the row's function. When the
 * row asks for it, `g.config` then holds what is typed, saved or not, so these functions read
 * `g.config` and need to know nothing of the form.
 */
#include "shell/settings/page_actions.h"

#include "data/tdmxml.h"
#include "issuing/mail.h"
#include "sefaz/security/certificate_store.h"
#include "shell/screens.h"
#include "station/start.h"
#include "station/tef.h"
#include "station/tg.h"

namespace shell {
namespace {

using station::TG;

const QString testBody = u"Mensagem de teste das configurações de e-mail do ZOZ."_s;

void rebuildTables(TG& g)
{
    // Throws when the database does not answer, so the check below runs only after this one has
    // passed.
    requireOnline(g);
    if (g.DMXML.VerificaConexao(data::Refresh::All) == data::Connectivity::Online)
        g.prompts.ExibeMensagemSimples(u"Reconstrução das Tabelas concluída."_s);
}

void listCertificates(TG& g)
{
    const station::ParametrosEstabelecimento& own = g.config.Estabelecimento;
    sefaz::CertificateStore store{.folder = g.config.PastaCertificados};
    if (!g.config.ModuloPKCS11.isEmpty())
        store.tokenModule = g.config.ModuloPKCS11;
    const auto found = sefaz::LerCertificadosStore(store, own.SenhaCertificado, g.clock);

    QStringList paragraphs;
    for (const sefaz::TDadosCertificado& certificate : found.Items) {
        paragraphs += u"%1\nCNPJ %2, válido até %3\nNúmero de série: %4"_s.arg(
            certificate.RazaoSocial, certificate.CNPJ, certificate.DataVenc.dateText(), certificate.NumeroSerie);
    }
    if (paragraphs.isEmpty())
        paragraphs += u"Nenhum certificado encontrado."_s;
    // Those that could not be opened follow the ones that were read, so the notice that none was
    // found may stand above them.
    paragraphs += found.unopened;
    paragraphs += u"Número de série cadastrado no estabelecimento: "_s + own.NumeroCertificado;
    g.prompts.ExibeMensagemSimples(paragraphs.join(u"\n\n"_s), u"Certificados"_s);
}

void sendTest(TG& g, const std::optional<issuing::Email>& email)
{
    // Without an e-mail to send, the trial ends here with no message of its own.
    if (!email)
        return;
    try {
        // Scoped to the `try` block, so the waiting notice is gone before the refusal or the
        // success message shows.
        const station::Waiting waiting(g.prompts, u"Enviando e-mail de teste..."_s);
        email->send();
    } catch (const platform::MailError& error) {
        station::refuse(g.prompts, u"O e-mail de teste não foi enviado. "_s + error.message());
    }
    g.prompts.ExibeMensagemSimples(u"E-mail de teste enviado."_s);
}

const QString testCaption = u"Enviar e-mail de teste"_s;

// The first text must equal the group of some setting exactly, or the button appears on no page.
// The rebuild works on the settings in force, and the other rows try out the typed ones.
const PageAction actions[] = {
    {u"Estação"_s, u"btn_Reconstruir"_s, u"Reconstrução das Tabelas"_s, rebuildTables, false},
    {u"NFC-e"_s, u"btn_Certificados"_s, u"Listar certificados"_s, listCertificates, true},
    {u"E-mail principal"_s, u"btn_TestarEmail"_s, testCaption,
     [](TG& g) { sendTest(g, issuing::ConfiguraEmail(g, {}, {}, testBody)); }, true},
    {u"E-mail do certificado"_s, u"btn_TestarEmailCertificado"_s, testCaption,
     [](TG& g) { sendTest(g, issuing::ConfiguraEmailCertificado(g, {}, {}, testBody)); }, true},
    {u"E-mail de contingência"_s, u"btn_TestarEmailContingencia"_s, testCaption,
     [](TG& g) { sendTest(g, issuing::ConfiguraEmailContingencia(g, {}, {}, testBody)); }, true},
    {u"TEF"_s, u"btn_Inicializar"_s, u"Inicializar TEF"_s, station::TestaTEF, true, true},
};

} // namespace

std::span<const PageAction> pageActions()
{
    // The buttons keep references to these rows, so the table must last as long as the program.
    return actions;
}

} // namespace shell
