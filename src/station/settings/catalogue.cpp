/*
 * Builds the list of `Setting` records from settings/declarations.inc, once, and converts each
 * value between text and its member of `ConfiguracaoPDV`. Macros turn the declarations into calls
 * on `Catalogue`, which fills a record with its defaults and then lets the declared rules change
 * it. The member's type gives the initial kind and, through `std::visit`, picks the `read` or
 * `write` overload. A new member type therefore needs a place in `kindOf` and in
 * `Setting::Member`, and an overload of both functions.
 */
#include "station/settings/catalogue.h"

#include "platform/number_format.h"
#include "platform/text.h"

namespace station {
namespace {

using Kind = Setting::Kind;
using Rule = std::function<void(Setting&)>;

constexpr auto caminhos = "CAMINHOS";
constexpr auto geral = "CONFIGURAÇÕES";
constexpr auto geralSemAcento = "CONFIGURACOES";
constexpr auto centroDeCusto = "CENTRO DE CUSTO";
constexpr auto fotos = "FOTOS";
constexpr auto pagamento = "FORMA DE PAGAMENTO";
constexpr auto tef = "TEF";
constexpr auto nfce = "NFCe";
constexpr auto proxy = "PROXY";
constexpr auto emitente = "Emit";
constexpr auto softwareHouse = "SwH";
constexpr auto responsavelTecnico = "Responsavel Tecnico";
constexpr auto sat = "SAT";
constexpr auto satDeTeste = "SAT Homologacao";
constexpr auto rede = "Rede";
constexpr auto fortes = "Fortes";
constexpr auto escPos = "EscPos";
constexpr auto posPrinter = "PosPrinter";
constexpr auto printer = "Printer";
constexpr auto gaveta = "GAVETA";
constexpr auto etiqueta = "ETIQUETA";
constexpr auto leitor = "CODIGO DE BARRAS";
constexpr auto balanca = "BALANCA";
constexpr auto balancaEletronica = "BALANCA ELETRONICA";
constexpr auto email = "EMAIL";

// Changes the kind alone: the member is still a `QString`, and the encryption is left to
// `loadSettings` and `saveSettings`.
void secret(Setting& setting)
{
    setting.kind = Kind::Secret;
}

void hashed(Setting& setting)
{
    setting.kind = Kind::PasswordHash;
}

void fromEstablishment(Setting& setting)
{
    setting.origin = u"Vem do cadastro do estabelecimento."_s;
}

void fromDevice(Setting& setting)
{
    setting.origin = u"Vem da consulta ao status do SAT."_s;
}

Rule caption(const char* text)
{
    return [=](Setting& setting) { setting.caption = QString::fromUtf8(text); };
}

/// For a help that only names the setting.
void captionFromHelp(Setting& setting)
{
    // Drops the full stop: "Servidor SMTP." becomes "Servidor SMTP". A help that ends otherwise
    // would lose a letter.
    setting.caption = setting.help.chopped(1);
}

// Both ends pass. `minimum` must not exceed `maximum`, as `std::clamp` in `read` requires.
Rule within(int minimum, int maximum)
{
    return [=](Setting& setting) {
        setting.minimum = minimum;
        setting.maximum = maximum;
    };
}

// Under `clamped(1, 10)` a 15 is read as 10; under `within(1, 10)` it is refused and the fallback
// comes in.
Rule clamped(int minimum, int maximum)
{
    return [=](Setting& setting) {
        within(minimum, maximum)(setting);
        setting.isClamped = true;
    };
}

// Replaces the fallback alone, so an absent key still gives the default.
Rule otherwise(const char* text)
{
    return [=](Setting& setting) { setting.fallbackText = QString::fromUtf8(text); };
}

Rule example(const char* text)
{
    return [=](Setting& setting) { setting.exampleText = QString::fromUtf8(text); };
}

/// "One|Two": captions of consecutive numbers. Another number still passes unless `within` refuses it.
Rule numbered(int first, const char* captions)
{
    // The `int` overload of `read` looks at the range and not at `choices`, which is why other
    // numbers pass. On a text member the same choices would be binding.
    return [=](Setting& setting) {
        int number = first;
        for (const QString& caption : QString::fromUtf8(captions).split(u'|'))
            setting.choices.push_back({QString::number(number++), caption});
    };
}

/// "A=One|B=Two": the only texts that pass, in any case.
Rule lettered(const char* choices)
{
    // The part before "=" must be in upper case, because `read` searches for the upper-cased
    // input. The caption is everything after the first "=", so it may hold another one.
    return [=](Setting& setting) {
        for (const QString& choice : QString::fromUtf8(choices).split(u'|'))
            setting.choices.push_back({choice.section(u'=', 0, 0), choice.section(u'=', 1)});
    };
}

// `Secret` and `PasswordHash` do not follow from the type; the rules `secret` and `hashed` set
// them afterwards.
template <class Value>
constexpr Kind kindOf = std::is_same_v<Value, bool>       ? Kind::YesNo
                        : std::is_same_v<Value, int>      ? Kind::Integer
                        : std::is_same_v<Value, Currency> ? Kind::Amount
                                                          : Kind::Text;

class Catalogue {
public:
    struct Texts {
        const char* section;
        const char* key;
        const char* initial;
        const char* help;
    };
    using Rules = std::initializer_list<Rule>;

    std::vector<Setting> settings;
    // Stamped on each setting added until the next `GROUP` changes it, so a declaration's place in
    // the list decides its page.
    QString group;

    // The lambda finds the member inside whichever object it is given, so one catalogue serves
    // every `ConfiguracaoPDV`. The pointer it returns lasts no longer than that object.
    template <class Value>
    void add(Value ConfiguracaoPDV::*member, const Texts& texts, Rules rules)
    {
        add(
            kindOf<Value>, [member](ConfiguracaoPDV& all) { return &(all.*member); }, texts, rules);
    }

    // The key names are the same for each account, so each needs a section of its own; two in one
    // section would read and overwrite the same values.
    void addMailAccount(ContaEmail ConfiguracaoPDV::*account, const char* section, const char* subject)
    {
        const auto key = [&]<class Value>(Value ContaEmail::*member, const char* name, const char* initial,
                                          const char* help, Rules rules = {}) {
            // Goes through two pointers to members, first to the account and then to its field, so
            // that a mail setting looks like any other to `Setting`.
            const auto find = [account, member](ConfiguracaoPDV& all) { return &(all.*account.*member); };
            add(kindOf<Value>, find, {section, name, initial, help}, rules);
        };
        key(&ContaEmail::Host, "Host", "", "Servidor SMTP.", {captionFromHelp});
        key(&ContaEmail::Port, "Port", "0", "Porta do servidor; 0 usa a habitual.",
            {caption("Porta"), within(0, 65'535)});
        key(&ContaEmail::User, "User", "", "Conta, que também é o remetente. Sem ela a NFC-e não é aberta.",
            {caption("Usuário")});
        key(&ContaEmail::Pass, "Pass", "", "Senha da conta.", {captionFromHelp, secret});
        key(&ContaEmail::CopiaOculta, "Copia Oculta", "", "Quem recebe os avisos; separe com ponto e vírgula.",
            {caption("Destinatários")});
        key(&ContaEmail::ConexaoSegura, "Permite Conexao Segura", "S", "Conexão cifrada desde o início (SSL).",
            {caption("Permite Conexão Segura")});
        key(&ContaEmail::RequerAutenticacao, "SMTP Requer Autenticação", "S",
            "Conexão cifrada por STARTTLS. Com as duas opções, só a porta 465 usa SSL.");
        key(&ContaEmail::Assunto, "Assunto", subject, "Título dos avisos.");
    }

private:
    void add(Kind kind, decltype(Setting::member) member, const Texts& texts, Rules rules)
    {
        Setting& setting = settings.emplace_back();
        setting.group = group;
        setting.section = QString::fromUtf8(texts.section);
        setting.key = setting.caption = QString::fromUtf8(texts.key);
        setting.defaultText = setting.fallbackText = setting.exampleText = QString::fromUtf8(texts.initial);
        setting.help = QString::fromUtf8(texts.help);
        setting.kind = kind;
        setting.member = std::move(member);
        // Runs last, since `captionFromHelp` reads `help` and other rules replace texts set above.
        // Where two rules set the same field, the later one wins.
        for (const Rule& rule : rules)
            rule(setting);
    }
};

// The declarations that settings.h expands into members are expanded again here into catalogue
// entries, so a member declared there gets its setting from the same line.
std::vector<Setting> declareSettings()
{
    Catalogue catalogue;
#define GROUP(title) catalogue.group = QString::fromUtf8(title);
#define SETTING(Type, member, section, key, initial, help, ...)                                                        \
    catalogue.add(&ConfiguracaoPDV::member, {section, key, initial, help}, {__VA_ARGS__});
#define MAIL_ACCOUNT(member, section, subject) catalogue.addMailAccount(&ConfiguracaoPDV::member, section, subject);
#include "station/settings/declarations.inc"
    // A member of a local object is not moved by itself on return; without `std::move` the whole
    // list would be copied.
    return std::move(catalogue.settings);
}

bool read(const Setting&, const QString& text, bool& value)
{
    const QString word = text.toUpper();
    const bool yes = word == u"S" || word == u"1";
    if (!yes && word != u"N" && word != u"0")
        return false;
    value = yes;
    return true;
}

bool read(const Setting& setting, const QString& text, int& value)
{
    const auto number = platform::parseInteger(text);
    if (!number)
        return false;
    // The limits are `int` values, so the cast below loses nothing: 3000000000 is refused under
    // the default limits, or brought down to `maximum` when the setting is clamped.
    const auto inRange = std::clamp<qint64>(*number, setting.minimum, setting.maximum);
    if (inRange != *number && !setting.isClamped)
        return false;
    value = static_cast<int>(inRange);
    return true;
}

bool read(const Setting&, const QString& text, Currency& value)
{
    // `Currency::parsePlain` sees only what `Currency::parse` refused, so the first reading wins
    // where both would accept the text. Zero passes; a negative amount does not.
    auto amount = Currency::parse(text);
    if (!amount)
        amount = Currency::parsePlain(text);
    if (!amount || amount->isNegative())
        return false;
    value = *amount;
    return true;
}

bool read(const Setting& setting, const QString& text, QString& value)
{
    if (setting.choices.empty()) {
        value = text;
        return true;
    }
    // Stores the choice's own text and not what was typed, so "a" becomes "A" and later
    // comparisons need not care about case.
    const auto choice = std::ranges::find(setting.choices, text.toUpper(), &Setting::Choice::text);
    if (choice == setting.choices.end())
        return false;
    value = choice->text;
    return true;
}

QString write(const Setting& setting, bool value)
{
    // The default shows which form the setting uses: one declared with "0" is written as "1" or
    // "0", one declared with "N" as "S" or "N".
    if (platform::isDigits(setting.defaultText))
        return value ? u"1"_s : u"0"_s;
    return value ? u"S"_s : u"N"_s;
}

QString write(const Setting&, int value)
{
    return QString::number(value);
}

QString write(const Setting& setting, Currency value)
{
    // "1.234" would be read back as a thousand, so only a version number keeps its point.
    QString text = platform::ValorComPonto(value);
    return setting.defaultText.contains(u'.') ? text : text.replace(u'.', u',');
}

QString write(const Setting&, const QString& value)
{
    return value;
}

} // namespace

QString Setting::text(const ConfiguracaoPDV& settings) const
{
    // `member` serves reading and writing alike and so wants a mutable object. The visitor takes a
    // pointer to const, so nothing is changed through the cast.
    return std::visit([this](const auto* value) { return write(*this, *value); },
                      member(const_cast<ConfiguracaoPDV&>(settings)));
}

bool Setting::assign(ConfiguracaoPDV& settings, const QString& text) const
{
    // Spaces at the ends may belong to a password, so a secret is not trimmed.
    const QString value = kind == Kind::Secret ? text : text.trimmed();
    // Each `read` touches its target only once the text is accepted, which is what leaves the old
    // value in place after a refusal.
    return std::visit([&](auto* target) { return read(*this, value, *target); }, member(settings));
}

bool Setting::isOn(const ConfiguracaoPDV& settings) const
{
    // Compares with the setting's own form of yes, so it holds for "S" and for "1".
    return kind == Kind::YesNo && text(settings) == write(*this, true);
}

const std::vector<Setting>& settingsCatalogue()
{
    // Built at the first call and shared from then on. Nothing in `declareSettings` may create a
    // `ConfiguracaoPDV`, whose constructor calls this function and would enter the initialisation
    // again.
    static const std::vector<Setting> catalogue = declareSettings();
    return catalogue;
}

} // namespace station
