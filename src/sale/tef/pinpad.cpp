#include "sale/tef/pinpad.h"

#include "platform/documents.h"
#include "platform/text.h"
#include "sale/payment/tender.h"
#include "station/log.h"
#include "station/tef.h"
#include "station/tg.h"

namespace sale {
namespace {

/// The library is let go once the entry ends, however it ends.
class PinPadLock {
public:
    explicit PinPadLock(tef::TPdvTEFD& tef) : tef_(tef) { tef_.BloquearMouseTeclado(true); }
    ~PinPadLock() { tef_.BloquearMouseTeclado(false); }
    PinPadLock(const PinPadLock&) = delete;
    PinPadLock& operator=(const PinPadLock&) = delete;

private:
    tef::TPdvTEFD& tef_;
};

/// The component starts again, without its log and with QR codes, as the PIN pad's reading asks.
void preparePinPad(station::TG& g)
{
    tef::TPdvTEFD& tef = g.PdvTEFD;
    tef.DesInicializar(tef::gpCliSiTef);
    const station::OpcoesTEF opcoes{.arquivoLog = false, .qrCodeLigado = true};
    try {
        station::ConfiguraTEF(g, tef, opcoes);
        station::InicializaTEF(g, tef, opcoes);
    } catch (const tef::EPdvTEFErro& error) {
        station::GravaLog(g, u"004 - ERRO TEF: "_s + error.message());
    }
}

void refuseChoice(Tender& tender)
{
    tender.view.PosicionaFoco();
    station::refuse(tender.g.prompts, u"Opção inválida."_s);
}

/// Whether the operator chose a CPF rather than a CNPJ.
bool chooseCpf(Tender& tender)
{
    station::TG& g = tender.g;
    const std::optional<QString> answer = g.prompts.input(u"ZOZ NFC-e"_s, u"Informe: 1-CPF, 2-CNPJ"_s);
    if (!answer) {
        station::DestravarTecladoGeral(g);
        tender.view.showTender();
        station::refuse(g.prompts, u"Opção inválida."_s);
    }
    const QString choice = answer->trimmed();
    if (choice != u"1" && choice != u"2")
        refuseChoice(tender);
    return choice == u"1";
}

/// What the customer typed on the PIN pad, trimmed.
QString readPinPad(Tender& tender, bool cpf)
{
    tef::TPdvTEFD& tef = tender.g.PdvTEFD;
    QString typed;
    try {
        const PinPadLock lock(tef);
        tef.TEFCliSiTef().ObtemDadoPinPad(cpf ? tef::TPdvTEFDadoPinPad::CPF : tef::TPdvTEFDadoPinPad::CNPJ, {}, typed,
                                          {});
    } catch (const tef::EPdvTEFErro& error) {
        station::GravaLog(tender.g, u"004 - ERRO TEF: "_s + error.message());
        refuseChoice(tender);
    }
    return typed.trimmed();
}

} // namespace

void LeDocumentoPinPad(Tender& tender, const std::function<void(const QString&)>& showLine)
{
    station::TG& g = tender.g;
    if (!station::TEFPelaBiblioteca(g.config)) {
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagemSimples(u"Opção disponível apenas para SkyTef"_s);
        return;
    }
    preparePinPad(g);
    const bool cpf = chooseCpf(tender);
    showLine(cpf ? u"AGUARDANDO DIGITAÇÃO DO CPF NO PINPAD..."_s : u"AGUARDANDO DIGITAÇÃO DO CNPJ NO PINPAD..."_s);
    const QString typed = readPinPad(tender, cpf);
    const auto refuseTyped = [&](const QString& message) {
        showLine({});
        tender.view.PosicionaFoco();
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagemSimples(message);
    };
    if (typed.isEmpty())
        return refuseTyped(u"CPF/CNPJ Não informado ou o PinPad não foi inicializado."_s);
    if (!platform::ValidaCPFCNPJ(typed))
        return refuseTyped(u"CPF/CNPJ inválido"_s);

    // The document carries the digits alone, as every other CPF or CNPJ of the sale is kept.
    tender.header.set(VEN_CNPJ_CIC, platform::SomenteNumeros(typed));
    tender.save();
    showLine(u"CPF/CNPJ: "_s + typed);
    tender.view.PosicionaFoco();
    station::DestravarTecladoGeral(g);
    g.prompts.ExibeMensagem(u"CPF/CNPJ: "_s + typed);
}

} // namespace sale
