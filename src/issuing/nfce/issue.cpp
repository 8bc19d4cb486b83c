#include "issuing/nfce/issue.h"

#include "data/sale/document_changes.h"
#include "data/tdmxml.h"
#include "issuing/document_rules.h"
#include "issuing/events.h"
#include "issuing/identity.h"
#include "issuing/nfce/closing.h"
#include "issuing/nfce/document.h"
#include "issuing/nfce/hand_over.h"
#include "issuing/nfce/setup.h"
#include "issuing/numbering.h"
#include "platform/files.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "station/log.h"
#include "station/tg.h"

#include <QFileInfo>
#include <QScopedValueRollback>

namespace issuing {

using nfe::Failure;
using station::GravaLog;

namespace {

/// Zero when the authority does not tell.
DateTime authorityTime(station::TG& g)
{
    try {
        g.NFe.WebServices.StatusServico.Executar();
        return g.NFe.WebServices.StatusServico.dhRecbto;
    } catch (const platform::Error&) {
        return {};
    }
}

/// One run of `GeraNFCe`. The sale is saved twice: signed and marked as uncertain before anything leaves, and with its
/// answer and closed before anything is printed. A crash between the two leaves it for `ConsultaVendaAtual`.
class Issue {
public:
    Issue(station::TG& g, const Emissao& request)
        : g_(g), request_(request), before_(header()), state_(data::documentState(before_)),
          number_(before_[VEN_NUMERO]), isOffline_(data::isOfflineCopy(state_))
    {
    }

    bool run();

private:
    const data::Venda& header() const { return g_.DMXML.vendaAtual.header(); }
    sefaz::NotaFiscal& document() const { return g_.NFe.NotasFiscais.Items(0); }

    void numberItems();
    DateTime emissionTime();
    void fill();
    void generate();
    void signAndValidate();
    void storeDocument(data::Venda& header) const;
    void storeBeforeSending();

    bool issueOffline();
    bool saveAndQuery();
    bool transmit();
    bool resolveDuplicate(const Answer& refusal);
    QString duplicateText(const Answer& held) const;
    bool signAsEarlierAttempt();
    bool reissue(const QString& reason);
    bool refuse(const Answer& answer);
    QString refusalText(const Answer& answer);
    void warnOfBlockedFile();
    void record(const Answer& answer);
    void handOver(bool withReceipt);

    station::TG& g_;
    const Emissao& request_;
    /// The header as this run found it.
    const data::Venda before_;
    const data::DocumentState state_;
    const QString number_;
    const bool isOffline_;
    QString path_;
    /// The signed note, the exchange's files and the processed note, each synced as it is written, name theirs in
    /// two folders, synced once each when the answer is recorded.
    platform::HeldFolderSyncs folders_;
};

bool Issue::run()
{
    if (!ConfiguraSAT(g_))
        throw Abort();
    g_.NFe.NotasFiscais.Clear();
    if (data::isDenied(state_))
        refusePlainly(g_, u"O uso da NFC-e: %1 foi denegado pela SEFAZ. Status: %2. A Venda deve ser Cancelada."_s.arg(
                              number_, before_[VEN_STATUS_NFCE]));
    const bool isUnknown = data::isOutcomeUnknown(state_);
    if (isUnknown && !request_.enviar)
        station::refuse(g_.prompts, transmissionWarning(before_));

    if (!isOffline_)
        requireAdmissionRoom(g_);
    numberItems();
    fill();
    generate();
    signAndValidate();
    try {
        // That document only showed that the sale can become one: its copy cannot be corrected.
        if (isUnknown)
            return reissue(u"O resultado da transmissão anterior é desconhecido."_s);
        if (isOffline_)
            return issueOffline();
        return request_.enviar ? transmit() : saveAndQuery();
    } catch (const platform::Error& error) {
        const QString text = u"Erro ao Gerar NFC-e: %1 %2"_s.arg(number_, error.message());
        g_.prompts.ExibeMensagemSimples(text);
        GravaLog(g_, u"012 - ERRO no CF-e:  "_s + text);
        return false;
    }
}

void Issue::numberItems()
{
    try {
        renumberItems(g_, Online::Required);
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagemSimples(
            u"Erro ao renumerar os itens da NFC-e: %1 Item: 0001 %2"_s.arg(number_, error.message()));
        GravaLog(g_, u"001 - ERRO:   Ao renumerar os itens da NFC-e: %1 %2"_s.arg(number_, error.message()));
        throw Abort();
    }
}

DateTime Issue::emissionTime()
{
    if (!g_.config.UtilizarHoraCertificado && (request_.manterHora || !request_.enviar))
        return before_[VEN_HR_EMISSAO];
    // An off-line document would keep the customer waiting through a second time-out.
    const bool asksAuthority = g_.config.UtilizarHoraCertificado && !isOffline_ && !data::isOutcomeUnknown(state_);
    const DateTime told = asksAuthority ? authorityTime(g_) : DateTime();
    // The date is the sale's, so a time past midnight would put the document a whole day back.
    return std::min(told.isZero() ? g_.clock.now() : told, DateTime(before_[VEN_DT_EMISSAO].date(), QTime(23, 59, 59)));
}

void Issue::fill()
{
    const NFCeSources sources{
        .sale = g_.DMXML.vendaAtual.sale(),
        .config = g_.config,
        .emitente = g_.emitente,
        .establishment = g_.DMXML.establishment().value(),
        .prompts = g_.prompts,
        .now = g_.clock.now(),
        .emissionTime = emissionTime(),
        .authorised = g_.DM.Verifica_CNPJ_Autorizado_XML(),
        .administrator = [this](const QString& code) { return g_.DMXML.CDS_ADMCARTAO.find(ADC_CODIGO == code); },
        .dialUpTef = hasDialUpTef(),
        .text = request_.texto,
    };
    try {
        fillNFCe(g_.NFe.NotasFiscais.Add().NFe, sources);
    } catch (const Refusal& refusal) {
        refusePlainly(g_, refusal.message());
    }
}

void Issue::generate()
{
    try {
        g_.NFe.NotasFiscais.GerarNFe();
        path_ = documentPath(g_.NFe, header(), document().NumID());
        platform::makeFolder(QFileInfo(path_).path());
    } catch (const platform::Error& error) {
        refusePlainly(g_, u"Erro ao Gerar NFC-e "_s + error.message());
    }
}

void Issue::signAndValidate()
{
    // The file and the row keep the XML that the authority may hold.
    const bool mayStore = !data::isOutcomeUnknown(state_);
    bool& savesFiles = g_.NFe.Configuracoes.Arquivos.Salvar;
    const QScopedValueRollback saving(savesFiles, savesFiles && mayStore);

    const auto attempt = [&](void (sefaz::NotaFiscal::*step)(), const QString& verb, const QString& label) {
        try {
            (document().*step)();
        } catch (const platform::Error& error) {
            g_.prompts.ExibeMensagemSimples(u"Erro ao %1 a NFC-e: %2 %3"_s.arg(verb, number_, error.message()));
            GravaLog(g_, u"001 - ERRO:   Ao %1 a %2: %3 chave: %4 %5"_s.arg(verb, label, number_,
                                                                            document().NFe.infNFe.Id, error.message()));
            if (mayStore)
                editHeader(g_, [&](data::Venda& header) { storeDocument(header); });
            throw Abort();
        }
    };
    attempt(&sefaz::NotaFiscal::Assinar, u"Assinar"_s, isOffline_ ? u"NFC-e"_s : u"NFC-e número"_s);
    attempt(&sefaz::NotaFiscal::Validar, u"Validar"_s, u"NFC-e número"_s);
}

void Issue::storeDocument(data::Venda& header) const
{
    header.set(VEN_A05_ID, document().NumID())
        .set(VEN_NR_MD5_TXT, QString::number(document().NFe.ide.cNF))
        .set(VEN_XML_GERADO, document().XMLDocumento().toUtf8())
        .set(VEN_CAMINHO_XML_GERADO, path_);
}

void Issue::storeBeforeSending()
{
    editHeader(g_, [&](data::Venda& header) {
        storeDocument(header);
        header.set(VEN_XML_RECEBIDO, header[VEN_XML_GERADO]).set(VEN_CAMINHO_XML_RECEBIDO, path_);
        data::changes::sent(header, request_.enviar, g_.clock.today(), g_.clock.now().timeOnly());
    });
    // With whatever the closing held back: the payment and the signed note are on disk before the note leaves. The
    // database takes them with the answer, in one transaction.
    g_.DMXML.vendaAtual.saveHeldLocally();
    g_.venda.NumeroDuplicadoSEFAZ = false;
}

bool Issue::issueOffline()
{
    record({});
    printOfflineReceipts(g_);
    printReceiptsAndTickets(g_, request_.comprovantes, request_.ingressos);
    return true;
}

bool Issue::saveAndQuery()
{
    storeBeforeSending();
    g_.NFe.NotasFiscais.GravarXML(path_);
    g_.fiscal.NFCeEmConsulta = number_;
    const Answer answer = queryDocument(g_.NFe, document().NumID());
    if (answer.outcome == Outcome::Denied)
        return refuse(answer);
    const bool isOurs = answer.outcome == Outcome::Authorised || answer.outcome == Outcome::Cancelled;
    record(isOurs ? answer : Answer());
    handOver(true);
    return true;
}

bool Issue::transmit()
{
    storeBeforeSending();
    const Answer answer = sendDocument(g_.NFe, number_);
    if (answer.outcome != Outcome::NotSent)
        g_.fiscal.SefazOnLine = answer.outcome != Outcome::NoAnswer;
    switch (answer.outcome) {
    case Outcome::Authorised:
        record(answer);
        if (answer.failure == Failure::FileWrite)
            warnOfBlockedFile();
        handOver(true);
        return true;
    case Outcome::NoAnswer:
        return reissue(answer.errorText);
    case Outcome::Duplicate:
        return resolveDuplicate(answer);
    case Outcome::Undecided:
        if (answer.failure == Failure::FileWrite)
            warnOfBlockedFile();
        g_.prompts.ExibeMensagemSimples(u"NFC-e: %1 não foi enviada"_s.arg(number_), u"Aviso"_s);
        GravaLog(g_, u"NFC-e: %1 não foi enviada-%2"_s.arg(number_, document().XMLDocumento()));
        return false;
    default:
        return refuse(answer);
    }
}

bool Issue::resolveDuplicate(const Answer& refusal)
{
    g_.fiscal.NFCeEmConsulta = number_;
    Answer held = queryDocument(g_.NFe, document().NumID());
    if (held.outcome == Outcome::Foreign && signAsEarlierAttempt()) {
        storeBeforeSending();
        held = queryDocument(g_.NFe, document().NumID());
    }
    // After a duplicate, an authorisation that proves nothing is taken as another document's.
    if (held.lacksDigest)
        held.outcome = Outcome::Foreign;
    if (held.outcome == Outcome::Authorised) {
        record(held);
        handOver(false);
        return true;
    }
    if (held.outcome == Outcome::Denied)
        return refuse(held);

    // 539 says that the number is another key's. After 204, only the query can tell whose the key is.
    const bool isAnswered = held.outcome == Outcome::Foreign || held.outcome == Outcome::Cancelled;
    if (isAnswered || refusal.cStat == 539) {
        editHeader(g_, [](data::Venda& header) { data::changes::doubtCleared(header); });
        g_.venda.NumeroDuplicadoSEFAZ = true;
    }
    refuse(refusal);

    const QString text = duplicateText(held);
    g_.prompts.ExibeMensagemSimples(text);
    GravaLog(g_, u"001 - ERRO:  "_s + text);
    return false;
}

/// What holds the number, as far as the query told.
QString Issue::duplicateText(const Answer& held) const
{
    const Answer::Cancellation& cancelled = held.cancellation;
    if (held.outcome == Outcome::Cancelled)
        return u"NFC-e já esta Cancelada na SEFAZ. Protocolo: %1 Status: %2 %3"_s.arg(
            cancelled.protocol, QString::number(cancelled.cStat), cancelled.xMotivo);
    if (data::isOutcomeUnknown(data::documentState(header())))
        return transmissionWarning(header());
    return u"Já existe outra NFC-e Autorizada com esse número. Protocolo: %1 Status: %2 %3"_s.arg(
        held.protocol, QString::number(held.cStat), held.xMotivo);
}

/// An attempt that a query did not find may have reached the authority after it. Signed again with that attempt's
/// time, a sale that has not changed since gives that very document.
bool Issue::signAsEarlierAttempt()
{
    if (before_[VEN_XML_RECEBIDO].isEmpty())
        return false;
    sefaz::NotaFiscal earlier(g_.NFe);
    earlier.LerXML(QString::fromUtf8(before_[VEN_XML_RECEBIDO]));
    document().NFe.ide.dEmi = earlier.NFe.ide.dEmi;
    document().NFe.procNFe = {};
    document().Assinar();
    return document().NFe.Signature.DigestValue == earlier.NFe.Signature.DigestValue;
}

bool Issue::reissue(const QString& reason)
{
    GravaLog(g_, u"001 - ERRO:  NFC-e: %1 %2"_s.arg(number_, reason));
    g_.NFe.NotasFiscais.Clear();
    if (!GeraContingencia(g_))
        return false;
    closeNFCeSale(g_, request_.fechamento);
    GravaLog(g_, u"022 - AVISO:  NFC-e: %1 Chave: NFe%2 Gerada em CONTIGENCIA OFF LINE. Após solucionados os "
                 "problemas, a NFC-e deve ser Enviada para SEFAZ."_s.arg(header()[VEN_NUMERO], header()[VEN_A05_ID]));
    return true;
}

bool Issue::refuse(const Answer& answer)
{
    editHeader(g_, [&](data::Venda& header) {
        recordAnswer(header, answer, &document());
        if (answer.outcome == Outcome::NotSent)
            data::changes::doubtCleared(header);
    });
    const QString text = refusalText(answer);
    g_.prompts.ExibeMensagemSimples(text);
    if (answer.failure == Failure::CertificateRefused)
        GravaLog(g_, u"022 - AVISO: NFC-e: %1 %2 "_s.arg(number_, text));
    else
        GravaLog(g_, u"022 - AVISO: NFC-e: %1 chave: %2 %3"_s.arg(number_, document().NFe.infNFe.Id, text));
    GravaLog(g_, u"012 - ERRO no CF-e:  Erro ao Gerar NFC-e: %1 %2"_s.arg(number_, text));
    return false;
}

QString Issue::refusalText(const Answer& answer)
{
    QString text = answer.failure == Failure::StatusCode || answer.cStat == 0
                       ? answer.errorText
                       : u"%1-%2"_s.arg(QString::number(answer.cStat), answer.xMotivo);
    // The server's refusal comes with the transport's error after it; a certificate found wanting here says why.
    if (answer.failure == Failure::CertificateRefused)
        return u"Erro. O Certificado Fornecido não é Válido "_s + text;
    if (answer.failure == Failure::InvalidDocument)
        return platform::orIfBlank(document().Alertas, text);
    if (answer.outcome == Outcome::Duplicate)
        return text + u" Verifique a Última NFC-e Registrada na SEFAZ e ajuste o Número da NFC-e. "
                      "Menu=>Utilitário=>Alterar o Número da NFC-e"_s;

    constexpr int issuedAhead = 703, issuedLate = 704;
    if (answer.cStat == issuedAhead || answer.cStat == issuedLate) {
        text += u" - Ajuste a Data-Hora da máquina e tente enviar a NFC-e novamente"_s;
        if (const DateTime told = authorityTime(g_); !told.isZero())
            text += u" - Data-Hora da SEFAZ: "_s + told.format(u"dd/mm/yyyy hh:nn:ss");
    }
    return text;
}

void Issue::warnOfBlockedFile()
{
    const QString text = u"O arquivo XML de retorno da SEFAZ está sendo usado por outro processo. Verifique se existe "
                         "Antivírus ou algum tipo de bloqueio que esta impedindo a gravação desse arquivo. Coloque o "
                         "RUD_ODUD_ODI.exe para executar como administrador."_s;
    g_.prompts.ExibeMensagem(u"Atenção !!! "_s + text);
    GravaLog(g_, u"022 - AVISO: "_s + text);
}

void Issue::record(const Answer& answer)
{
    data::VendaAtual& sale = g_.DMXML.vendaAtual;
    const data::VendaAtual::HeldEdits held(sale);
    editHeader(g_, [&](data::Venda& header) {
        // An off-line document exists from this one save on, so a crash before it leaves none.
        if (isOffline_)
            storeDocument(header);
        AtualizarVendaParcial(header, document(), answer, g_.sessao.Identificador);
        recordAnswer(header, answer, &document());
    });
    const QString number = header()[VEN_NUMERO];
    // The note's number as the station's last goes in the answer's transaction, rather than in one after it.
    sale.saveHeld([&](data::Transaction& transaction) { g_.DM.Atualiza_Ultima_NFCe(transaction, number); });
    g_.venda.NumeroCupom = number;
    GravaLog(g_, u"022 - AVISO: Finalizou a Atualização no BD da NFC-e: "_s + number, {.cupom = number});
    try {
        folders_.sync();
    } catch (const platform::FileError&) {
        warnOfBlockedFile();
    }
    if (!answer.xml.isEmpty())
        ExibeXML(g_, answer.xml);
}

void Issue::handOver(bool withReceipt)
{
    if (withReceipt)
        printReceipt(g_);
    mailToCustomer(g_);
    printReceiptsAndTickets(g_, request_.comprovantes, request_.ingressos);
}

} // namespace

bool GeraNFCe(station::TG& g, const Emissao& emissao)
{
    return Issue(g, emissao).run();
}

} // namespace issuing
