/*
 * Ties the enums for document models, versions, services, schemas and events to their texts, and
 * adds the conversions that need more than one plain lookup. The overloads of codesOf hand out the
 * general table of an enum. Where that table does not fit, because several members share a code or
 * a second text is needed, a function keeps a private table and passes it to EnumeradoToStr or
 * StrToEnumerado. LayOutToSchema links two of the enums, so a service leads to a schema and from
 * there to its text. The tables are constants and no function keeps state, so calls may come in
 * any order.
 */
#include "nfe/codes/services.h"

#include "platform/text.h"

namespace nfe {

// The parameter has no name because only its type matters: it selects the overload. Any value of
// the enum yields the same table.
CodeTable<TModeloDF> codesOf(TModeloDF)
{
    // The array is static so that it still exists after the return, whatever the returned
    // CodeTable refers to. A plain local array would end with the call. The other tables below are
    // static for the same reason.
    static constexpr Code<TModeloDF> table[] = {{moNFe, u"55"}, {moNFCe, u"65"}};
    return table;
}

QString ModeloDFToPrefixo(TModeloDF model)
{
    // Only moNFCe is tested, so a model added to the enum would come out as "NFe" until it gets a
    // branch of its own.
    return model == moNFCe ? u"NFCe"_s : u"NFe"_s;
}

// These texts serve two purposes: they are the codes of the versions, and VersaoDFToDbl parses
// them as numbers. Each one must therefore stay a plain decimal with a point. The trailing zeros
// belong to the code: "3.10" is an entry, "3.1" is not.
CodeTable<TVersaoDF> codesOf(TVersaoDF)
{
    static constexpr Code<TVersaoDF> table[] = {{ve200, u"2.00"}, {ve300, u"3.00"}, {ve310, u"3.10"}, {ve400, u"4.00"}};
    return table;
}

double VersaoDFToDbl(TVersaoDF version)
{
    return VersaoDFToStr(version).toDouble();
}

TVersaoDF DblToVersaoDF(double version)
{
    // The order must run from newest to oldest, because the first version that is not above the
    // number wins. For 3.05 the tests against 4.00 and 3.10 fail and the one against 3.00 holds,
    // so the result is ve300. With ve300 in front, 4.00 would stop there too. A new version has to
    // be added here as well as to the enum and its table.
    for (const TVersaoDF known : {ve400, ve310, ve300}) {
        // No tolerance is applied. A literal 3.10 equals the parsed "3.10" exactly and gives
        // ve310, but a computed value that lands a hair below it falls through to ve300.
        if (version >= VersaoDFToDbl(known))
            return known;
    }
    // ve200 is missing from the loop because it is the answer for all that remains: 2.00 itself,
    // numbers below it such as 1.0 or 0, anything between it and 3.00, and NaN, for which each
    // comparison is false.
    return ve200;
}

// The code is a single digit although the members are named with three: veqr200 is "2", not "200"
// or "2.00". The texts of TVersaoDF follow another pattern, so the two cannot be swapped.
CodeTable<TVersaoQrCode> codesOf(TVersaoQrCode)
{
    static constexpr Code<TVersaoQrCode> table[] = {{veqr000, u"0"}, {veqr100, u"1"}, {veqr200, u"2"}};
    return table;
}

CodeTable<TLayOut> codesOf(TLayOut)
{
    // The service name does not identify the layout in every case. ltCartaCorrecao,
    // ltRecepcaoEvento and ltRecepcaoEventoAN share "RecepcaoEvento", so turning that name back
    // into a layout can yield just one of the three. Code that has to tell them apart must carry
    // the TLayOut value itself and not its text.
    static constexpr Code<TLayOut> table[] = {{ltNfeRecepcao, u"NfeRecepcao"},
                                              {ltNfeRetRecepcao, u"NfeRetRecepcao"},
                                              {ltNfeCancelamento, u"NfeCancelamento"},
                                              {ltNfeInutilizacao, u"NfeInutilizacao"},
                                              {ltNfeConsultaProtocolo, u"NfeConsultaProtocolo"},
                                              {ltNfeStatusServico, u"NfeStatusServico"},
                                              {ltNfeConsultaCadastro, u"NfeConsultaCadastro"},
                                              {ltCartaCorrecao, u"RecepcaoEvento"},
                                              {ltRecepcaoEvento, u"RecepcaoEvento"},
                                              {ltRecepcaoEventoAN, u"RecepcaoEvento"},
                                              {ltNfeConsultaDest, u"NfeConsultaDest"},
                                              {ltNfeDownloadNF, u"NfeDownloadNF"},
                                              {ltNfeAutorizacao, u"NfeAutorizacao"},
                                              {ltNfeRetAutorizacao, u"NfeRetAutorizacao"},
                                              {ltAdministrarCSCNFCe, u"AdministrarCSCNFCe"},
                                              {ltNFeDistribuicaoDFe, u"NFeDistribuicaoDFe"},
                                              {ltEventoEPEC, u"EventoEPEC"}};
    return table;
}

CodeTable<TSchemaNFe> codesOf(TSchemaNFe)
{
    // Each text is the enumerator without its "sch" prefix, with the case kept as it stands:
    // schcancNFe gives "cancNFe", while schEnvCCe gives "EnvCCe". Several members differ in little
    // more than case or a prefix, such as schEnvEPEC and scheventoEPEC, so check the exact name
    // when editing.
    static constexpr Code<TSchemaNFe> table[] = {{schErro, u"Erro"},
                                                 {schNfe, u"Nfe"},
                                                 {schcancNFe, u"cancNFe"},
                                                 {schInutNFe, u"InutNFe"},
                                                 {schEnvCCe, u"EnvCCe"},
                                                 {schEnvEventoCancNFe, u"EnvEventoCancNFe"},
                                                 {schEnvConfRecebto, u"EnvConfRecebto"},
                                                 {schEnvEPEC, u"EnvEPEC"},
                                                 {schconsReciNFe, u"consReciNFe"},
                                                 {schconsSitNFe, u"consSitNFe"},
                                                 {schconsStatServ, u"consStatServ"},
                                                 {schconsCad, u"consCad"},
                                                 {schenvEvento, u"envEvento"},
                                                 {schconsNFeDest, u"consNFeDest"},
                                                 {schdownloadNFe, u"downloadNFe"},
                                                 {schretEnviNFe, u"retEnviNFe"},
                                                 {schadmCscNFCe, u"admCscNFCe"},
                                                 {schdistDFeInt, u"distDFeInt"},
                                                 {scheventoEPEC, u"eventoEPEC"},
                                                 {schCancSubst, u"CancSubst"},
                                                 {schPedProrrog1, u"PedProrrog1"},
                                                 {schPedProrrog2, u"PedProrrog2"},
                                                 {schCanPedProrrog1, u"CanPedProrrog1"},
                                                 {schCanPedProrrog2, u"CanPedProrrog2"},
                                                 {schManifDestConfirmacao, u"ManifDestConfirmacao"},
                                                 {schManifDestCiencia, u"ManifDestCiencia"},
                                                 {schManifDestDesconhecimento, u"ManifDestDesconhecimento"},
                                                 {schManifDestOperNaoRealizada, u"ManifDestOperNaoRealizada"},
                                                 {schCompEntrega, u"CompEntrega"},
                                                 {schCancCompEntrega, u"CancCompEntrega"},
                                                 {schAtorInteressadoNFe, u"AtorInteressadoNFe"}};
    return table;
}

QString SchemaEventoToStr(TSchemaNFe member)
{
    // Each text is the letter "e" followed by an event code from the TTpEvento table: schEnvCCe
    // gives "e110110", and "110110" is the code of teCCe. The two tables are separate constants,
    // so a changed code must be changed in both. Cancellation is listed under schcancNFe;
    // schEnvEventoCancNFe has no entry, and neither has scheventoEPEC, whose near namesake
    // schEnvEPEC does.
    static constexpr Code<TSchemaNFe> table[] = {{schEnvCCe, u"e110110"},
                                                 {schcancNFe, u"e110111"},
                                                 {schCancSubst, u"e110112"},
                                                 {schCompEntrega, u"e110130"},
                                                 {schCancCompEntrega, u"e110131"},
                                                 {schEnvEPEC, u"e110140"},
                                                 {schAtorInteressadoNFe, u"e110150"},
                                                 {schPedProrrog1, u"e111500"},
                                                 {schPedProrrog2, u"e111501"},
                                                 {schCanPedProrrog1, u"e111502"},
                                                 {schCanPedProrrog2, u"e111503"},
                                                 {schManifDestConfirmacao, u"e210200"},
                                                 {schManifDestCiencia, u"e210210"},
                                                 {schManifDestDesconhecimento, u"e210220"},
                                                 {schManifDestOperNaoRealizada, u"e210240"}};
    // A schema without an entry is an ordinary case here, not an error, so a caller has to test
    // for the empty result before building a file name from it.
    return EnumeradoToStr<TSchemaNFe>(member, table);
}

// Several layouts can lead to one schema, so the mapping cannot be reversed. Both ltNfeRecepcao
// and ltNfeAutorizacao give schNfe, and the layouts that share the service name "RecepcaoEvento"
// also share schenvEvento.
TSchemaNFe LayOutToSchema(TLayOut layout)
{
    // The switch lists each enumerator of TLayOut and has no default on purpose of coverage: a
    // compiler that warns about unhandled enumerators can then point here when a layout is added.
    // A default label would silence that warning.
    switch (layout) {
    case ltNfeRecepcao:
    case ltNfeAutorizacao:
        return schNfe;
    case ltNfeRetRecepcao:
        return schconsReciNFe;
    case ltNfeCancelamento:
        return schcancNFe;
    case ltNfeInutilizacao:
        return schInutNFe;
    case ltNfeConsultaProtocolo:
        return schconsSitNFe;
    case ltNfeStatusServico:
        return schconsStatServ;
    case ltNfeConsultaCadastro:
        return schconsCad;
    // The schema given for these is the general one for sending events. The schema of a particular
    // event, such as schEnvCCe, does not come out of this function and has to be chosen from the
    // event itself.
    case ltCartaCorrecao:
    case ltRecepcaoEvento:
    case ltRecepcaoEventoAN:
        return schenvEvento;
    case ltNfeConsultaDest:
        return schconsNFeDest;
    case ltNfeDownloadNF:
        return schdownloadNFe;
    case ltNfeRetAutorizacao:
        return schretEnviNFe;
    case ltAdministrarCSCNFCe:
        return schadmCscNFCe;
    case ltNFeDistribuicaoDFe:
        return schdistDFeInt;
    case ltEventoEPEC:
        return scheventoEPEC;
    }
    // Reached only with a value that is no enumerator, for example one cast from an integer out of
    // range. schErro is itself a member with the text "Erro", so a caller must compare with it
    // before using the result as a schema name.
    return schErro;
}

CodeTable<TSchemaDFe> codesOf(TSchemaDFe)
{
    // Unlike the texts of TSchemaNFe, these keep the "sch" prefix. StrToSchemaDFe relies on that
    // when it adds the prefix to names that lack it, so an entry without it could not be found
    // from a file name.
    static constexpr Code<TSchemaDFe> table[] = {{schresNFe, u"schresNFe"},
                                                 {schresEvento, u"schresEvento"},
                                                 {schprocNFe, u"schprocNFe"},
                                                 {schprocEventoNFe, u"schprocEventoNFe"},
                                                 {schresCTe, u"schresCTe"},
                                                 {schprocCTe, u"schprocCTe"},
                                                 {schprocCTeOS, u"schprocCTeOS"},
                                                 {schprocEventoCTe, u"schprocEventoCTe"},
                                                 {schresMDFe, u"schresMDFe"},
                                                 {schprocMDFe, u"schprocMDFe"},
                                                 {schprocEventoMDFe, u"schprocEventoMDFe"},
                                                 {schresBPe, u"schresBPe"},
                                                 {schprocBPe, u"schprocBPe"},
                                                 {schprocEventoBPe, u"schprocEventoBPe"},
                                                 {schprocGTVe, u"schprocGTVe"}};
    return table;
}

TSchemaDFe StrToSchemaDFe(QStringView schema)
{
    // Keeps what stands before the first underscore: "resNFe_v1.01.xsd" becomes "resNFe". Text
    // without an underscore is kept whole, so a bare "resNFe" works too, but "resNFe.xsd" would
    // keep its extension and match no entry.
    QString name = schema.toString().section(u'_', 0, 0);
    // Accepts both forms, "resNFe" and "schresNFe", and brings them to the one used in the table.
    // The test is case-sensitive, so "SchresNFe" would get a second prefix. Empty input becomes
    // just "sch", which is no entry and ends in the exception below.
    if (!name.startsWith(u"sch"))
        name.prepend(u"sch");
    bool ok = false;
    const auto member = fromCode<TSchemaDFe>(name, &ok);
    // The success flag has to be tested before the member is used, because the returned value
    // alone cannot show a failure: each TSchemaDFe stands for a real schema and none is set aside
    // for errors. The message quotes the name after trimming and prefixing, not the text that was
    // passed in.
    if (!ok)
        throw platform::ConversionError(u"\"%1\" não é um valor TSchemaDFe válido."_s.arg(name));
    return member;
}

CodeTable<TTpEvento> codesOf(TTpEvento)
{
    // The codes are not unique. 110112, 110115, 110116, 110117, 240140, 240150 and 240170 each
    // belong to two members; 110112, for instance, is both teEncerramento and
    // teCancelamentoPorSubstituicao. Going from member to code is unambiguous, but the way back
    // depends on the kind of document, which is why StrToTpEventoNFe has a table of its own. Codes
    // are texts and not numbers: teCTeAutorizado is "000000", whose zeros an integer would lose.
    static constexpr Code<TTpEvento> table[] = {{teNaoMapeado, u"-99999"},
                                                {teCCe, u"110110"},
                                                {teCancelamento, u"110111"},
                                                {teManifDestConfirmacao, u"210200"},
                                                {teManifDestCiencia, u"210210"},
                                                {teManifDestDesconhecimento, u"210220"},
                                                {teManifDestOperNaoRealizada, u"210240"},
                                                {teEncerramento, u"110112"},
                                                {teEPEC, u"110113"},
                                                {teInclusaoCondutor, u"110114"},
                                                {teMultiModal, u"110160"},
                                                {teRegistroPassagem, u"310620"},
                                                {teRegistroPassagemBRId, u"510620"},
                                                {teEPECNFe, u"110140"},
                                                {teRegistroCTe, u"610600"},
                                                {teRegistroPassagemNFeCancelado, u"610501"},
                                                {teRegistroPassagemNFeRFID, u"610550"},
                                                {teCTeCancelado, u"610601"},
                                                {teMDFeCancelado, u"610611"},
                                                {teVistoriaSuframa, u"990900"},
                                                {tePedProrrog1, u"111500"},
                                                {tePedProrrog2, u"111501"},
                                                {teCanPedProrrog1, u"111502"},
                                                {teCanPedProrrog2, u"111503"},
                                                {teEventoFiscoPP1, u"411500"},
                                                {teEventoFiscoPP2, u"411501"},
                                                {teEventoFiscoCPP1, u"411502"},
                                                {teEventoFiscoCPP2, u"411503"},
                                                {teRegistroPassagemNFe, u"610500"},
                                                {teConfInternalizacao, u"990910"},
                                                {teCTeAutorizado, u"000000"},
                                                {teMDFeAutorizado, u"610610"},
                                                {tePrestDesacordo, u"610110"},
                                                {teGTV, u"110170"},
                                                {teMDFeAutorizado2, u"310610"},
                                                {teNaoEmbarque, u"110115"},
                                                {teMDFeCancelado2, u"310611"},
                                                {teMDFeAutorizadoComCTe, u"610614"},
                                                {teRegPasNfeProMDFe, u"610510"},
                                                {teRegPasNfeProMDFeCte, u"610514"},
                                                {teRegPasAutMDFeComCte, u"610554"},
                                                {teCancelamentoMDFeAutComCTe, u"610615"},
                                                {teAverbacaoExportacao, u"790700"},
                                                {teAutCteComplementar, u"240130"},
                                                {teCancCteComplementar, u"240131"},
                                                {teCTeSubstituicao, u"240140"},
                                                {teCTeAnulacao, u"240150"},
                                                {teLiberacaoEPEC, u"240160"},
                                                {teLiberacaoPrazoCanc, u"240170"},
                                                {teAutorizadoRedespacho, u"440130"},
                                                {teAutorizadoRedespIntermed, u"440140"},
                                                {teAutorizadoSubcontratacao, u"440150"},
                                                {teAutorizadoServMultimodal, u"440160"},
                                                {teCancelamentoPorSubstituicao, u"110112"},
                                                {teAlteracaoPoltrona, u"110116"},
                                                {teEvento110180, u"110180"},
                                                {teEvento110181, u"110181"},
                                                {teEvento110115, u"110115"},
                                                {teEvento240140, u"240140"},
                                                {teEvento240150, u"240150"},
                                                {teEvento240170, u"240170"},
                                                {teEvento110116, u"110116"},
                                                {teExcessoBagagem, u"110117"},
                                                {teEncerramentoFisco, u"310112"},
                                                {teComprEntregaNFe, u"110130"},
                                                {teCancComprEntregaNFe, u"110131"},
                                                {teAtorInteressadoNFe, u"110150"},
                                                {teComprEntregaCTe, u"610130"},
                                                {teCancComprEntregaCTe, u"610131"},
                                                {teEvento110117, u"110117"},
                                                {teEvento110118, u"110118"}};
    return table;
}

QString TpEventoToDescricao(TTpEvento member)
{
    // Members that share a code still differ here: teEncerramento gives "Encerramento" and
    // teCancelamentoPorSubstituicao gives "CancelamentoPorSubstituicao", though both have the code
    // 110112. Members such as teEvento110180 are left out, so a caller that builds a folder name
    // must be ready for an empty text. A new event needs its entry here in addition to the one in
    // codesOf.
    static constexpr Code<TTpEvento> table[] = {{teNaoMapeado, u"NaoMapeado"},
                                                {teCCe, u"CCe"},
                                                {teCancelamento, u"Cancelamento"},
                                                {teManifDestConfirmacao, u"ManifDestConfirmacao"},
                                                {teManifDestCiencia, u"ManifDestCiencia"},
                                                {teManifDestDesconhecimento, u"ManifDestDesconhecimento"},
                                                {teManifDestOperNaoRealizada, u"ManifDestOperNaoRealizada"},
                                                {teEncerramento, u"Encerramento"},
                                                {teEPEC, u"EPEC"},
                                                {teInclusaoCondutor, u"InclusaoCondutor"},
                                                {teMultiModal, u"MultiModal"},
                                                {teRegistroPassagem, u"RegistroPassagem"},
                                                {teRegistroPassagemBRId, u"RegistroPassagemBRId"},
                                                {teEPECNFe, u"EPECNFe"},
                                                {teRegistroCTe, u"RegistroCTe"},
                                                {teRegistroPassagemNFeCancelado, u"RegistroPassagemNFeCancelado"},
                                                {teRegistroPassagemNFeRFID, u"RegistroPassagemNFeRFID"},
                                                {teCTeCancelado, u"CTeCancelado"},
                                                {teMDFeCancelado, u"MDFeCancelado"},
                                                {teVistoriaSuframa, u"VistoriaSuframa"},
                                                {tePedProrrog1, u"PedProrrog1"},
                                                {tePedProrrog2, u"PedProrrog2"},
                                                {teCanPedProrrog1, u"CanPedProrrog1"},
                                                {teCanPedProrrog2, u"CanPedProrrog2"},
                                                {teEventoFiscoPP1, u"EventoFiscoPP1"},
                                                {teEventoFiscoPP2, u"EventoFiscoPP2"},
                                                {teEventoFiscoCPP1, u"EventoFiscoCPP1"},
                                                {teEventoFiscoCPP2, u"EventoFiscoCPP2"},
                                                {teRegistroPassagemNFe, u"RegistroPassagemNFe"},
                                                {teConfInternalizacao, u"ConfInternalizacao"},
                                                {teCTeAutorizado, u"CTeAutorizado"},
                                                {teMDFeAutorizado, u"MDFeAutorizado"},
                                                {tePrestDesacordo, u"PrestDesacordo"},
                                                {teGTV, u"GTV"},
                                                {teMDFeAutorizado2, u"MDFeAutorizado2"},
                                                {teNaoEmbarque, u"NaoEmbarque"},
                                                {teMDFeCancelado2, u"MDFeCancelado2"},
                                                {teMDFeAutorizadoComCTe, u"MDFeAutorizadoComCTe"},
                                                {teRegPasNfeProMDFe, u"RegPasNfeProMDFe"},
                                                {teRegPasNfeProMDFeCte, u"RegPasNfeProMDFeCte"},
                                                {teRegPasAutMDFeComCte, u"RegPasAutMDFeComCte"},
                                                {teCancelamentoMDFeAutComCTe, u"CancelamentoMDFeAutComCTe"},
                                                {teAverbacaoExportacao, u"AverbacaoExportacao"},
                                                {teAutCteComplementar, u"AutCteComplementar"},
                                                {teCancCteComplementar, u"CancCteComplementar"},
                                                {teCTeSubstituicao, u"CTeSubstituicao"},
                                                {teCTeAnulacao, u"CTeAnulacao"},
                                                {teLiberacaoEPEC, u"LiberacaoEPEC"},
                                                {teLiberacaoPrazoCanc, u"LiberacaoPrazoCanc"},
                                                {teAutorizadoRedespacho, u"AutorizadoRedespacho"},
                                                {teAutorizadoRedespIntermed, u"AutorizadoRedespIntermed"},
                                                {teAutorizadoSubcontratacao, u"AutorizadoSubcontratacao"},
                                                {teAutorizadoServMultimodal, u"AutorizadoServMultimodal"},
                                                {teCancelamentoPorSubstituicao, u"CancelamentoPorSubstituicao"},
                                                {teAlteracaoPoltrona, u"AlteracaoPoltrona"},
                                                {teExcessoBagagem, u"ExcessoBagagem"},
                                                {teEncerramentoFisco, u"EncerramentoFisco"},
                                                {teComprEntregaNFe, u"teComprEntregaNFe"},
                                                {teCancComprEntregaNFe, u"CancComprEntregaNFe"},
                                                {teAtorInteressadoNFe, u"AtorInteressadoNFe"},
                                                {teComprEntregaCTe, u"teComprEntregaCTe"},
                                                {teCancComprEntregaCTe, u"CancComprEntregaCTe"}};
    return EnumeradoToStr<TTpEvento>(member, table);
}

TTpEvento StrToTpEventoNFe(QStringView code, bool* ok)
{
    // Here each code occurs once, which makes reading unambiguous: 110112 can only be
    // teCancelamentoPorSubstituicao, never teEncerramento. The price is that the table is a
    // subset, so a code such as 110114 has a member in the general table but is not found here.
    // Keep the codes unique when adding an event, and add it to the general table too, or it can
    // be read but not written.
    static constexpr Code<TTpEvento> table[] = {{teNaoMapeado, u"-99999"},
                                                {teCCe, u"110110"},
                                                {teCancelamento, u"110111"},
                                                {teCancelamentoPorSubstituicao, u"110112"},
                                                {teComprEntregaNFe, u"110130"},
                                                {teCancComprEntregaNFe, u"110131"},
                                                {teEPECNFe, u"110140"},
                                                {teAtorInteressadoNFe, u"110150"},
                                                {teEvento110180, u"110180"},
                                                {tePedProrrog1, u"111500"},
                                                {tePedProrrog2, u"111501"},
                                                {teCanPedProrrog1, u"111502"},
                                                {teCanPedProrrog2, u"111503"},
                                                {teManifDestConfirmacao, u"210200"},
                                                {teManifDestCiencia, u"210210"},
                                                {teManifDestDesconhecimento, u"210220"},
                                                {teManifDestOperNaoRealizada, u"210240"},
                                                {teComprEntregaCTe, u"610130"},
                                                {teCancComprEntregaCTe, u"610131"},
                                                {teRegPasNfeProMDFe, u"610510"},
                                                {teRegPasAutMDFeComCte, u"610554"},
                                                {teRegistroCTe, u"610600"},
                                                {teCTeCancelado, u"610601"},
                                                {teMDFeAutorizado, u"610610"},
                                                {teMDFeAutorizadoComCTe, u"610614"},
                                                {teCancelamentoMDFeAutComCTe, u"610615"},
                                                {teAverbacaoExportacao, u"790700"},
                                                {teVistoriaSuframa, u"990900"},
                                                {teConfInternalizacao, u"990910"}};
    // The caller's pointer is handed on as it came, null by default. The text "-99999" is an entry
    // like the others, so getting teNaoMapeado does not by itself mean that the code was unknown;
    // pass ok to tell the two apart.
    return StrToEnumerado<TTpEvento>(code, table, ok);
}

TTpEvento StrToTpEventoDFe(QStringView code, QStringView kind, bool* ok)
{
    // The kind is compared as a whole and without regard to case, so "nfe" is accepted and "CTe"
    // is not. On the second path the code is not looked at, and ok keeps whatever value it had. A
    // caller that tests ok should therefore set it before the call.
    return platform::equalsIgnoringCase(kind, u"NFe") ? StrToTpEventoNFe(code, ok) : teNaoMapeado;
}

CodeTable<TTpAutor> codesOf(TTpAutor)
{
    // The codes have gaps, with no 4, 7 or 8, so a member's numeric value says nothing about its
    // code: tauFisco has the value 3 but the code "5". Casting between the two would pick the
    // wrong author; go through the table.
    static constexpr Code<TTpAutor> table[] = {{tauEmpresaEmitente, u"1"},
                                               {tauEmpresaDestinataria, u"2"},
                                               {tauEmpresa, u"3"},
                                               {tauFisco, u"5"},
                                               {tauRFB, u"6"},
                                               {tauOutrosOrgaos, u"9"}};
    return table;
}

CodeTable<TTpAutorizacao> codesOf(TTpAutorizacao)
{
    // Here code and numeric value happen to agree, 0 and 1, unlike in the tables around it.
    // Neither entry is empty, so a missing value has no member of its own.
    static constexpr Code<TTpAutorizacao> table[] = {{auNaoPermite, u"0"}, {auPermite, u"1"}};
    return table;
}

CodeTable<TIndOpCSC> codesOf(TIndOpCSC)
{
    // The codes start at 1 while the enumerators start at 0, so ioConsultaCSC has the value 0 and
    // the code "1". A cast in place of a lookup would be off by one.
    static constexpr Code<TIndOpCSC> table[] = {{ioConsultaCSC, u"1"}, {ioNovoCSC, u"2"}, {ioRevogaCSC, u"3"}};
    return table;
}

CodeTable<TSituacaoNFe> codesOf(TSituacaoNFe)
{
    // As the enumerators count from 0, a code is one above the member's value: snCancelada has the
    // value 2 and the code "3". There is no entry for an unknown or empty situation.
    static constexpr Code<TSituacaoNFe> table[] = {
        {snAutorizada, u"1"}, {snDenegada, u"2"}, {snCancelada, u"3"}, {snSituacao4, u"4"}};
    return table;
}

CodeTable<TModal> codesOf(TModal)
{
    // The leading zero is part of the code: "01" is an entry and "1" is not. Text that has passed
    // through an integer must be padded to two digits before it is looked up.
    static constexpr Code<TModal> table[] = {{mdRodoviario, u"01"},  {mdAereo, u"02"},      {mdAquaviario, u"03"},
                                             {mdFerroviario, u"04"}, {mdDutoviario, u"05"}, {mdMultimodal, u"06"}};
    return table;
}

} // namespace nfe
