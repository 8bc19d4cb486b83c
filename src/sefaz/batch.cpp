/*
 * Moves fiscal documents between model and XML, one note at a time or as a batch. Loading cuts
 * each document out of a text, stores its XML and reads it into the model; signing goes the other
 * way, writing the model, signing the text and, for model 65, splicing in the QR code group. A
 * note holds model and XML side by side, so a change to the model reaches the XML only when it is
 * generated or signed again. Validation checks the stored XML, which is why signing has to come
 * first when a batch is sent. Settings are read from the component at the moment of use.
 */
#include "sefaz/batch.h"

#include "nfe/document_reader.h"
#include "nfe/document_writer.h"
#include "nfe/xml/xml_text.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/one_of.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "sefaz/file_name.h"

namespace sefaz {
namespace {

Printout& printoutOf(const TPdvNFe& component, const QString& modelName)
{
    if (!component.DANFE())
        throw EPdvNFeException(u"Componente DA%1 não associado."_s.arg(modelName));
    return *component.DANFE();
}

// The writer works on the note's own model, so generating can change it, as the Id comparison in
// write expects. The main XML and the supplement both get their writer here and so follow the same
// settings.
nfe::TNFeW writerFor(nfe::TNFe& document, const TPdvNFe& component)
{
    const TConfiguracoesNFe& settings = component.Configuracoes;
    nfe::TNFeW writer(document, component.clock, component.random);
    writer.Gerador.Opcoes.FormatoAlerta = settings.Geral.FormatoAlerta();
    writer.Gerador.Opcoes.RetirarAcentos = settings.Geral.RetirarAcentos;
    writer.Gerador.Opcoes.RetirarEspacos = settings.Geral.RetirarEspacos;
    writer.Opcoes.NormatizarMunicipios = settings.Arquivos.NormatizarMunicipios;
    writer.Opcoes.PathArquivoMunicipios = settings.Arquivos.PathArquivoMunicipios;
    writer.Opcoes.CamposFatObrigatorios = settings.Geral.CamposFatObrigatorios;
    writer.Opcoes.ForcarGerarTagRejeicao938 = settings.Geral.ForcarGerarTagRejeicao938;
    writer.Opcoes.ForcarGerarTagRejeicao906 = settings.Geral.ForcarGerarTagRejeicao906;
    writer.TimeZoneConf = settings.WebServices.TimeZoneConf;
    writer.IdCSRT = settings.RespTec.IdCSRT;
    writer.CSRT = settings.RespTec.CSRT;
    return writer;
}

QString alertsOf(const nfe::TNFeW& writer)
{
    QString lines;
    for (const QString& alert : writer.Gerador.ListaDeAlertas)
        lines += alert + lineBreak;
    return lines;
}

/// An NFe with its namespace and no wrapper, as the signer leaves it.
bool isBareDocument(QStringView xml)
{
    // Expects a declaration: the first closing angle bracket ends it, and the test starts just
    // after. Text without such a bracket gives -1 + 1 = 0 and is tested from its start, so empty
    // text is simply not bare.
    return xml.sliced(xml.indexOf(u'>') + 1).startsWith(u"<NFe xmlns=") && xml.endsWith(u"</NFe>");
}

/// Where the first document of the text ends, with its wrapper when it has one; 0 when there is none.
qsizetype endOfDocument(QStringView text)
{
    constexpr QStringView closing = u"</NFe>";
    const qsizetype end = text.indexOf(closing);
    if (end < 0)
        return 0;
    // With no further closing tag, indexOf gives -1 and left(-1) keeps the whole text. Otherwise
    // the view stops at the next document, so a bare NFe followed by one in an nfeProc ends at its
    // own tag and does not swallow its neighbour up to that wrapper's end.
    const QStringView untilNext = text.left(text.indexOf(closing, end + 1));
    for (const QStringView wrapper : {u"</nfeProc>", u"</procNFe>"}) {
        if (const qsizetype wrapperEnd = untilNext.indexOf(wrapper, end); wrapperEnd >= 0)
            return wrapperEnd + wrapper.size();
    }
    return end + closing.size();
}

} // namespace

bool CstatConfirmada(int cStat)
{
    return platform::isOneOf(cStat, {100, 110, 150, 301, 302, 303});
}

bool CstatCancelada(int cStat)
{
    return platform::isOneOf(cStat, {101, 135, 151, 155});
}

NotaFiscal::NotaFiscal(TPdvNFe& component) : component_(component)
{
    reset();
}

// Replaces the model only. The XML, the file name and the alerts stay, so LerXML stores the new
// XML straight after.
void NotaFiscal::reset()
{
    const TConfiguracoesNFe& settings = component_.Configuracoes;
    NFe = nfe::TNFe();
    NFe.infNFe.Versao = nfe::VersaoDFToDbl(settings.Geral.VersaoDF);
    NFe.ide.mod = settings.Geral.ModeloDFCodigo();
    NFe.ide.tpNF = nfe::tnSaida;
    NFe.ide.indPag = nfe::ipVista;
    NFe.ide.verProc = u"PdvNFe"_s;
    NFe.ide.tpAmb = settings.WebServices.Ambiente;
    NFe.ide.tpEmis = settings.Geral.FormaEmissao;
    if (component_.DANFE())
        NFe.ide.tpImp = component_.DANFE()->printKind();
    NFe.emit.enderEmit.nro = u"SEM NUMERO"_s;
}

void NotaFiscal::setXMLDocumento(const QString& xml)
{
    // Empty text must stay empty, because GravarXML and GravarStream take an empty XML as the sign
    // that they have to generate it.
    xml_ = xml.isEmpty() ? xml : nfe::withDeclaration(xml);
    isSigned_ = nfe::XmlEstaAssinado(xml_);
}

const QString& NotaFiscal::XMLAssinado()
{
    // The flag describes the stored XML, not the model: editing NFe after signing does not bring a
    // new signature here.
    if (!isSigned_)
        Assinar();
    return xml_;
}

QString NotaFiscal::NumID() const
{
    // The Id carries a prefix before the key, so "NFe35..." gives "35...". A model without an Id
    // gives an empty text.
    return platform::SomenteNumeros(NFe.infNFe.Id);
}

QString NotaFiscal::write(bool indent)
{
    nfe::TNFeW writer = writerFor(NFe, component_);
    writer.Gerador.Opcoes.IdentarXML = indent;
    const QString formerId = NFe.infNFe.Id;
    writer.GerarXml();
    // A changed Id means a new key, and the standard file name is built from the key. The note
    // keeps its folder but gets the new name; a note that has no file yet stays without one.
    if (!NomeArq.isEmpty() && NFe.infNFe.Id != formerId)
        NomeArq = CalcularNomeArquivoCompleto({}, QFileInfo(NomeArq).path());
    Alertas = alertsOf(writer);
    return std::move(writer.Gerador.ArquivoFormatoXML);
}

const QString& NotaFiscal::GerarXML()
{
    // Indentation is left out once the model has a signature value, since extra white space inside
    // the signed part would no longer match the signature.
    setXMLDocumento(write(component_.Configuracoes.Geral.IdentarXML && NFe.Signature.SignatureValue.isEmpty()));
    return xml_;
}

QString NotaFiscal::writeSupplement()
{
    const double version = NFe.infNFe.GetVersao();
    NFe.infNFeSupl.qrCode = component_.GetURLQRCode(QrCodeFields::of(NFe));
    if (version >= 4)
        NFe.infNFeSupl.urlChave = component_.GetURLConsultaNFCe(NFe.ide.cUF, NFe.ide.tpAmb, version);
    nfe::TNFeW writer = writerFor(NFe, component_);
    writer.GerarSuplemento();
    // Appends, because write has already put the alerts of the main XML there during the same
    // signing.
    Alertas += alertsOf(writer);
    return writer.Gerador.ArquivoFormatoXML;
}

void NotaFiscal::Assinar()
{
    if (!component_.SSL.AntesDeAssinar)
        component_.SSL.ValidarCNPJCertificado(NFe.emit.CNPJCPF);
    // Drops the QR code of an earlier signature; only model 65 gets a new one, after the signature
    // is known.
    NFe.infNFeSupl = {};
    const QString xml = component_.SSL.Assinar(write(false), {u"NFe"_s, u"infNFe"_s});
    constexpr QStringView signedEnd = u"</infNFe>";
    const QStringView text = nfe::afterDeclaration(xml);
    // Cuts just behind the signed group. What comes before is the signed content, what comes after
    // is the signature and the closing NFe tag, and the supplement goes between the two without
    // touching what was signed.
    const qsizetype afterSigned = text.lastIndexOf(signedEnd) + signedEnd.size();
    // Must run before writeSupplement, which builds the QR code from the model and needs the new
    // signature there.
    NFe.Signature.readFrom(text.sliced(afterSigned).toString());
    // Joined once, for a long note is copied in each step.
    xml_ = platform::joined({nfe::xmlDeclaration, text.first(afterSigned),
                             NFe.ide.mod == 65 ? writeSupplement() : QString(), text.sliced(afterSigned)});
    // The XML was assigned directly and not through setXMLDocumento, so the flag has to be set by
    // hand.
    isSigned_ = true;

    const TArquivosConfNFe& files = component_.Configuracoes.Arquivos;
    // With SalvarApenasNFeProcessadas on, signing alone writes no file. NomeArq is used when known
    // but is not filled in here.
    if (files.Salvar && !files.SalvarApenasNFeProcessadas)
        component_.Gravar(NomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : NomeArq, xml_);
}

void NotaFiscal::Validar()
{
    // Cleared first, so both texts are empty after a validation that passes.
    ErroValidacao = ErroValidacaoCompleto = QString();
    // A text that is already bare is used as it is. An empty result is reported below as a missing
    // NFe, without asking for a schema.
    const QString xml = isBareDocument(xml_) ? xml_ : nfe::InserirNameSpace(xml_, u"NFe", nfe::nfeNamespace);
    // The older reception service takes the same schema as the authorisation service.
    const Verdict verdict =
        xml.isEmpty()
            ? Verdict{u"NFe não encontrada no XML"_s}
            : component_.SSL.Validar(xml, component_.GerarNomeArqSchema(nfe::ltNfeAutorizacao, NFe.infNFe.GetVersao()));
    if (verdict)
        return;

    // Both texts are stored before the throw, so a caller can read the schema's message in
    // ErroValidacaoCompleto even when ExibirErroSchema keeps it out of the exception.
    ErroValidacao = u"Falha na validação dos dados da nota: "_s + QString::number(NFe.ide.nNF) + lineBreak + Alertas;
    ErroValidacaoCompleto = ErroValidacao + lineBreak + verdict.error;
    throw EPdvNFeException(component_.Configuracoes.Geral.ExibirErroSchema ? ErroValidacaoCompleto : ErroValidacao,
                           verdict.kind);
}

void NotaFiscal::LerXML(const QString& xml)
{
    reset();
    setXMLDocumento(xml);
    nfe::TNFeR reader(NFe);
    // The reader gets a copy without the declaration and without the NFe namespace; the stored XML
    // keeps both.
    reader.Leitor.Arquivo = nfe::withoutDeclaration(xml).remove(u' ' + nfe::xmlAttribute(u"xmlns", nfe::nfeNamespace));
    try {
        reader.LerXml();
    } catch (const platform::Error& error) {
        throw EPdvNFeException(error.message(), Failure::InvalidDocument);
    }
}

bool NotaFiscal::GravarXML(const QString& name, const QString& folder)
{
    // Generating comes before naming, because it can change the Id from which the standard name is
    // made.
    if (xml_.isEmpty())
        GerarXML();
    NomeArq = CalcularNomeArquivoCompleto(name, folder);
    return component_.Gravar(NomeArq, xml_);
}

QByteArray NotaFiscal::GravarStream()
{
    return (xml_.isEmpty() ? GerarXML() : xml_).toUtf8();
}

QString NotaFiscal::CalcularNomeArquivo() const
{
    if (NumID().isEmpty())
        throw EPdvNFeException(u"ID Inválido. Impossível Salvar XML"_s);
    return NumID() + u"-nfe.xml"_s;
}

QString NotaFiscal::CalcularPathArquivo() const
{
    TArquivosConfNFe& files = component_.Configuracoes.Arquivos;
    return files.GetPathNFe({NFe.emit.CNPJCPF, NFe.emit.IE, files.EmissaoPathNFe ? NFe.ide.dEmi : DateTime()},
                            NFe.ide.mod);
}

QString NotaFiscal::CalcularNomeArquivoCompleto(const QString& name, const QString& folder) const
{
    // A folder within the name wins over the folder argument, and the calculated path is the last
    // resort: "in/x.xml" with folder "out" goes to "in", while "x.xml" goes to "out". The key is
    // needed only when no file name is given.
    const FileName given = FileName::of(name);
    const QString file = given.file.isEmpty() ? CalcularNomeArquivo() : given.file;
    const QString chosen = given.folder.isEmpty() ? folder : given.folder;
    return (chosen.isEmpty() ? CalcularPathArquivo() : nativeFolder(chosen)) + file;
}

void NotaFiscal::Imprimir()
{
    printoutOf(component_, component_.GetNomeModeloDFe()).ImprimirDANFE(&NFe);
}

void NotaFiscal::EnviarEmail(Mailing mailing, bool attachPdf)
{
    if (!component_.MAIL)
        throw EPdvNFeException(u"Componente PdvMail não associado"_s);
    // Taken first, since it may generate the XML and so settle the Id that names the attachment
    // below.
    const QByteArray xml = GravarStream();
    // Without a linked printout the mail still goes out, only without the PDF.
    if (attachPdf && component_.DANFE())
        mailing.attachments << component_.DANFE()->ImprimirDANFEPDF(&NFe);
    component_.EnviarEmail(mailing, platform::MailAttachment{CalcularNomeArquivo(), xml});
}

NotaFiscal& TNotasFiscais::Items(int index)
{
    if (index < 0 || index >= Count())
        throw EPdvNFeException(u"O lote não tem a nota de índice %1"_s.arg(index));
    return items_[static_cast<size_t>(index)];
}

NotaFiscal* TNotasFiscais::find(const QString& key)
{
    // Both sides are reduced to digits, so a key with spaces or with the Id's prefix is found too.
    // A key without digits matches the first note whose Id has none.
    const auto found = std::ranges::find(items_, platform::SomenteNumeros(key), &NotaFiscal::NumID);
    return found == items_.end() ? nullptr : &*found;
}

void TNotasFiscais::GerarNFe()
{
    std::ranges::for_each(items_, &NotaFiscal::GerarXML);
}

void TNotasFiscais::Assinar()
{
    std::ranges::for_each(items_, &NotaFiscal::Assinar);
}

void TNotasFiscais::Validar()
{
    // The first note that fails throws, and those after it are not checked.
    std::ranges::for_each(items_, &NotaFiscal::Validar);
}

void TNotasFiscais::Imprimir()
{
    printoutOf(component_, u"NFE"_s).ImprimirDANFE(nullptr);
}

QString TNotasFiscais::ImprimirPDF()
{
    return printoutOf(component_, u"NFE"_s).ImprimirDANFEPDF(nullptr);
}

bool TNotasFiscais::GravarXML(const QString& path)
{
    // Stops at the first note that reports false, leaving the later ones unsaved.
    return std::ranges::all_of(items_, [&](NotaFiscal& note) { return note.GravarXML(path); });
}

bool TNotasFiscais::LoadFromFile(const QString& path, bool generate)
{
    const QString native = platform::mapPath(path);
    const size_t before = items_.size();
    LoadFromString(platform::decodeUtf8Or1252(platform::readFile(native)), generate);
    // Only the notes just appended take this path. It is set after any generation, so a new Id
    // does not rename the loaded file.
    for (size_t i = before; i < items_.size(); ++i)
        items_[i].NomeArq = native;
    return !empty();
}

bool TNotasFiscais::LoadFromString(const QString& text, bool generate)
{
    QStringView rest = QStringView(text).trimmed();
    // The end is either 0, which stops the loop, or past a closing tag, so the rest gets shorter
    // on each turn.
    while (const qsizetype end = endOfDocument(rest)) {
        NotaFiscal note(component_);
        note.LerXML(nfe::withoutDeclaration(rest.first(end).toString()).trimmed());
        if (generate)
            note.GerarXML();
        // A note joins the batch only once it has been read; if a later one throws, the earlier
        // ones stay. Appending to a deque keeps references to existing notes valid.
        items_.push_back(std::move(note));
        rest = rest.sliced(end).trimmed();
    }
    return !empty();
}

} // namespace sefaz
