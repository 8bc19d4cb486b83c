/*
 * Shows the footer of the sale screen and composes its status lines. `AtualizaRodape` refreshes
 * the line, the date and the badges, while `RegistraLogVenda` switches between that normal view
 * and a running display of steps. The free functions build the text from the shared `TG` and leave
 * the widget alone, so the caller fetches a line and hands it over. In those lines a customer's
 * text generally takes the place of the operator and register details.
 */
#include "sale/footer.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "sat/pdv_sat.h"
#include "station/log.h"
#include "station/tg.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>

namespace sale {
namespace {

// The explicit `show` is needed because the constructor hides the badges until their state is
// known.
void showLink(QLabel* badge, const QString& name, bool isOnline)
{
    badge->setText(name + (isOnline ? u" ON-LINE"_s : u" OFF-LINE"_s));
    widgets::setTone(badge, isOnline ? widgets::Tone::Good : widgets::Tone::Bad);
    badge->show();
}

} // namespace

Footer::Footer(QWidget* parent) : QFrame(parent)
{
    setProperty("role", u"footer"_s);
    (new QHBoxLayout(this))->setContentsMargins(14, 6, 14, 6);
    // The layout must be in place before this first call, as `addLabel` puts each label into it.
    // The two labels with a stretch of 1 share the free width.
    lbl_Mensagem1 = addLabel(u"lbl_Mensagem1"_s, "hint", 1);
    lbl_Passo = addLabel(u"lbl_Passo"_s, "hint", 1);
    lbl_Mensagem2 = addLabel(u"lbl_Mensagem2"_s, "hint");
    lbl_Ambiente = addLabel(u"lbl_Ambiente"_s, "badge");
    lbl_BD_OFF = addLabel(u"lbl_BD_OFF"_s, "badge");
    lbl_StatusSEFAZ = addLabel(u"lbl_StatusSEFAZ"_s, "badge");

    lbl_Ambiente->setText(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    widgets::setTone(lbl_Ambiente, widgets::Tone::Warning);
    for (QLabel* label : {lbl_Passo, lbl_Ambiente, lbl_BD_OFF, lbl_StatusSEFAZ})
        label->hide();
}

void Footer::AtualizaRodape(const station::TG& g, const QString& line)
{
    showLine(line);
    lbl_Mensagem2->setText(g.clock.today().dateText());
    // Both modes say so, since a CF-e of the homologation environment has no fiscal value either.
    lbl_Ambiente->setVisible(g.config.emHomologacao());
    showLink(lbl_BD_OFF, u"BD"_s, g.DM.isOnline());
    // An unset `SefazOnLine` means no answer yet: the badge stays as it was, hidden at first. In
    // SAT mode it is not updated at all.
    if (!g.sessao.SAT && g.fiscal.SefazOnLine)
        showLink(lbl_StatusSEFAZ, u"SEFAZ"_s, *g.fiscal.SefazOnLine);
}

QString Footer::line() const
{
    return lbl_Mensagem1->text();
}

void Footer::showLine(const QString& line)
{
    lbl_Mensagem1->setText(line);
    // The label can be cut off in a narrow window, so the tooltip carries the whole text. It is
    // escaped so that a `<` in a customer's message is not read as markup.
    lbl_Mensagem1->setToolTip(line.toHtmlEscaped());
}

// The setting decides which view is visible, and it is applied on each call, so a change takes
// effect with the next step. With steps switched off, the text is neither shown nor logged from
// here.
void Footer::RegistraLogVenda(station::TG& g, const QString& text)
{
    const bool showsSteps = g.config.MostrarMensagens;
    lbl_Mensagem1->setVisible(!showsSteps);
    lbl_Mensagem2->setVisible(!showsSteps);
    lbl_Passo->setVisible(showsSteps);
    if (!showsSteps)
        return;
    lbl_Passo->setText(text);
    // Paints at once instead of waiting for the event loop, which does not run while a long step
    // blocks the thread.
    lbl_Passo->repaint();
    // An empty text clears the display without leaving an empty log entry.
    if (!text.isEmpty())
        station::GravaLog(g, text);
}

QLabel* Footer::addLabel(const QString& name, const char* role, int stretch)
{
    QLabel* label = widgets::newLabel(QString::fromLatin1(role), {});
    label->setObjectName(name);
    // A long line must not widen the window.
    if (stretch > 0)
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The cast relies on the constructor having installed a box layout; another kind of layout
    // would make it invalid.
    static_cast<QBoxLayout*>(layout())->addWidget(label, stretch);
    return label;
}

// The customer's own message wins over the name. An empty result, for no sale or for a final
// consumer without a message, tells the callers to use their default line.
QString customerLine(station::TG& g)
{
    if (!g.DMXML.vendaAtual.exists())
        return {};
    const data::Venda& header = g.DMXML.vendaAtual.header();
    const QString code = header[VEN_CODIGO_CLIENTE];
    const auto customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == code);
    if (customer && !platform::isBlank((*customer)[CLR_MENSAGEM]))
        return code + u'-' + (*customer)[CLR_MENSAGEM];
    return code == data::finalConsumerCode ? QString() : code + u'-' + header[VEN_NOME_CLIENTE];
}

// Starts with a space because it is appended directly to another text.
QString satStateText(const station::TG& g)
{
    return u" Rede: "_s + sat::StatusLanToStr(g.SAT.Status.STATUS_LAN) + u" Operação: "_s +
           sat::EstadoOperacaoToStr(g.SAT.Status.ESTADO_OPERACAO);
}

QString saleScreenLine(station::TG& g, bool isSaleOpen)
{
    const station::SessaoPDV& session = g.sessao;
    const QString& number = g.venda.NumeroCupom;
    // A lambda, so that the customer is looked up only on the paths that use it, and not at all
    // when no sale is open.
    const auto customer = [&] { return isSaleOpen ? customerLine(g) : QString(); };
    const QString who = u"OP: "_s + session.Operador.Codigo + u'-' + session.Operador.Nome;
    // In SAT mode the first text available wins: the identified device with its state, then the
    // status message cut to 100 characters, then the customer, then the operator's details. An
    // identified device therefore hides the customer.
    if (session.SAT) {
        if (!platform::isBlank(session.Identificador))
            return u"SAT: "_s + session.Identificador + u" CF-e P: "_s + number + satStateText(g);
        if (!platform::isBlank(g.fiscal.StatusSAT))
            return g.fiscal.StatusSAT.left(100);
        return platform::orIfBlank(customer(),
                                   who + u"-SAT: -CX: %1-SEÇÃO/RETORNO: %2 - %3-CF-e: %4- ARREDONDANDO"_s.arg(
                                             session.Caixa, g.fiscal.SessaoSAT, g.fiscal.RetornoSAT, number));
    }
    return platform::orIfBlank(customer(), session.Identificador + u"-CX: "_s + session.Caixa + u' ' + who +
                                               u"-NFC-e: "_s + number);
}

// Unlike the sale screen's line, this one puts the customer first even when the device is
// identified, and adds the device's state behind it.
QString paymentScreenLine(station::TG& g)
{
    const station::SessaoPDV& session = g.sessao;
    const QString who = session.Operador.Codigo + u'-' + session.Operador.Nome;
    if (!session.SAT)
        return platform::orIfBlank(
            customerLine(g),
            u"%1-CX: %2-OP: %3-CF-e P: %4"_s.arg(session.Identificador, session.Caixa, who, g.venda.NumeroCupom));
    const QString line = platform::orIfBlank(
        customerLine(g),
        u"OP: %1-SAT: %2-CX: %3-CF_e P: %4"_s.arg(who, session.Identificador, session.Caixa, g.venda.NumeroCupom));
    if (!session.Identificador.isEmpty())
        return line + satStateText(g);
    // Without an identifier the device's state is left out, and a status message, if there is one,
    // replaces the whole line, customer included.
    return platform::orIfBlank(g.fiscal.StatusSAT.left(100), line);
}

} // namespace sale
