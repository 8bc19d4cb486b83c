// A component set up as the checkout sets it up, in a root of its own.
#pragma once

#include "authority/authority.h"
#include "sample_note/sample_note.h"
#include "sefaz/component.h"
#include "support/support.h"

namespace sefaz {

void configure(TPdvNFe&);
void connect(TPdvNFe&, const authority::Authority&);

/// The failure that `action` must throw.
EPdvDFeException failureOf(const std::function<void()>& action);

/// Talks to nobody.
class Issuer : public testing::Test {
protected:
    Issuer() { configure(component); }

    NotaFiscal& addNote(int number = 123);
    /// Answers every request with that SOAP envelope, or with that content of its result element.
    void answerWith(const QString& xml);
    /// Relative to the root, in order.
    QStringList files() const;
    QString textOf(const QString& file) const;

    support::TemporaryRoot root;
    support::FixedClock clock{sample_note::issuedAt};
    TPdvNFe component{clock};
    TConfiguracoesNFe& settings = component.Configuracoes;
    TWebServices& services = component.WebServices;
    std::vector<HttpRequest> sent;
};

/// Talks to the stand-in authority.
class OnlineIssuer : public Issuer {
protected:
    OnlineIssuer() { connect(component, server); }

    /// The batch's only note.
    NotaFiscal& authorise(int number = 123);

    authority::Authority server{{.now = [this] { return clock.instant(); }}};
};

} // namespace sefaz
