// The text of an NFC-e's QR code.
#pragma once

#include "nfe/codes/document.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace nfe {
struct TNFe;
}

namespace sefaz {

struct TConfiguracoesNFe;

struct QrCodeFields {
    int cUF = 0;
    nfe::TTipoAmbiente tpAmb{};
    /// Only its digits count.
    QString key;
    QString recipient;
    DateTime dhEmi;
    Currency vNF, vICMS;
    /// The signature's DigestValue.
    QString digest;
    /// Of the document's layout.
    double version = 4;

    static QrCodeFields of(const nfe::TNFe&);
};

/// 0, 1 or 2.
int qrCodeVersion(const TConfiguracoesNFe&, double layoutVersion);

/// Throws when no CSC is set, because the authority refuses a code made without it.
QString qrCodeText(const QString& address, const QrCodeFields&, const TConfiguracoesNFe&);

} // namespace sefaz
