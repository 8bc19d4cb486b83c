// A card component on the stand-in library, with a host that answers as a script says and remembers what it was
// asked.
#pragma once

#include "card_library/network.h"
#include "support/support.h"
#include "tef/component.h"
#include "tef/virtual_printer.h"

#include <QSet>

#include <deque>

namespace tef {

struct ScriptedHost : TPdvTEFDHost {
    support::FixedClock& clock;
    TPdvTEFDImpressoraVirtual printer;
    std::vector<std::pair<TPdvTEFDOperacaoMensagem, QString>> messages;
    std::deque<int> answers; ///< to questions; yes when none is left
    std::deque<int> menuChoices;
    std::deque<QString> fieldAnswers;
    QSet<QString> interruptOn; ///< wait codes at which the operator presses F12
    std::vector<std::pair<int, QStringList>> printed;
    bool printerFails = false;
    std::function<TPdvTEFDDestino(const TPdvTEFDocumentoPendente&)> destino = [](const auto&) {
        return TPdvTEFDDestino::Desfazer;
    };
    std::vector<TPdvTEFDocumentoPendente> asked;
    QString qrCode;
    bool blocked = false;

    explicit ScriptedHost(support::FixedClock& c) : clock(c) {}

    int ExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString& mensagem) override
    {
        messages.emplace_back(operacao, mensagem);
        if (operacao != TPdvTEFDOperacaoMensagem::opmYesNo)
            return 1;
        if (answers.empty())
            return mrYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int ComandaECF(TPdvTEFDOperacaoECF operacao, const TPdvTEFDResp&) override { return printer.ComandaECF(operacao); }
    int ComandaECFSubtotaliza(Currency valor) override { return printer.ComandaECFSubtotaliza(valor); }
    int ComandaECFPagamento(const QString&, Currency) override { return -1; }
    int ComandaECFAbreVinculado(const QString&, const QString&, Currency) override { return 1; }
    int ComandaECFImprimeVia(TPdvTEFDTipoRelatorio, int via, const QStringList& imagem) override
    {
        if (printerFails)
            return 0;
        printed.emplace_back(via, imagem);
        return 1;
    }
    QString InfoECF(TPdvTEFDInfoECF informacao) override { return printer.InfoECF(informacao); }
    void AguardaResp(const QString& codigo, int, bool& interromper) override
    {
        if (interruptOn.contains(codigo))
            interromper = true;
    }
    void Dorme(int milissegundos) override { clock.advance(std::chrono::milliseconds(milissegundos)); }
    void ExibeQRCode(const QString& dados) override { qrCode = dados; }
    void BloqueiaMouseTeclado(bool bloquear) override { blocked = bloquear; }
    void LimpaTeclado() override {}
    void ExibeMenu(const QString&, const QStringList&, int& selecionado, bool&) override
    {
        selecionado = menuChoices.empty() ? 0 : menuChoices.front();
        if (!menuChoices.empty())
            menuChoices.pop_front();
    }
    void ObtemCampo(const QString&, int, int, int, TPdvTEFDCliSiTefOperacaoCampo, QString& resposta, bool& digitado,
                    bool&) override
    {
        if (fieldAnswers.empty()) {
            // A field that the program answered already is confirmed as it stands.
            digitado = !resposta.isEmpty();
            return;
        }
        resposta = fieldAnswers.front();
        fieldAnswers.pop_front();
    }
    /// As the station does: a confirmed card's cancellation prints a report, on a free printer.
    void AntesCancelarTransacao(const TPdvTEFDResp& resposta) override
    {
        if (resposta.CNFEnviado)
            printer.estado = TPdvTEFDImpressoraVirtual::Estado::Livre;
    }
    TPdvTEFDDestino DestinoPendente(const TPdvTEFDocumentoPendente& pendente) override
    {
        asked.push_back(pendente);
        return destino(pendente);
    }

    QStringList texts(TPdvTEFDOperacaoMensagem operacao) const
    {
        QStringList list;
        for (const auto& [op, text] : messages) {
            if (op == operacao)
                list += text;
        }
        return list;
    }
};

/// A station root with the stand-in library, its script and a component ready to initialise.
struct CardStation : testing::Test {
    support::TemporaryRoot root;
    support::FixedClock clock{DateTime(2024, 5, 1, 10, 0)};
    card_library::Network network;
    ScriptedHost host{clock};
    std::unique_ptr<TPdvTEFD> tef = make();

    std::unique_ptr<TPdvTEFD> make(card_library::Library library = card_library::Library::Complete)
    {
        auto component = std::make_unique<TPdvTEFD>(host, clock);
        component->setPathBackup(root.path(u"TEF"_s));
        component->setArqLOG(root.path(u"SITEF.LOG"_s));
        component->setAutoFinalizarCupom(false);
        component->TEFCliSiTef().API.NomeDLL = card_library::libraryPath(library);
        component->TEFCliSiTef().EnderecoIP = u"127.0.0.1"_s;
        component->TEFCliSiTef().CodigoLoja = u"00000000"_s;
        component->TEFCliSiTef().NumeroTerminal = u"00000001"_s;
        return component;
    }

    /// A sale being paid: the printer is in the sale state and reports `total` as the card amount.
    void selling(Currency total)
    {
        host.printer.estado = TPdvTEFDImpressoraVirtual::Estado::Venda;
        host.printer.subtotal = [total] { return total; };
    }

    /// The stand-in's dialogue, answered by choosing credit and typing four digits.
    void answersTheDialogue()
    {
        host.menuChoices.push_back(0);
        host.fieldAnswers.push_back(u"1234"_s);
    }

    std::vector<QString> calls(const QString& function) const
    {
        std::vector<QString> data;
        for (const auto& call : network.calls()) {
            if (call.function == function)
                data.push_back(call.data);
        }
        return data;
    }

    QStringList backups() const { return QDir(root.path(u"TEF"_s)).entryList({u"*.tef"_s}, QDir::Files, QDir::Name); }
};

} // namespace tef
