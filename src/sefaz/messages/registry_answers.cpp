#include "sefaz/messages/registry_answers.h"

#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "platform/encoding.h"
#include "platform/text.h"
#include "sefaz/xml_fragments.h"

namespace sefaz {
namespace {

using namespace nfe;

template <class Field>
void readAll(const TLeitor& in, std::initializer_list<std::pair<QStringView, Field*>> fields)
{
    for (const auto& [tag, field] : fields) {
        if constexpr (std::is_same_v<Field, DateTime>)
            *field = in.rCampo<tcDataHora>(tag);
        else
            in.read(tag, *field);
    }
}

QString padded(const TLeitor& in, QStringView tag, int width)
{
    return platform::PreencheZerosEsquerda(in.rCampo<tcTexto>(tag), width);
}

TInfCad readTaxpayer(const TLeitor& in)
{
    TInfCad record{.CNPJ = padded(in, u"CNPJ", 14), .CPF = padded(in, u"CPF", 11)};
    readAll<QString>(in, {{u"IE", &record.IE},
                          {u"UF", &record.UF},
                          {u"xNome", &record.xNome},
                          {u"xFant", &record.xFant},
                          {u"xRegApur", &record.xRegApur},
                          {u"IEUnica", &record.IEUnica},
                          {u"IEAtual", &record.IEAtual},
                          {u"xLgr", &record.xLgr},
                          {u"nro", &record.nro},
                          {u"xCpl", &record.xCpl},
                          {u"xBairro", &record.xBairro},
                          {u"xMun", &record.xMun}});
    readAll<int>(in, {{u"cSit", &record.cSit},
                      {u"indCredNFe", &record.indCredNFe},
                      {u"indCredCTe", &record.indCredCTe},
                      {u"CNAE", &record.CNAE},
                      {u"cMun", &record.cMun},
                      {u"CEP", &record.CEP}});
    in.read(u"dIniAtiv", record.dIniAtiv);
    in.read(u"dUltSit", record.dUltSit);
    in.read(u"dBaixa", record.dBaixa);
    return record;
}

TTpEvento eventTypeIn(const TLeitor& in)
{
    return StrToTpEventoDFe(in.rCampo<tcTexto>(u"tpEvento"), u"NFe");
}

void readIssuer(const TLeitor& in, TresDFe& summary)
{
    summary.CNPJCPF = in.rCampoCNPJCPF();
    readAll<QString>(in, {{u"xNome", &summary.xNome}, {u"IE", &summary.IE}});
}

void readAuthorisation(const TLeitor& in, TresDFe& summary)
{
    readAll<QString>(in, {{u"digVal", &summary.digVal}, {u"nProt", &summary.nProt}});
    summary.dhRecbto = in.rCampo<tcDataHora>(u"dhRecbto");
}

void readDocumentSummary(TLeitor& in, TdocZip& item)
{
    TresDFe& summary = item.resDFe;
    readIssuer(in, summary);
    readAuthorisation(in, summary);
    in.read(u"chNFe", summary.chDFe);
    summary.dhEmi = in.rCampo<tcDataHora>(u"dhEmi");
    in.read(u"tpNF", summary.tpNF);
    in.read(u"vNF", summary.vNF);
    in.read(u"cSitNFe", summary.cSitNFe);
}

void readEventSummary(TLeitor& in, TdocZip& item)
{
    TresEvento& event = item.resEvento;
    event.CNPJCPF = in.rCampoCNPJCPF();
    event.tpEvento = eventTypeIn(in);
    readAll<int>(in, {{u"cOrgao", &event.cOrgao}, {u"nSeqEvento", &event.nSeqEvento}});
    readAll<QString>(in, {{u"chNFe", &event.chDFe}, {u"xEvento", &event.xEvento}, {u"nProt", &event.nProt}});
    readAll<DateTime>(in, {{u"dhEvento", &event.dhEvento}, {u"dhRecbto", &event.dhRecbto}});
}

void readDocument(TLeitor& in, TdocZip& item)
{
    TresDFe& summary = item.resDFe;
    if (in.enter(1, u"infNFe"))
        summary.chDFe = in.rAtributo(u"Id=").mid(3, 44);
    if (in.enter(1, u"emit"))
        readIssuer(in, summary);
    if (in.enter(1, u"ide")) {
        summary.dhEmi = in.rCampo<tcDataHora>(u"dhEmi");
        if (summary.dhEmi.isZero())
            in.read(u"dEmi", summary.dhEmi);
        in.read(u"tpNF", summary.tpNF);
    }
    if (in.enter(1, u"total"))
        in.read(u"vNF", summary.vNF);
    if (summary.vNF.isZero() && in.enter(1, u"vPrest"))
        in.read(u"vTPrest", summary.vNF);
    if (in.enter(1, u"infProt")) {
        static const QHash<int, TSituacaoNFe> situations = {
            {100, snAutorizada}, {110, snDenegada}, {101, snCancelada}, {132, snSituacao4}};
        readAuthorisation(in, summary);
        summary.cSitNFe = situations.value(in.rCampo<tcInteiro>(u"cStat"), summary.cSitNFe);
    }
}

/// From a detEvento cut at level 2.
void readEventDetail(TLeitor& in, TprocEvento_DetEvento& detail)
{
    detail.versao = in.rAtributo(u"versao");
    readAll<QString>(in, {{u"nProt", &detail.nProt},
                          {u"xJust", &detail.xJust},
                          {u"xCorrecao", &detail.xCorrecao},
                          {u"descEvento", &detail.descEvento},
                          {u"verAplic", &detail.verAplic}});
    in.read(u"tpAutor", detail.tpAutor);
    if (in.enter(3, u"CTe")) {
        readAll<QString>(in, {{u"chCTe", &detail.CTe.chCTe}, {u"nProt", &detail.CTe.nProt}});
        readAll<DateTime>(in, {{u"dhEmi", &detail.CTe.dhEmi}, {u"dhRecbto", &detail.CTe.dhRecbto}});
        in.read(u"modal", detail.CTe.modal);
    }
    if (in.enter(3, u"emit"))
        readAll<QString>(in, {{u"CNPJ", &detail.emit.CNPJ}, {u"IE", &detail.emit.IE}, {u"xNome", &detail.emit.xNome}});
    in.forEach(3, u"itensAverbados", [&] {
        TitemAverbado& item = detail.itensAverbados.emplace_back();
        readAll<DateTime>(in, {{u"dhEmbarque", &item.dhEmbarque}, {u"dhAverbacao", &item.dhAverbacao}});
        in.read(u"nDue", item.nDue);
        readAll<int>(in,
                     {{u"nItem", &item.nItem}, {u"nItemDue", &item.nItemDue}, {u"motAlteracao", &item.motAlteracao}});
        item.qItem = static_cast<int>(in.rCampo<tcDec4>(u"qItem").units());
    });
}

void readEvent(TLeitor& in, TdocZip& item)
{
    TprocEvento& event = item.procEvento;
    event.Id = in.rAtributo(u"Id=");
    event.tpEvento = eventTypeIn(in);
    event.dhEvento = in.rCampo<tcDataHora>(u"dhEvento");
    in.read(u"tpAmb", event.tpAmb);
    readAll<int>(in, {{u"cOrgao", &event.cOrgao}, {u"nSeqEvento", &event.nSeqEvento}});
    readAll<QString>(in, {{u"CNPJ", &event.CNPJ}, {u"chNFe", &event.chDFe}, {u"verEvento", &event.verEvento}});
    if (in.enter(2, u"detEvento"))
        readEventDetail(in, event.detEvento);
    if (in.enter(2, u"retEvento") || in.enter(2, u"retEventoNFe"))
        event.RetInfEvento.readFrom(in);
}

void unpack(const TLeitor& docZip, TdocZip& item)
{
    static constexpr struct {
        QStringView root;
        void (*read)(TLeitor&, TdocZip&);
    } kinds[] = {
        {u"resNFe", readDocumentSummary}, {u"resEvento", readEventSummary}, {u"nfeProc", readDocument},
        {u"nfeOSProc", readDocument},     {u"GTVeProc", readDocument},      {u"procEventoNFe", readEvent},
    };
    item.NSU = docZip.rAtributo(u"NSU");
    item.schema = StrToSchemaDFe(docZip.rAtributo(u"schema"));
    item.InfZip = contentOf(docZip.Grupo, u"docZip"_s);
    const auto packed = platform::fromBase64(item.InfZip);
    if (!packed)
        throw platform::ConversionError(u"O documento de NSU %1 não está em Base64."_s.arg(item.NSU));

    TLeitor in(platform::decodeUtf8Or1252(platform::gunzip(*packed)));
    for (const auto& kind : kinds) {
        if (in.enter(1, kind.root)) {
            item.XML = nfe::withDeclaration(in.Grupo);
            kind.read(in, item);
        }
    }
}

} // namespace

bool TRetConsCad::LerXml(const QString& xml)
{
    *this = {};
    const bool wasRead = read(xml, u"infCons", [&](TLeitor& in) {
        CNPJ = padded(in, u"CNPJ", 14);
        CPF = padded(in, u"CPF", 11);
        readAll<QString>(in, {{u"UF", &UF}, {u"IE", &IE}});
        dhCons = in.rCampo<tcDataHora>(u"dhCons");
        in.forEach(2, u"infCad", [&] {
            InfCad.push_back(readTaxpayer(in));
            CNPJ = InfCad.back().CNPJ;
            CPF = InfCad.back().CPF;
        });
        if (InfCad.empty())
            InfCad.emplace_back();
    });
    versao = TLeitor(xml).rAtributo(u"versao");
    return wasRead;
}

bool TRetAdmCSCNFCe::LerXml(const QString& xml)
{
    *this = {};
    return read(xml, u"retAdmCscNFCe", [&](TLeitor& in) {
        in.read(u"indOp", indOp);
        in.forEach(2, u"dadosCsc", [&] {
            dadosCsc.push_back({in.rCampo<tcInteiro>(u"idCsc"), in.rCampo<tcTexto>(u"codigoCsc")});
        });
        if (dadosCsc.empty())
            dadosCsc.emplace_back();
    });
}

bool TRetDistDFeInt::LerXml(const QString& xml)
{
    *this = {};
    XML = xml;
    TLeitor in(xml);
    if (!in.enter(1, u"retDistDFeInt"))
        return false;
    readFrom(in);
    dhResp = in.rCampo<tcDataHora>(u"dhResp");
    readAll<QString>(in, {{u"ultNSU", &ultNSU}, {u"maxNSU", &maxNSU}});
    in.forEach(2, u"docZip", [&] { unpack(in, docZip.emplace_back()); });
    return true;
}

} // namespace sefaz
