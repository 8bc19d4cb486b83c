// What sets one service apart from the others, as data, and the lines of the text that each logs.
#pragma once

#include "platform/date_time.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

struct ServiceDescriptor {
    /// As the log names it.
    QStringView className;
    TStatusNFe status = TStatusNFe::Idle;
    nfe::TLayOut layout{};
    /// The middle of the saved files' names; without them nothing is saved.
    QStringView requestFile, answerFile;
    /// The WSDL's name and operation in layout 4.00.
    QStringView name, operation;
    /// The name in older layouts, where it is also the action. Without one, `name` holds for every layout and the
    /// services table has no say.
    QStringView olderName;
    /// Bahia's own for an NF-e of layout 3.10, where it has them.
    QStringView bahiaName, bahiaOperation;
    /// The elements that may hold the answer, in the order tried.
    std::array<QStringView, 6> results;
    QStringView integratorMethod;
    /// Put before the text of a failed exchange.
    QStringView errorTitle;
    /// Whether the older layouts give it a SOAP header.
    bool hasHeader = true;
};

inline constexpr QStringView tryAgain = u"\r\n- Inativo ou Inoperante tente novamente.";

QString wsdlAddress(QStringView name);

/// The text that a service logs after an answer: a labelled value on each line.
class AnswerLog {
public:
    explicit AnswerLog(const ServiceAnswer& answer) : answer_(answer) { add(u"Versão Layout", answer.versao); }

    AnswerLog& add(QStringView label, const QString& value);
    AnswerLog& add(QStringView label, int value) { return add(label, QString::number(value)); }
    /// Empty for the zero date.
    AnswerLog& add(QStringView label, DateTime moment)
    {
        return add(label, moment.isZero() ? QString() : textOf(moment));
    }
    AnswerLog& environment() { return add(u"Ambiente", nfe::TpAmbToStr(answer_.tpAmb)); }
    AnswerLog& application() { return add(u"Versão Aplicativo", answer_.verAplic); }
    AnswerLog& status() { return add(u"Status Código", answer_.cStat).add(u"Status Descrição", answer_.xMotivo); }
    AnswerLog& state();
    const QString& text() const { return text_; }

    static QString textOf(DateTime moment) { return moment.format(u"dd/mm/yyyy hh:nn:ss"); }

private:
    const ServiceAnswer& answer_;
    QString text_;
};

} // namespace sefaz
