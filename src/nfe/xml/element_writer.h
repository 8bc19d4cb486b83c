// Writes fiscal XML element by element. A faulty value never stops the writing: it adds an alert.
#pragma once

#include "nfe/codes/lookup.h"
#include "nfe/xml/field_type.h"
#include "platform/currency.h"
#include "platform/date_time.h"

#include <QHash>
#include <QStringList>

#include <variant>
#include <vector>

namespace nfe {

inline constexpr QStringView ERR_MSG_INVALIDO = u"Conteúdo inválido";
inline constexpr QStringView ERR_MSG_VAZIO = u"Nenhum valor informado";
inline constexpr QStringView ERR_MSG_MAIOR = u"Tamanho maior que o máximo permitido";
inline constexpr QStringView ERR_MSG_MENOR = u"Tamanho menor que o mínimo permitido";

struct TGeradorOpcoes {
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int TamanhoIdentacao = 3;
    bool TagVaziaNoFormatoResumido = true; ///< <a/> rather than <a></a>.
    QString FormatoAlerta = u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s;
    QString QuebraLinha; ///< What replaces a line break in a text.
};

/// Whatever an element can hold. A member of a coded enumeration stands for its code.
struct FieldValue {
    FieldValue(QString text) : held(std::move(text)) {}
    FieldValue(QStringView text) : held(text.toString()) {}
    template <std::integral Whole>
    FieldValue(Whole number) : held(std::conditional_t<std::is_same_v<Whole, bool>, bool, qint64>(number))
    {
    }
    FieldValue(Currency amount) : held(amount) {}
    FieldValue(double number) : held(number) {}
    FieldValue(DateTime moment) : held(moment) {}
    FieldValue(Coded auto member) : held(toCode(member)) {}

    std::variant<QString, qint64, bool, Currency, double, DateTime> held;
};

/// Escapes a text for an element, drops the characters that XML forbids, and trims it.
QString TratarTextoCampo(bool RetirarEspacos, const QString& Texto, bool RetirarAcentos = true,
                         QStringView QuebraLinha = {}, bool SubstituirQuebras = true);

/// Whether the tag text begins with an item of a list such as "|?xml version|NFe xmlns|".
bool TagNaLista(QStringView tag, QStringView list);

class TGerador {
public:
    QString ArquivoFormatoXML;
    QStringList ListaDeAlertas;
    TGeradorOpcoes Opcoes;
    QString TagNivel;        ///< The open groups, as alerts show them.
    QString TagsForaDoNivel; ///< Groups kept out of `TagNivel`, listed as for `TagNaLista`.
    QString TagsSemRecuo;    ///< Groups written one level further left.

    QStringList LayoutArquivoTXT; ///< Without rows there is no flat text.
    QString ArquivoFormatoTXT;    ///< Complete after `FinalizarTXT`.
    QString IDNivel;              ///< The layout id whose records are being filled.

    /// Forgets what was written, alerts and open groups included, and keeps the settings.
    void restart();

    /// Opens a group, given its name and attributes as they are to be written, or closes it, given "/name".
    void wGrupo(QStringView TAG, QStringView ID = {}, bool Identar = true);

    /// `min` and `max` count characters before escaping, or the digits of a decimal. `ocorrencias` is 1 for a
    /// mandatory element, 0 for one left out when empty or zero, and negative to skip it. Throws `ConversionError`
    /// only when a date type is given something else.
    void wCampo(TTipoCampo Tipo, QStringView ID, QStringView TAG, int min, int max, int ocorrencias,
                const FieldValue& valor, QStringView Descricao = {}, bool ParseTextoXML = true,
                QStringView Atributo = {});

    /// A CNPJ element (`ID1`) or a CPF element (`ID2`), by the count of digits.
    void wCampoCNPJCPF(QStringView ID1, QStringView ID2, QStringView CNPJCPF, bool Obrigatorio = true,
                       bool PreencheZeros = true);
    /// An empty CNPJ element for a party outside Brazil.
    void wCampoCNPJBrasil(QStringView ID, QStringView CNPJ, int cPais, bool Obrigatorio = true);

    /// A blank `Alerta` adds nothing.
    void wAlerta(QStringView ID, QStringView TAG, QStringView Descricao, QStringView Alerta);
    /// Alerts when a group that may repeat `max` times does so `count` times.
    void wAlertaMaximo(QStringView ID, QStringView TAG, QStringView Descricao, size_t count, size_t max);

    /// Appends ready-made XML.
    void wTextoLivre(QStringView Texto) { ArquivoFormatoXML += Texto; }

    /// Starts the records that the layout has for the id.
    void DefinirNivelTXT(QStringView ID);
    void wCampoTXT(QStringView TAG, QStringView Valor);
    /// Drops the records left unfilled and writes the rest; `ID` is the document's.
    void FinalizarTXT(QStringView ID);

private:
    void trackPath(QStringView tagText);
    void writeElement(QStringView tag, QStringView attribute, const QString& content, bool isEmpty);
    void startLine();
    void endLine();

    int NivelRecuo_ = 0;
    std::vector<qsizetype> pathStarts_; ///< Where each entry of `TagNivel` begins.
    QStringList records_;               ///< Copies of layout rows, their placeholders being replaced by values.
    QHash<QString, QList<qsizetype>> openRecords_; ///< By layout id, the records of its latest group.
};

} // namespace nfe
