/*
 * Works out who issues the documents and keeps the result in `g.emitente`. The establishment's row
 * gives the company's data and the configuration gives the software house's; a SAT in homologation
 * then has part of that replaced by the test identity. The whole value is built in a local and
 * assigned last, so an error on the way leaves the former one in place.
 */
#include "issuing/identity.h"

#include "data/tdmxml.h"
#include "platform/text.h"
#include "station/tg.h"

namespace issuing {

namespace {

// `complaint` is the start of the message, and the text that could not be read is added to it, so
// the operator sees what to correct.
int regimeOf(const QString& text, const QString& complaint)
{
    const std::optional<qint64> regime = platform::parseInteger(text);
    if (!regime)
        throw platform::ConversionError(complaint + text);
    return static_cast<int>(*regime);
}

/// Empty when the database does not say.
QString deviceMaker(station::TG& g)
{
    if (g.sessao.Identificador.isEmpty() || !g.DM.isOnline())
        return {};
    try {
        const std::vector<data::ImpFiscal> stations = g.DM.Seleciona_ImpFiscal(g.sessao.Identificador);
        return stations.empty() ? QString() : stations.front()[IMP_FABRICANTE].trimmed();
    } catch (const data::DatabaseError&) {
        // A failed read counts as an unknown maker, so the identity still loads, with the general
        // test emitter.
        return {};
    }
}

// Replaces only the fields below; the address, the UF and the tax regimes remain the
// establishment's.
void useSatTestIdentity(station::Emitente& emitente, const station::ConfiguracaoPDV& config, const QString& maker)
{
    const bool hasOwnEmitter = maker == u"DA";
    emitente.CNPJ = hasOwnEmitter ? config.SATTesteCNPJFabricanteDA : config.SATTesteCNPJ;
    emitente.IE = hasOwnEmitter ? config.SATTesteIEFabricanteDA : config.SATTesteIE;
    emitente.IM = config.SATTesteIM;
    emitente.SoftwareHouseCNPJ = config.SATTesteSwHCNPJ;
    emitente.SoftwareHouseAssinatura = config.SATTesteAssinatura;
}

} // namespace

station::Emitente emitenteOf(const data::Estabelecimento& establishment, const station::ConfiguracaoPDV& config)
{
    const station::Emitente emitente{
        .CNPJ = establishment[ESR_CNPJ],
        .IE = establishment[ESR_INSCRICAO_ESTADUAL],
        .IM = establishment[ESR_INSCRICAO_MUNICIPAL],
        .CodigoUF = establishment[ESR_CUF],
        .UF = establishment[ESR_UF],
        .CodigoMunicipio = establishment[ESR_CODIGO_CIDADE_IBGE],
        .CEP = platform::RemoveCaracteresEspeciais(establishment[ESR_CEP]),
        .RegimeTributario = regimeOf(establishment[ESR_CREGTRIB], u"Regime Tributário inválido: "_s),
        // A shop that sells no services leaves the ISSQN blank.
        .RegimeISSQN = regimeOf(platform::orIfBlank(establishment[ESR_CREGTRIBISSQN], u"0"_s),
                                u"Regime Tributário ISSQN inválido: "_s),
        .IndicadorRateioISSQN = establishment[ESR_INDRATISSQN].trimmed().toUpper(),
        .SoftwareHouseCNPJ = config.SwHCNPJ,
        .SoftwareHouseAssinatura = config.SwHAssinatura,
    };
    // The empty entry lets an establishment leave the indicator blank.
    if (!QStringList{{}, u"S"_s, u"N"_s}.contains(emitente.IndicadorRateioISSQN))
        throw platform::ConversionError(u"Indicador de Rateio de ISSQN inválido: "_s + establishment[ESR_INDRATISSQN]);
    return emitente;
}

bool ConfiguraSAT(station::TG& g)
{
    try {
        const std::optional<data::Estabelecimento> establishment = g.DMXML.establishment();
        if (!establishment)
            throw platform::Error(u"Estabelecimento não cadastrado: "_s + g.sessao.Estabelecimento);
        station::Emitente emitente = emitenteOf(*establishment, g.config);
        // The maker is looked up only in this case, so other stations do without that database
        // read.
        if (g.sessao.SAT && g.config.emHomologacao())
            useSatTestIdentity(emitente, g.config, deviceMaker(g));
        g.emitente = std::move(emitente);
        return true;
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(error.message());
        return false;
    }
}

} // namespace issuing
