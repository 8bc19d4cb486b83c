/*
 * Prepares the station's notices and sends the NFC-e to the customer. The three notices share
 * `prepare`, which takes what differs between them from a `Notices` constant and returns a
 * self-contained `Email` for the caller to send. The customer's letter goes another way: the XML
 * is loaded into `g.NFe`, the A4 printout is set up and marked, and the component sends through
 * the function that `bindMail` gave it. That path replaces whatever documents `g.NFe` held.
 */
#include "issuing/mail.h"

#include "issuing/closing.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/danfe/a4_danfe.h"
#include "receipts/printer_setup.h"
#include "sefaz/component.h"
#include "station/tg.h"

#include <QFile>
#include <QScopeGuard>

namespace issuing {

using platform::isBlank;
using platform::orIfBlank;

namespace {

// What sets one kind of notice apart. `account` points to a member, not to an object, so the table
// can be constant while the account is read from the current configuration at each call.
struct Notices {
    station::ContaEmail station::ConfiguracaoPDV::*account;
    bool needsUser;
    QStringView defaultTitle, subjectPrefix, emptyBody, errorPrefix;
};

constexpr Notices mainNotices{&station::ConfiguracaoPDV::Email,
                              false,
                              u"**** RESUMO DE CAIXA ****",
                              u"CAIXA ZOZ - ",
                              u"Os dados do e-mail devem ser informados.",
                              u"Erro ao configurar e-mail principal. Verifique as configurações: "};
constexpr Notices certificateNotices{
    &station::ConfiguracaoPDV::EmailCertificado,
    true,
    u"**** VENCTO DO CERTIFICADO DIGITAL ****",
    u"CAIXA ZOZ NFC-e - ",
    u"Os dados do e-mail de Vencto do Certificado devem ser informados.",
    u"Erro ao configurar o e-mail de Vencto do Certificado. Verifique as configurações. "};
constexpr Notices contingencyNotices{&station::ConfiguracaoPDV::EmailContingencia,
                                     true,
                                     u"**** NFC-e EMITDA EM CONTINGENCIA OFF-LINE  ****",
                                     u"CAIXA ZOZ NFC-e - ",
                                     u"Os dados do e-mail da NFC-e em Contingência devem ser informados .",
                                     u"Erro ao configurar e-mail da NFC-e em Contingência.Verifique as configurações "};

std::optional<Email> prepare(station::TG& g, const Notices& kind, const QString& title, const QString& subject,
                             const QString& body)
{
    const station::ContaEmail& account = g.config.*kind.account;
    const bool lacksUser = kind.needsUser && isBlank(account.User);
    if (lacksUser || isBlank(body)) {
        // An account without a user gets only the configuration message below; the one about the
        // body would point to the wrong cause.
        if (!lacksUser)
            g.prompts.ExibeMensagemSimples(kind.emptyBody.toString());
        // `Abort` is built only for its wording. Nothing is thrown, and the caller learns of the
        // failure from the empty result.
        g.prompts.ExibeMensagemSimples(kind.errorPrefix.toString() + messageOf(Abort()));
        return std::nullopt;
    }

    const DateTime now = g.clock.now();
    // With `Caixa` "3" and `Identificador` "P7" the main account gives "CAIXA ZOZ - 3-P7-", then
    // the date, a hyphen and the time.
    const QString usualSubject = u"%1%2-%3-%4-%5"_s.arg(kind.subjectPrefix, g.sessao.Caixa, g.sessao.Identificador,
                                                        now.dateText(), now.timeText());
    Email email{g.config.mailAccount(account),
                {.from = account.User,
                 .fromName = orIfBlank(title, kind.defaultTitle.toString()),
                 .subject = orIfBlank(subject, usualSubject),
                 .text = body}};
    // The address is added as a plain recipient. When it is blank the list stays empty, and the
    // caller has to fill it before sending.
    if (!isBlank(account.CopiaOculta))
        email.message.to << account.CopiaOculta.trimmed();
    return email;
}

// Nothing comes back both when the question is cancelled, silently, and when the answer is blank,
// after a message.
std::optional<QString> askDestination(station::TG& g)
{
    const std::optional<QString> typed = g.prompts.input(u"Enviar e-mail"_s, u"e-mail de destino:"_s);
    if (typed && isBlank(*typed)) {
        g.prompts.ExibeMensagemSimples(u"O e-mail deve ser informado"_s);
        return std::nullopt;
    }
    return typed;
}

sefaz::NotaFiscal& loadForMail(station::TG& g, const QString& path)
{
    if (!QFile::exists(platform::mapPath(path)))
        throw platform::Error(u"O e-mail não foi enviado, arquivo não encontrado: "_s + path);
    // Emptied first, so that item 0 is the document of this file.
    g.NFe.NotasFiscais.Clear();
    g.NFe.NotasFiscais.LoadFromFile(path);
    sefaz::NotaFiscal& document = g.NFe.NotasFiscais.Items(0);
    if (isBlank(document.NFe.procNFe.nProt) && g.config.Ambiente != station::ConfiguracaoPDV::producao)
        throw platform::Error(u"Envio de E-mail não permitido. XML sem o Número do Protocolo. Utilize a opção "
                              "Consutlar NFC-e para atualizar o XML."_s);
    return document;
}

sefaz::Mailing letterFor(const sefaz::NotaFiscal& document, const EnvioNFCe& envio, bool isCancelled)
{
    const QString key = document.NumID();
    const QString number = QString::number(document.NFe.ide.nNF);
    const QString customer = orIfBlank(document.NFe.dest.xNome, u"CONSUMIDOR FINAL"_s);

    sefaz::Mailing letter;
    // A recorded cancellation implies `isCancelled`, so the subject ends up as "NF-e CANCELADA
    // **** NFC-e CANCELADA ****". When only the document's status tells of it, the prefix goes
    // before the usual subject with issuer and key.
    letter.subject =
        isBlank(envio.cancelamento) ? u"NFC-e "_s + envio.nomeEmitente + u' ' + key : u"**** NFC-e CANCELADA ****"_s;
    QStringList lines = {u"À "_s + customer.toUpper() + u". "_s};
    if (isCancelled) {
        letter.subject.prepend(u"NF-e CANCELADA "_s);
        lines << u"Comunicamos o Cancelamento da NFC-e"_s << u"Chave de Acesso:   "_s + key
              << u"Número:            "_s + number << u"CNPJ do Emitente : "_s + envio.cnpjEmitente
              << u"Nome do Emitente : "_s + envio.nomeEmitente;
    } else {
        lines << u"Comunicamos a emissão da NFC-e"_s << u"Chave de Acesso:          "_s + key
              << u"Protocolo de Autorização: "_s + document.NFe.procNFe.nProt
              << u"Número:                   "_s + number << u"CNPJ do Emitente :        "_s + envio.cnpjEmitente
              << u"Nome do Emitente :        "_s + envio.nomeEmitente;
    }
    letter.message = lines;
    return letter;
}

void sendToCustomer(station::TG& g, const EnvioNFCe& envio, const QString& destination)
{
    sefaz::NotaFiscal& document = loadForMail(g, envio.caminhoXML);
    // Either source is enough: status 101 in the document, or the cancellation passed in from the
    // sale when the file does not show it.
    const bool isCancelled = document.cStat() == 101 || !isBlank(envio.cancelamento);
    sefaz::Mailing letter = letterFor(document, envio, isCancelled);
    letter.recipient = destination.trimmed();

    // Puts the former printout back however the function ends, also when the sending throws.
    const auto relink = qScopeGuard([&g, printout = g.NFe.DANFE()] { g.NFe.setDANFE(printout); });
    receipts::ConfiguraImpressora(g, {.a4 = true});
    // A named object, because the mark has to last until the sending below is over.
    const printing::TPdvDFeDANFeReport::CancelledMark mark(g.DANFCeA4, isCancelled);
    g.DANFCeA4.setNomeDocumento(document.NumID() + u"-nfe.pdf"_s);
    bindMail(g);
    document.EnviarEmail(std::move(letter), true);
}

} // namespace

// Without `addDestination` the account's copy address is dropped, and the caller supplies the
// recipients.
std::optional<Email> ConfiguraEmail(station::TG& g, const QString& title, const QString& subject, const QString& body,
                                    bool addDestination)
{
    std::optional<Email> email = prepare(g, mainNotices, title, subject, body);
    if (email && !addDestination)
        email->message.to.clear();
    return email;
}

std::optional<Email> ConfiguraEmailCertificado(station::TG& g, const QString& title, const QString& subject,
                                               const QString& body)
{
    return prepare(g, certificateNotices, title, subject, body);
}

std::optional<Email> ConfiguraEmailContingencia(station::TG& g, const QString& title, const QString& subject,
                                                const QString& body)
{
    return prepare(g, contingencyNotices, title, subject, body);
}

// Account and sender are read when a message leaves, so a later change of configuration counts.
// The function keeps a reference to `g`, which must outlive its use. Any sender already in the
// message is overwritten.
void bindMail(station::TG& g)
{
    g.NFe.MAIL = [&g](platform::MailMessage message) {
        message.from = g.config.Email.User;
        message.fromName = g.config.Email.Assunto;
        platform::sendMail(g.config.mailAccount(g.config.Email), message);
    };
}

bool EnviaEmailNFCe(station::TG& g, const EnvioNFCe& envio)
{
    const station::ContaEmail& account = g.config.Email;
    // Stands before the `try`, so that the `Abort` reaches the caller instead of becoming a plain
    // false.
    if (isBlank(account.Host) || account.Port == 0 || isBlank(account.User) || isBlank(account.Pass))
        refusePlainly(g, u"Atenção !!! O e-mail de Saída não foi configurado. O e-mail não será enviado."_s);

    const std::optional<QString> destination = isBlank(envio.destino) ? askDestination(g) : envio.destino;
    if (!destination)
        return false;
    try {
        sendToCustomer(g, envio, *destination);
        return true;
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(error.message());
        return false;
    }
}

} // namespace issuing
