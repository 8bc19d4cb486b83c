// How a rule speaks to the operator without knowing any window. Used from the main thread only.
#pragma once

#include "platform/error.h"

#include <functional>
#include <optional>

namespace station {

enum class Answer { Yes, No };

enum class Lookup { Cliente, Vendedor, Item };

/// A row picked in a lookup.
struct Picked {
    QString Codigo;
    QString Nome;
};

/// The choice made in a menu of the card network. `chosen` is -1 when the operator confirmed nothing.
struct MenuChoice {
    int chosen = -1;
    bool confirmed = false; ///< F3; otherwise the operator cancelled or went back
    bool back = false;      ///< F11: the previous menu
};

/// What the card network asks the operator to type.
struct FieldRequest {
    enum class Kind { Text, Amount, ChequeCode, BarCode, Masked };
    QString title;
    int minimum = 0;
    int maximum = 0; ///< 0 does not limit
    Kind kind = Kind::Text;
    /// Shown as "@" for each character.
    bool secret = false;
    QString initial;
};

struct FieldAnswer {
    QString text;
    bool typed = false; ///< F3; otherwise the operator cancelled or went back
    bool back = false;  ///< F11
};

/// Whatever waits for the operator releases the input lock first.
class Prompts {
public:
    /// Judges what was typed, saying itself what is wrong. While it refuses, the dialog stays open.
    using Check = std::function<bool(const QString& typed)>;

    virtual ~Prompts() = default;

    /// The system dialog, closed with F8.
    virtual void ExibeMensagem(const QString& message, const QString& details = {}) = 0;
    /// A plain message box. An empty title gives the program's name.
    virtual void ExibeMensagemSimples(const QString& text, const QString& title = {}) = 0;
    virtual bool confirm(const QString& question, const QString& title = {}, Answer preselected = Answer::Yes) = 0;
    /// Nothing when cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial = {}) = 0;

    /// The two dialogs behind `SolicitaSenhaGerente` and `SolicitaOperador`; false when the operator gives up.
    virtual bool askManagerPassword(const Check&) = 0;
    virtual bool askOperator(const Check&) = 0;

    /// The menu window of the card network.
    virtual MenuChoice menu(const QString& title, const QStringList& options) = 0;
    /// The field window of the card network. `check` judges what was typed before the window closes with it.
    virtual FieldAnswer field(const FieldRequest& request, const Check& check) = 0;

    /// The file dialog for an existing file in `folder`, showing those that match `filter` (as "Arquivo XML (*.xml)").
    /// Nothing when cancelled.
    virtual std::optional<QString> pickFile(const QString& title, const QString& folder, const QString& filter) = 0;

    /// Nothing when no row was picked. With `mayPick` off the rows are only shown.
    virtual std::optional<Picked> lookUp(Lookup, const QString& title, bool mayPick = true) = 0;

    /// The wait window; an empty text closes it. See `Waiting`.
    virtual void showWait(const QString& text) = 0;
    /// The step of an exchange with the tax authority; an empty text closes its window.
    virtual void showFiscalStatus(const QString& text) = 0;
    /// Rules call `TravarTecladoGeral` and `DestravarTecladoGeral`.
    virtual void setInputLocked(bool locked) = 0;
};

/// Shows the system dialog and ends the handler by throwing `Abort`.
[[noreturn]] inline void refuse(Prompts& prompts, const QString& message, const QString& details = {})
{
    prompts.ExibeMensagem(message, details);
    throw Abort();
}

/// F2's lookup of a customer, or else of an operator, as the search screens title it.
inline std::optional<Picked> lookUpPerson(Prompts& prompts, bool customer)
{
    return customer ? prompts.lookUp(Lookup::Cliente, u"Procurar Cliente"_s)
                    : prompts.lookUp(Lookup::Vendedor, u"Procurar Operadores"_s);
}

/// The wait window, for as long as this lives.
class Waiting {
public:
    Waiting(Prompts& prompts, const QString& text) : prompts_(prompts) { show(text); }
    ~Waiting() { prompts_.showWait({}); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    void show(const QString& text) { prompts_.showWait(text); }

private:
    Prompts& prompts_;
};

} // namespace station
