/*
 * Works through the notes left pending, in three stages: sending, voiding, and cancelling by
 * substitution. For each stage `Execute` loads a limited list of candidates, configures the
 * component and hands the notes one by one to the stage's method. `save` and `MarcaNotaRejeitada`
 * write each note in a transaction of its own, so a failure costs one note and not the stage.
 * Pause, open payment and lost connection are looked at between notes, never in the middle of one.
 */
#include "issuing/contingency/pass.h"

#include "data/sale/document_changes.h"
#include "issuing/contingency/rules.h"
#include "issuing/identity.h"
#include "issuing/nfce/setup.h"
#include "platform/text.h"

namespace issuing {
namespace {

using data::Venda;

// The limit for one stage in one pass; candidates beyond the first hundred wait for a later pass.
constexpr int notesPerStage = 100;
constexpr int timeoutMilliseconds = 30'000;
constexpr int logWidth = 250;

const QString errorPrefix = u"073 - Thread ERRO: "_s;

} // namespace

// `station_` is a reference, and both `dm_` and `nfe_` are built from it, so the snapshot must
// outlive the pass and `station_` must stay declared before them.
ContingencyPass::ContingencyPass(const StationSnapshot& station, PassSignals signals)
    : station_(station), signals_(std::move(signals)),
      dm_({.station = [this] { return station_.values; }, .clock = &station_.clock}),
      nfe_(station_.clock, station_.random)
{
}

void ContingencyPass::Execute()
{
    for (const Stage& stage : stages()) {
        // Asked again before every stage; a pause or a lost connection ends the whole pass, not
        // just the stage.
        if (signals_.isPaused() || !dm_.VerificaConexaoBanco())
            return;
        std::vector<Venda> notes = CarregaCandidatas(stage.candidates);
        signals_.show(stage.status);
        // The component is configured only when there are notes, and again for each such stage. If
        // that fails, the stage is skipped and the next one still gets its turn.
        if (!notes.empty() && ConfiguraNFeThread())
            runStage(stage, std::move(notes));
    }
}

std::vector<ContingencyPass::Stage> ContingencyPass::stages() const
{
    using data::PendingWork;
    const auto candidates = [](PendingWork work) { return data::mayHavePendingWork(work); };
    // A voiding and an event go out in the name of the logged establishment; a signed note carries its own.
    const auto ofLoggedEstablishment = [&](PendingWork work) {
        return candidates(work) && VEN_CODIGO_EMPRESA == station_.sessao.Empresa &&
               VEN_CODIGO_ESTAB == station_.sessao.Estabelecimento;
    };
    return {
        {u"Enviando."_s, PendingWork::Send, candidates(PendingWork::Send), &ContingencyPass::EnviaContingencia,
         u"Envio pela thread"_s},
        {u"Inutilizando."_s, PendingWork::Void, ofLoggedEstablishment(PendingWork::Void),
         &ContingencyPass::InutilizaContingencia, u"Inutilização pela Thread"_s},
        {u"Cancel. Subst."_s, PendingWork::CancelBySubstitution,
         ofLoggedEstablishment(PendingWork::CancelBySubstitution), &ContingencyPass::CancelaPorSubstituicao,
         u"Cancel. p/ substituição pela thread"_s},
    };
}

std::vector<Venda> ContingencyPass::CarregaCandidatas(const data::Where<Venda>& candidates)
{
    // With `DiasConsultaSQL` at 5 and today the 20th, notes issued from the 15th on are taken.
    const DateTime since = station_.clock.today() - std::chrono::days(station_.config.DiasConsultaSQL);
    const data::Where<Venda> recent = VEN_DT_EMISSAO >= since;
    // The other environment would reject a good note, and void a number that it has never seen.
    const station::ConfiguracaoPDV& config = station_.config;
    // Written as an exclusion of the other environment, so a row holding some third value is still
    // a candidate.
    const data::Where<Venda> ofThisEnvironment =
        VEN_B10_TPAMB != (config.emHomologacao() ? config.producao : config.homologacao);
    try {
        // Sorted by emission date and then number, so the limit keeps the oldest notes.
        return dm_.read().select(recent && ofThisEnvironment && candidates, {VEN_DT_EMISSAO, VEN_NUMERO},
                                 notesPerStage);
    } catch (const platform::Error& error) {
        // A failed query gives an empty list, which `Execute` treats as a stage without work.
        GravaLogThread(errorPrefix + u"Falha ao carregar dados para a thread. "_s + error.message());
        return {};
    }
}

void ContingencyPass::runStage(const Stage& stage, std::vector<Venda> notes)
{
    int settled = 0;
    for (Venda& note : notes) {
        // An open payment stops the remaining notes of this stage. The summary below is written
        // all the same, with the notes settled so far.
        if (signals_.isPaused() || signals_.isPaymentOpen() || !dm_.isOnline())
            break;
        settled += process(stage, note);
    }
    GravaLogThread(u"022 - AVISO: # %1 finalizado. Notas processadas: %2"_s.arg(stage.summary).arg(settled),
                   {.comEstacao = false});
}

bool ContingencyPass::process(const Stage& stage, Venda& note)
{
    try {
        // The key is checked before anything is sent, and a note with an invalid one is set aside.
        // The query finds notes that may have work, so the exact state is worked out here, and a
        // note whose work belongs to another stage is passed over with false.
        if (ValidaChave(note[VEN_A05_ID], note[VEN_NUMERO], note[VEN_TPEMIS]))
            return data::pendingWork(data::documentState(note)) == stage.work && (this->*stage.process)(note);
        MarcaNotaRejeitada(note, u"Chave inválida: "_s + note[VEN_A05_ID]);
    } catch (const std::exception& error) {
        // Caught for each note, so that the loop in `runStage` goes on with the next one.
        logError(note, u" NFC-e: "_s + note[VEN_NUMERO] + u' ' + messageOf(error));
    }
    return false;
}

bool ContingencyPass::ConfiguraNFeThread()
{
    const QString code = station_.sessao.Estabelecimento;
    try {
        const std::optional<data::Estabelecimento> establishment = dm_.establishment();
        if (!establishment)
            throw platform::Error(u"Estabelecimento não encontrado: "_s + code);
        emitente_ = emitenteOf(*establishment, station_.config);
        if (const std::optional<MissingSetting> missing = missingNFCeSetting(station_.config, code))
            throw platform::Error(missing->logText);
        configureComponent(nfe_, station_.config, emitente_);
        // Set after `configureComponent`, so that these 30 seconds stand whatever the
        // configuration put there.
        nfe_.Configuracoes.WebServices.TimeOut = timeoutMilliseconds;
        return true;
    } catch (const platform::Error& error) {
        GravaLogThread(errorPrefix + error.message());
        return false;
    }
}

// Applies `change` to the stored row. A row that is gone raises an error, and `note` is replaced
// only after the write has returned, so the caller's copy never shows a change that was not
// stored.
void ContingencyPass::save(Venda& note, const std::function<void(Venda&)>& change)
{
    std::optional<Venda> changed;
    dm_.write([&](data::Transaction& transaction) {
        changed = data::changeStored(transaction, note, change);
        if (!changed)
            throw platform::Error(u"A venda não está mais no banco de dados."_s);
    });
    note = std::move(*changed);
}

// A blank `reason` is replaced by "NFC-e: ", and number and series are trimmed into a label such
// as 000123-1. Failures of the write are logged, not thrown, so the caller cannot tell from this
// call whether the mark was stored.
void ContingencyPass::MarcaNotaRejeitada(const Venda& note, const QString& reason, int denial)
{
    const QString label = note[VEN_NUMERO].trimmed() + u'-' + note[VEN_SERIE].trimmed();
    const QString text = errorPrefix + platform::orIfBlank(reason, u"NFC-e: "_s) + u' ' + label;
    try {
        // No pass looks at the note again, so the mark never stands without its reason.
        dm_.write([&](data::Transaction& transaction) {
            data::changeStored(transaction, note, [&](Venda& marked) { data::changes::setAside(marked, denial); });
            transaction.insert(logLine(text, {.cupom = note[VEN_NUMERO]}));
        });
    } catch (const data::DatabaseError&) {
        logError(note, u" não foi possivel marcar a NFC-e "_s + label + u" como rejeitada."_s);
    } catch (const data::StateRefusal& refusal) {
        logError(note, u' ' + refusal.message());
    }
}

data::Log ContingencyPass::logLine(const QString& text, const station::LogDetails& details) const
{
    data::Log line = station::logLine(station_.sessao, station_.numeroCupom, station_.clock.now(), text, details);
    // A text of 400 characters keeps its first 250. The cut is made on the finished line, so the
    // prefix counts towards the width.
    return line.set(LOG_OPERACAO_REALIZADA, line[LOG_OPERACAO_REALIZADA].left(logWidth))
        .set(LOG_IDENTIFICADOR, data::newIdentifier());
}

void ContingencyPass::GravaLogThread(const QString& text, const station::LogDetails& details)
{
    // When the line cannot be inserted, the text goes to the application's warning output instead,
    // and the pass continues.
    if (!dm_.Incluir_Log(logLine(text, details)))
        qWarning("%s", qUtf8Printable(text));
}

void ContingencyPass::logNotice(const Venda& note, const QString& text)
{
    GravaLogThread(u"072 - Thread: "_s + text, {.cupom = note[VEN_NUMERO]});
}

void ContingencyPass::logError(const Venda& note, const QString& text)
{
    GravaLogThread(errorPrefix + text, {.cupom = note[VEN_NUMERO]});
}

} // namespace issuing
