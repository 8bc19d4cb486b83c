/*
 * Drives the work of the component: it checks a request, prepares the documents or events, hands
 * them to the web services and reports failures. Sending signs and validates the whole batch
 * before anything is transmitted, and events are filled in from the loaded notes before they go.
 * Addresses, versions and schema paths come from one lookup that joins the services table with the
 * schema folder. Errors pass through GerarException, which offers them to the log handler first,
 * so it can return instead of throwing.
 */
#include "sefaz/component.h"

#include "nfe/xml/xml_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/file_name.h"

#include <QRegularExpression>

#include <thread>

namespace sefaz {
namespace {

// The error texts in Enviar and EnviarEvento spell out these two limits, so a change here has to
// be made there too.
constexpr int maxDocuments = 50;
constexpr size_t maxEvents = 20;

} // namespace

Printout::~Printout()
{
    // The component keeps a plain pointer to its printout, which would dangle if the printout went
    // first.
    if (component_)
        component_->setDANFE(nullptr);
}

// SSL is built on parts of Configuracoes, so Configuracoes has to stay declared before it in the
// class. The clock and the random source are held by reference and must outlive the component.
TPdvNFe::TPdvNFe(const platform::Clock& clock, const platform::Random& random)
    : clock(clock), random(random),
      SSL(Configuracoes.Geral, Configuracoes.WebServices, Configuracoes.Certificados, clock), NotasFiscais(*this),
      WebServices(*this), OnAguardar([](std::chrono::milliseconds span) { std::this_thread::sleep_for(span); })
{
    Configuracoes.WebServices.TimeZoneConf = nfe::TTimeZoneConf(clock);
    // These are called when a default is needed, not now, so no certificate is loaded during
    // construction. They capture this, which ties them to this very object.
    Configuracoes.Arquivos.defaults = {[this] { return SSL.CertCNPJ(); }, [this] { return GetNomeModeloDFe(); },
                                       &clock};
}

TPdvNFe::~TPdvNFe()
{
    setDANFE(nullptr);
}

void TPdvNFe::setDANFE(Printout* printout)
{
    // Keeps the link one to one and equal on both sides: the printout leaves its former component,
    // the present printout is let go, and then the new pair is joined. Linking the same printout
    // again clears printout_ in the first step and restores it at the end.
    if (printout && printout->component_)
        printout->component_->printout_ = nullptr;
    if (printout_)
        printout_->component_ = nullptr;
    printout_ = printout;
    if (printout)
        printout->component_ = this;
}

void TPdvNFe::SetStatus(TStatusNFe status)
{
    // The new status is stored before the handler runs, so the handler sees it in Status. Setting
    // the same status again does not call the handler.
    if (std::exchange(status_, status) != status && OnStatusChange)
        OnStatusChange(status);
}

void TPdvNFe::during(TStatusNFe status, const std::function<void()>& work)
{
    // Goes back to the status found on entry and not to Idle, so one piece of work can run inside
    // another.
    const TStatusNFe former = status_;
    try {
        SetStatus(status);
        work();
    } catch (...) {
        SetStatus(former);
        throw;
    }
    // Outside the try block, so that a handler throwing here does not cause a second restore.
    SetStatus(former);
}

bool TPdvNFe::Enviar(const QString& Lote, bool Imprimir, bool Sincrono, bool Zipado)
{
    // Old answers go before the checks, so a refused call does not leave those of an earlier batch
    // behind.
    WebServices.Enviar.Clear();
    WebServices.Retorno.Clear();
    if (NotasFiscais.empty())
        GerarException(u"ERRO: Nenhuma NF-e adicionada ao Lote"_s);
    if (NotasFiscais.Count() > maxDocuments) {
        GerarException(u"ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: "_s +
                       QString::number(NotasFiscais.Count()));
    }

    // Signing writes every note anew from its model, loaded ones included, and validation then
    // checks that signed XML. A note that throws in either step keeps the whole batch from being
    // sent.
    NotasFiscais.Assinar();
    NotasFiscais.Validar();
    const bool answered = WebServices.Envia(Lote, Sincrono, Zipado);
    for (NotaFiscal& note : NotasFiscais) {
        // Confirmada also covers the denial codes, such as 110 or 301, so those notes are printed
        // too. Without a printout nothing is printed and no error is raised.
        if (Imprimir && printout_ && note.Confirmada())
            note.Imprimir();
    }
    return answered;
}

bool TPdvNFe::Consultar(const QString& key, bool ExtrairEventos)
{
    // The key may be a field of the answer or of a document, both of which are about to go.
    const QString wanted = key;
    TNFeConsulta& query = WebServices.Consulta;
    query.Clear();
    if (NotasFiscais.empty() && wanted.isEmpty())
        GerarException(u"ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"_s);

    query.ExtrairEventos = ExtrairEventos;
    // With a key the batch is emptied, so the loop below has nothing to do. Without one, the same
    // query object serves each note in turn.
    if (!wanted.isEmpty()) {
        NotasFiscais.Clear();
        query.setNFeChave(wanted);
        query.Executar();
    }
    for (const NotaFiscal& note : NotasFiscais) {
        query.setNFeChave(note.NumID());
        query.Executar();
    }
    return true;
}

bool TPdvNFe::EnviarEvento(qint64 idLote)
{
    TNFeEnvEvento& service = WebServices.EnvEvento;
    service.Clear();
    // An event list may be sent more than once; each event must not show the answer of an earlier
    // attempt.
    for (TInfEventoCollectionItem& item : EventoNFe.Evento)
        item.RetInfEvento = {};
    if (EventoNFe.Evento.empty()) {
        GerarException(u"ERRO: Nenhum Evento adicionado ao Lote"_s);
        return false;
    }
    if (EventoNFe.Evento.size() > maxEvents) {
        GerarException(u"ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: "_s +
                       QString::number(EventoNFe.Evento.size()));
    }

    service.idLote = idLote;
    // Has to precede Executar, as it supplies the keys, issuers and protocols that the caller left
    // blank.
    for (TInfEventoCollectionItem& item : EventoNFe.Evento)
        completeEvent(item.InfEvento);
    const bool processed = service.Executar();
    if (!processed)
        service.refuse();
    return processed;
}

void TPdvNFe::completeEvent(TInfEvento& event)
{
    if (event.nSeqEvento == 0)
        event.nSeqEvento = 1;
    // Set regardless of what the caller gave, unlike the issuer, the key and the protocol, which
    // are filled only when blank.
    event.tpAmb = Configuracoes.WebServices.Ambiente;
    if (NotasFiscais.empty())
        return;

    const QString key = platform::SomenteNumeros(event.chNFe);
    // An event without a key is taken to be about the first note of the batch. A key that was
    // given must belong to a loaded note.
    const NotaFiscal* note = key.isEmpty() ? &NotasFiscais.Items(0) : NotasFiscais.find(key);
    if (!note)
        return GerarException(u"Não existe NFe com a chave [%1] carregada"_s.arg(key));
    event.CNPJ = platform::orIfBlank(event.CNPJ, note->NFe.emit.CNPJCPF);
    event.chNFe = platform::orIfBlank(event.chNFe, note->NumID());
    if (event.tpEvento != nfe::teCancelamento)
        return;

    QString& protocol = event.detEvento.nProt;
    // A cancellation needs the authorisation protocol. The caller's value comes first, then the
    // note's, and only if both are blank is the authority asked, which replaces what
    // WebServices.Consulta held.
    protocol = platform::orIfBlank(protocol, note->NFe.procNFe.nProt);
    if (platform::isBlank(protocol)) {
        // Relies on chNFe having been filled from the note a few steps above.
        WebServices.Consulta.setNFeChave(event.chNFe);
        if (!WebServices.Consulta.Executar())
            WebServices.Consulta.refuse();
        protocol = WebServices.Consulta.Protocolo;
    }
}

void TPdvNFe::EnviarEmail(const Mailing& mailing, const std::optional<platform::MailAttachment>& document)
{
    during(TStatusNFe::Mail, [&] {
        if (!MAIL)
            throw EPdvDFeException(u"Componente PdvMail não associado"_s);
        const QString body = mailing.message.join(lineBreak);
        // Tells HTML from plain text by removing the tags. A message with bold tags around "Hi"
        // becomes "Hi", differs from the body and is sent in both forms; plain "Hi" is unchanged
        // and goes without an HTML part. The lines are joined first, so a tag split over two lines
        // is removed as well.
        const QString plain = QString(body).remove(QRegularExpression(u"<[^>]*>"_s));
        platform::MailMessage message{.to = {mailing.recipient},
                                      .cc = mailing.copies,
                                      .bcc = mailing.hiddenCopies,
                                      .replyTo = mailing.replyTo,
                                      .subject = mailing.subject,
                                      .text = plain,
                                      .html = plain == body ? QString() : body};
        if (document)
            message.attachments.push_back(*document);
        for (const QString& file : mailing.attachments)
            message.attachments.push_back({FileName::of(file).file, platform::readFile(platform::mapPath(file))});
        MAIL(std::move(message));
    });
}

QString TPdvNFe::portalAddress(const QString& entry, int cUF, nfe::TTipoAmbiente tpAmb, double layoutVersion)
{
    const double version = qrCodeVersion(Configuracoes, layoutVersion);
    // The model is fixed, so the address is found even when the component is set up for NFe. The
    // version looked up is that of the QR code, derived from the layout's.
    return LerServicoDeParams({u"NFCe"_s, nfe::CUFToUF(cUF), tpAmb, entry, version}).URL;
}

QString TPdvNFe::GetURLQRCode(const QrCodeFields& note)
{
    return qrCodeText(portalAddress(u"URL-QRCode"_s, note.cUF, note.tpAmb, note.version), note, Configuracoes);
}

QString TPdvNFe::GetURLConsultaNFCe(int cUF, nfe::TTipoAmbiente tpAmb, double layoutVersion)
{
    return portalAddress(u"URL-ConsultaNFCe"_s, cUF, tpAmb, layoutVersion);
}

SchemaFile TPdvNFe::schemaOf(const QString& service, double version)
{
    bool isService = false;
    const nfe::TLayOut layout = nfe::ServicoToLayOut(service, &isService);
    // Entries that are not services, such as an address, leave before the schema folder is
    // searched.
    if (!isService)
        return {};
    return schemas_.LocalizarSchema(Configuracoes.Arquivos.PathSchemas(),
                                    nfe::SchemaNFeToStr(nfe::LayOutToSchema(layout)), version);
}

ServiceEntry TPdvNFe::LerServicoDeParams(const ServiceQuery& query)
{
    // Loaded at the first lookup and kept for the following ones.
    if (!servicesTable_)
        servicesTable_ = ServicesTable::load(Configuracoes);
    ServiceEntry entry = servicesTable_->find(query);
    // A schema that is found decides the version: if the table says 1.00 and the schema is 2.00,
    // the entry gives 2.00. With no schema the table's version stands.
    if (const double version = schemaOf(query.service, query.version).version; version > 0)
        entry.version = version;
    return entry;
}

QString TPdvNFe::LerVersaoDeParams(nfe::TLayOut layout)
{
    const ServiceQuery query{GetNomeModeloDFe(), Configuracoes.WebServices.UF(), Configuracoes.WebServices.Ambiente,
                             nfe::LayOutToServico(layout), nfe::VersaoDFToDbl(Configuracoes.Geral.VersaoDF)};
    return FormatarVersao(LerServicoDeParams(query).version);
}

QString TPdvNFe::GerarNomeArqSchema(nfe::TLayOut layout, double version)
{
    return schemaOf(nfe::LayOutToServico(layout), version).path;
}

QString TPdvNFe::GetSchemaEvento(nfe::TSchemaNFe schema, double version) const
{
    if (version <= 0)
        return {};
    // Only the EPEC schema has the model in its file name; for NFCe and version 1.00 the name ends
    // in "NFCe_v1.00.xsd".
    const QString model = schema == nfe::schEnvEPEC ? GetNomeModeloDFe() : QString();
    return Configuracoes.Arquivos.PathSchemas() + nfe::SchemaEventoToStr(schema) + model + u"_v"_s +
           FormatarVersao(version) + u".xsd"_s;
}

bool TPdvNFe::Gravar(const QString& name, const QString& content, const QString& folder)
{
    try {
        const FileName given = FileName::of(name);
        if (given.file.isEmpty())
            throw EPdvDFeException(u"Nome de arquivo não informado"_s);
        // The name's own folder wins over the argument, and PathSalvar serves when both are empty.
        const QString chosen = given.folder.isEmpty() ? folder : given.folder;
        const QString path =
            (chosen.isEmpty() ? Configuracoes.Arquivos.PathSalvar() : nativeFolder(chosen)) + given.file;
        platform::writeFile(path, nfe::withDeclaration(content).remove(u"<-><->"_s).toUtf8());
        return true;
    } catch (const platform::Error& error) {
        GerarException(u"Erro ao salvar."_s + lineBreak + error.message(), Failure::FileWrite);
        return false;
    }
}

bool TPdvNFe::FazerLog(const QString& text) const
{
    // An empty text is not passed on and counts as not handled, as does a component without a
    // handler.
    return !text.isEmpty() && OnGerarLog && OnGerarLog(text);
}

void TPdvNFe::GerarException(const QString& text, Failure kind, int cStat) const
{
    // Returns normally when the handler takes the error, so a caller that must stop needs its own
    // return afterwards. The prefix is for the log; the exception carries the bare text.
    if (!FazerLog(u"ERRO: "_s + text))
        throw EPdvDFeException(text, kind, cStat);
}

void TPdvNFe::GerarException(const QString& text, const std::exception& cause) const
{
    // The kind and status code of the cause survive the rewrapping, so callers can still tell
    // failures apart. Other exceptions become Failure::Other with code 0.
    const auto* typed = dynamic_cast<const EPdvDFeException*>(&cause);
    GerarException(text + lineBreak + messageOf(cause), typed ? typed->kind : Failure::Other, typed ? typed->cStat : 0);
}

bool EhAutorizacao(nfe::TVersaoDF version, nfe::TModeloDF model, int cUF)
{
    constexpr int amazonas = 13;
    // Depends on the enumerators being in version order. At 3.10 an NFC-e from state 13 gives
    // false and an NF-e from there gives true; below 3.10 the result is false for both, and above
    // it true.
    return version >= nfe::ve310 && !(version == nfe::ve310 && model == nfe::moNFCe && cUF == amazonas);
}

} // namespace sefaz
