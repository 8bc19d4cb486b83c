// One pass of the contingency thread. It has its own connection, its own component and copies of the station's values.
// Each note's result is committed on its own, after the authority has it; should that commit be lost, the next pass
// meets a duplicity and reads the result back from the authority.
#pragma once

#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "issuing/nfce/answer.h"
#include "sefaz/component.h"
#include "station/log.h"
#include "station/session.h"
#include "station/settings.h"

namespace issuing {

/// What a pass knows of the station.
struct StationSnapshot {
    station::ConfiguracaoPDV config;
    station::SessaoPDV sessao;
    QString numeroCupom;
    data::StationValues values;
    const platform::Clock& clock;
    const platform::Random& random;
};

/// Called on the pass's thread.
struct PassSignals {
    /// No further stage starts, and no further note.
    std::function<bool()> isPaused;
    /// No further note starts.
    std::function<bool()> isPaymentOpen;
    std::function<void(const QString& status)> show;
};

class ContingencyPass {
public:
    ContingencyPass(const StationSnapshot& station, PassSignals signals);

    /// Every failure goes to the log, as far as the database allows.
    void Execute();

private:
    using Venda = data::Venda;

    struct Stage {
        QString status;
        data::PendingWork work;
        /// The candidates, beyond their age and environment.
        data::Where<Venda> candidates;
        /// True when the note reached its final state.
        bool (ContingencyPass::*process)(Venda&);
        QString summary;
    };

    // pass.cpp: the frame.
    std::vector<Stage> stages() const;
    std::vector<Venda> CarregaCandidatas(const data::Where<Venda>& candidates);
    void runStage(const Stage&, std::vector<Venda> notes);
    bool process(const Stage&, Venda& note);
    bool ConfiguraNFeThread();
    void save(Venda& note, const std::function<void(Venda&)>& change);
    void MarcaNotaRejeitada(const Venda& note, const QString& reason, int denial = 0);
    data::Log logLine(const QString& text, const station::LogDetails&) const;
    void GravaLogThread(const QString& text, const station::LogDetails& = {});
    void logNotice(const Venda& note, const QString& text);
    void logError(const Venda& note, const QString& text);

    // stages.cpp: one note in each stage.
    bool EnviaContingencia(Venda& note);
    bool InutilizaContingencia(Venda& note);
    bool CancelaPorSubstituicao(Venda& note);
    bool recordSubstitution(Venda& note, const Answer& event);
    std::optional<Venda> LocalizaNotaSubstituta(const Venda& note);
    bool isValid(const Venda& note, sefaz::NotaFiscal& document);
    void ClassificaFalhaEnvio(Venda& note, const Answer&);
    void ConsultaSituacaoNFCe(Venda& note);
    void saveSituation(Venda& note, const Answer&);

    // stored_xml.cpp: the note's signed document.
    QString MontaCaminhoXML(const Venda& note) const;
    QString ExtraiXMLBanco(const Venda& note);
    sefaz::NotaFiscal* loadDocument(const Venda& note);
    sefaz::NotaFiscal* requireDocument(const Venda& note);

    const StationSnapshot& station_;
    PassSignals signals_;
    station::Emitente emitente_;
    data::TDM dm_;
    sefaz::TPdvNFe nfe_;
};

} // namespace issuing
