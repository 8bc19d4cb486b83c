// `TG`, the station's context. `main` makes one and passes it by reference; the routines that work on it are plain
// functions, each in the folder of its subject. It belongs to the main thread, but for its atomic flags.
#pragma once

#include "platform/clock.h"
#include "station/prompts.h"
#include "station/session.h"
#include "station/settings.h"

#include <atomic>
#include <memory>

namespace data {
struct StationValues;
class TDM;
class TDMXML;
} // namespace data

namespace sefaz {
class TPdvNFe;
}

namespace printing {
class PagePrompts;
class TPdvNFeDANFCeFortesA4;
class TPdvNFeDANFeESCPOS;
class TPdvPosPrinter;
} // namespace printing

namespace sat {
class TPdvSAT;
class TPdvSATExtratoESCPOS;
} // namespace sat

namespace tef {
class TPdvTEFD;
}

namespace station {

class FiscalMode;
class TefHost;

class TG {
    struct Components;
    std::unique_ptr<Components> components_;

public:
    /// Reads nothing, connects to nothing and does not use `prompts` yet: see `IniciaEstacao`.
    explicit TG(Prompts& prompts, const platform::Clock& clock = platform::systemClock(),
                const platform::Random& random = platform::systemRandom());
    ~TG();

    Prompts& prompts;
    const platform::Clock& clock;
    const platform::Random& random;

    ConfiguracaoPDV config;
    SessaoPDV sessao;
    Emitente emitente;
    EstadoVenda venda;
    EstadoFiscal fiscal;
    /// The cash that counts towards a withdrawal, as of the last `AtualizaControlaValores`.
    Currency CaixaValorMaximo;
    /// The NFC-e history's last justification, which every cancellation or voiding prompt of the run opens with.
    QString JustificativaNFCe;
    /// Another program started this one for a single screen. Fixed at start.
    bool ModoTelaUnica = false;
    /// What was wrong in ZOZ.INI, until a login gives the log its company.
    QStringList settingsProblems;

    /// While either is set, the contingency thread leaves its pass.
    std::atomic<bool> FechamentoEmAndamento = false;
    std::atomic<bool> PagamentoAberto = false;

    data::TDM& DM;
    data::TDMXML& DMXML;

    // As they are made: `issuing` and `receipts` set them up and link them to one another.
    sefaz::TPdvNFe& NFe;
    sat::TPdvSAT& SAT;
    printing::TPdvPosPrinter& PosPrinter;
    printing::TPdvNFeDANFeESCPOS& DANFeESCPOS;
    printing::TPdvNFeDANFCeFortesA4& DANFCeA4;
    sat::TPdvSATExtratoESCPOS& ExtratoSAT;
    /// The station's card component, and the answers that it gets.
    TefHost& tefHost;
    tef::TPdvTEFD& PdvTEFD;

    /// What the data modules read of the station, as a copy that another thread may keep.
    data::StationValues stationValues() const;

    /// The mode of `sessao.SAT`, of the two that `issuing::installFiscalModes` gave.
    const FiscalMode& fiscalMode() const;
    void installFiscalModes(const FiscalMode& nfce, const FiscalMode& sat);

    /// Where every page printout reaches the system's printers and shows its preview and progress: the program's
    /// windows, as `installPagePrompts` gave them to the station and to `DANFCeA4`. Without them only PDF files print.
    printing::PagePrompts* pagePrompts() const { return pagePrompts_; }
    void installPagePrompts(printing::PagePrompts& prompts);

private:
    printing::PagePrompts* pagePrompts_ = nullptr;
    const FiscalMode* nfce_ = nullptr;
    const FiscalMode* sat_ = nullptr;
};

/// Blocks keys and clicks during a long step, unless nobody or "ADM" is logged in.
void TravarTecladoGeral(TG& g);
void DestravarTecladoGeral(TG& g);

} // namespace station
