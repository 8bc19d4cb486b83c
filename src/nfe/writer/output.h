// One pass of the NF-e writer: what its groups read, and the short forms in which they write.
#pragma once

#include "nfe/document_writer.h"
#include "nfe/layout/amounts.h"
#include "nfe/validation.h"
#include "platform/text.h"

namespace nfe::writer {

using namespace layout;
using platform::isBlank;
using platform::SomenteNumeros;

// The descriptions that several groups share.
inline constexpr QStringView descBC = u"Valor da BC do ICMS";
inline constexpr QStringView descChave = u"Chave de acesso das NF-e referenciadas";
inline constexpr QStringView descCNPJ = u"CNPJ(MF)";
inline constexpr QStringView descCodigoMunicipio = u"Código do Município";
inline constexpr QStringView descCodigoUF = u"Código do UF (Unidade da Federação)";
inline constexpr QStringView descCST = u"Código da situação tributária";
inline constexpr QStringView descEmail = u"Endereço de Email";
inline constexpr QStringView descIE = u"Inscrição Estadual";
inline constexpr QStringView descItem = u"Numero do item";
inline constexpr QStringView descMunicipioFG = u"Código do Município FG";
inline constexpr QStringView descNome = u"Razão Social ou Nome";
inline constexpr QStringView descUF = u"Sigla da UF";

/// Any text but a literal, whose view is taken as it stands.
template <class Text>
concept NonLiteralText = !std::is_array_v<Text> && std::is_convertible_v<const Text&, QStringView>;

/// A view of an id, a tag or a description. A literal's length is counted as the program is built, where a plain view
/// of one counts it again at every element of every note.
struct Label : QStringView {
    constexpr Label() = default;
    template <size_t size>
    consteval Label(const char16_t (&literal)[size]) : QStringView(literal, qsizetype(size - 1))
    {
    }
    template <NonLiteralText Text>
    constexpr Label(const Text& text) : QStringView(text)
    {
    }
};

/// An element just written, for the check of its content.
struct Written {
    TGerador& gerador;
    QStringView id, tag, description;

    void check(bool isValid, QStringView fault = ERR_MSG_INVALIDO) const
    {
        if (!isValid)
            gerador.wAlerta(id, tag, description, fault);
    }
};

struct Output {
    TNFe& document;
    TGerador& gerador;
    const TNFeWOpcoes& options;
    const TTimeZoneConf& zone;
    const platform::Clock& clock;

    /// Read from the clock only by the few checks that need it, since the system's clock reads the time zone each time.
    DateTime today() const { return clock.today(); }

    bool since(double version) const { return document.infNFe.GetVersao() >= version; }
    bool isNFe() const { return document.ide.mod == 55; }
    bool isNFCe() const { return document.ide.mod == 65; }
    bool isHomologation() const { return document.ide.tpAmb == taHomologacao; }
    QString issuerState() const { return CodigoParaUF(document.ide.cUF); }

    Written element(bool isRequired, Label id, Label tag, Format, const FieldValue&, Label description);
    Written required(Label id, Label tag, Format format, const FieldValue& value, Label description)
    {
        return element(true, id, tag, format, value, description);
    }
    Written optional(Label id, Label tag, Format format, const FieldValue& value, Label description)
    {
        return element(false, id, tag, format, value, description);
    }
    /// An optional text or amount that is a record of its own in the flat text.
    Written optionalRecord(Label id, Label tag, Format, const FieldValue&, Label description);

    template <class Group, size_t count>
    void amounts(const Group& group, const Amount<Group> (&table)[count])
    {
        for (const auto& amount : table) {
            if (since(amount.since))
                element(!amount.isOptional, amount.id, amount.tag, amount.format, group.*amount.member,
                        amount.description);
        }
    }

    /// `tagText` is the name and any attributes; `id` names the group's records in the flat text.
    void group(Label tagText, Label id, const std::function<void()>& content);

    template <class Item>
    void groups(QStringView tag, QStringView id, const Collection<Item>& items, const auto& content)
    {
        for (const Item& item : items)
            group(tag, id, [&] { content(item); });
    }

    /// An obsCont or obsFisco, with the ids of the group, its attribute and its text.
    void observation(QStringView tag, std::array<QStringView, 3> ids, const TobsItem&);
};

/// "ISENTO", or the digits.
QString registrationText(const QString& IE);

/// From `ide` to `autXML`.
void GerarCabecalho(Output&);
void GerarDet(Output&);
void GerarComb(Output&, const TComb&);
void GerarImposto(Output&, TDetCollectionItem&);
void GerarICMS(Output&, const TICMS&);
/// From `total` to `infRespTec`, which carries the CSRT's hash when given one.
void GerarRodape(Output&, int idCSRT, const QString& hashCSRT);

} // namespace nfe::writer
