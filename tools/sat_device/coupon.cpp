/*
 * Turns an application's sale or cancellation request into a signed coupon. Both ways check first,
 * since the later steps take the elements they look up for granted, then build an access key from
 * the issuer's CNPJ and the Issue, and cut the identification fields out of that key. A sale is
 * completed in its own copy of the data, while a cancellation is put together from parts of the
 * request and of the sale it cancels. Failed checks leave as a Rejection, before anything is
 * signed.
 */
#include "sat_device/coupon.h"

#include "sat_device/signature.h"

#include <QCryptographicHash>

namespace sat_device {
namespace {

using namespace Qt::StringLiterals;

QString padded(int number, int width)
{
    // Pads but does not cut: 7 in width 6 is "000007", while a longer number would widen the key
    // and shift what follows.
    return QString::number(number).rightJustified(width, u'0');
}

/// Base64 of `size` bytes that depend on `seed` alone, in place of the signature of the QR code's text.
QString pretendSignature(const QByteArray& seed, int size)
{
    QByteArray bytes;
    // Each round adds the 32 bytes of a hash over the seed and all bytes so far, so 256 bytes take
    // eight rounds and make 344 characters.
    while (bytes.size() < size)
        bytes += QCryptographicHash::hash(seed + bytes, QCryptographicHash::Sha256);
    return QString::fromLatin1(bytes.left(size).toBase64());
}

QString accessKey(const QString& cnpj, const Issue& issue)
{
    // Depends on the number alone, so that a key can be reproduced: number 1 gives 112648.
    const int randomCode = int((issue.number * 7919LL + 104'729) % 1'000'000);
    // 2 + 4 + 14 + 2 + 9 + 6 + 6 = 43 digits, given a CNPJ of 14. completeIdentification and
    // Device::coupons cut the key at these offsets.
    const QString body = u"35"_s + issue.now.toString(u"yyMM") + cnpj + u"59"_s +
                         issue.switches.serial.rightJustified(9, u'0', true) + padded(issue.number, 6) +
                         padded(randomCode, 6);
    int sum = 0;
    // The weights run from 2 to 9 from the right and start over every eight digits. A sum that
    // leaves 5 gives the digit 6; one that leaves 0 or 1 gives 0.
    for (int fromRight = 0; fromRight < body.size(); ++fromRight)
        sum += body[body.size() - 1 - fromRight].digitValue() * (2 + fromRight % 8);
    return body + QString::number(sum % 11 < 2 ? 0 : 11 - sum % 11);
}

void completeIdentification(Node& ide, const QString& key, const Issue& issue)
{
    // Taken from the key rather than from the Issue, so that the fields cannot disagree with it.
    // They go ahead of what the application sent.
    ide.insertAfter({}, {{u"cUF"_s, key.left(2)},
                         {u"cNF"_s, key.mid(37, 6)},
                         {u"mod"_s, key.mid(20, 2)},
                         {u"nserieSAT"_s, key.mid(22, 9)},
                         {u"nCFe"_s, key.mid(31, 6)},
                         {u"dEmi"_s, issue.now.toString(u"yyyyMMdd")},
                         {u"hEmi"_s, issue.now.toString(u"HHmmss")},
                         {u"cDV"_s, key.right(1)}});
    ide.insertAfter({u"signAC"}, {{u"assinaturaQRCODE"_s, pretendSignature(key.toLatin1(), 256)}});
}

/// The name, address and regime come from the device's registration, not from the application.
void completeIssuer(Node& emit, bool simplesNacional)
{
    const Node address{u"enderEmit"_s,
                       {},
                       {{u"xLgr"_s, u"AVENIDA SÃO JOÃO"_s},
                        {u"nro"_s, u"100"_s},
                        {u"xBairro"_s, u"CENTRO"_s},
                        {u"xMun"_s, u"SAO PAULO"_s},
                        {u"CEP"_s, u"01035000"_s}}};
    emit.insertAfter({u"CNPJ"},
                     {{u"xNome"_s, u"LOJA DEMONSTRACAO LTDA"_s}, {u"xFant"_s, u"LOJA DEMONSTRACAO"_s}, address});
    // Goes behind IM, or behind IE when there is no IM.
    emit.insertAfter({u"IE", u"IM"}, {{u"cRegTrib"_s, simplesNacional ? u"1"_s : u"3"_s}});
}

void checkCancellation(const QString& key, const Node& request, const Node& last, const QDateTime& now)
{
    constexpr int secondsToCancel = 30 * 60;
    const Node& asked = request[u"infCFe"];
    const Node& sale = last[u"infCFe"];
    if (request.name != u"CFeCanc" || asked.attribute(u"chCanc") != key || asked[u"ide/signAC"].text.isEmpty() ||
        asked[u"ide/numeroCaixa"].text.size() != 3)
        throw Rejection{1999, u"Dados de cancelamento inválidos"_s};
    // Has to come before the next check, which would refuse a repeated cancellation as a mere
    // mismatch. Here `key` carries the "CFe" prefix, as the Id does.
    if (last.name == u"CFeCanc" && sale.attribute(u"chCanc") == key)
        throw Rejection{1218, u"CF-e-SAT já está cancelado"_s};
    // Also catches an empty `last`, when nothing has been issued yet, and a sale that another
    // coupon has followed.
    if (last.name != u"CFe" || sale.attribute(u"Id") != key)
        throw Rejection{1412, u"CFe de cancelamento não corresponde ao CFe anteriormente gerado"_s};
    if (asked[u"ide/CNPJ"].text != sale[u"ide/CNPJ"].text)
        throw Rejection{1454, u"CNPJ da Software House inválido"_s};
    const QDateTime sold = QDateTime::fromString(sale[u"ide/dEmi"].text + sale[u"ide/hEmi"].text, u"yyyyMMddHHmmss");
    // The coupon's date and time have no zone, so `now` is rebuilt as local time from its own
    // reading. Exactly 1800 seconds still pass.
    if (sold.secsTo(QDateTime(now.date(), now.time())) > secondsToCancel)
        throw Rejection{1210, u"Intervalo de tempo entre a emissão e o cancelamento maior que 30 minutos"_s};
}

} // namespace

Node issueSale(Node saleData, const Issue& issue)
{
    checkSale(saleData, issue.switches);
    Node& info = *saleData.find(u"infCFe");
    completeAmounts(info);

    const QString key = accessKey(info[u"emit/CNPJ"].text, issue);
    // Must be read before the attributes are replaced on the next line.
    const QString layout = info.attribute(u"versaoDadosEnt");
    info.attributes = {
        {u"Id"_s, u"CFe"_s + key}, {u"versao"_s, layout}, {u"versaoDadosEnt"_s, layout}, {u"versaoSB"_s, u"010000"_s}};
    completeIdentification(*info.find(u"ide"), key, issue);
    // Needs the cDV that completeIdentification has just put in. A cancellation does not get this
    // field.
    info.find(u"ide")->insertAfter({u"cDV"}, {{u"tpAmb"_s, issue.switches.homologation ? u"2"_s : u"1"_s}});
    completeIssuer(*info.find(u"emit"), bool(info[u"det/imposto/ICMS/*/CSOSN"]));
    return withSignature(u"CFe"_s, info);
}

Node issueCancellation(const QString& key, const Node& request, const Node& last, const Issue& issue)
{
    checkCancellation(key, request, last, issue.now);
    const Node& sale = last[u"infCFe"];
    // The cancellation has a key of its own, with its own number and month but the sale's issuer.
    const QString ownKey = accessKey(sale[u"emit/CNPJ"].text, issue);

    Node ide = request[u"infCFe/ide"];
    completeIdentification(ide, ownKey, issue);
    Node emit = sale[u"emit"];
    // The prefix also covers longer names that begin with cRegTrib.
    std::erase_if(emit.children,
                  [](const Node& field) { return field.name.startsWith(u"cRegTrib") || field.name == u"indRatISSQN"; });
    // Stays as an empty element when the sale names no buyer.
    Node dest{u"dest"_s, {}, sale[u"dest"].children};
    std::erase_if(dest.children, [](const Node& field) { return field.name == u"xNome"; });

    // dEmi and hEmi directly under infCFe are the sale's; those of the cancellation are inside
    // `ide`.
    return withSignature(
        u"CFeCanc"_s, {u"infCFe"_s,
                       {},
                       {sale[u"ide/dEmi"], sale[u"ide/hEmi"], ide, emit, dest, {u"total"_s, {}, {sale[u"total/vCFe"]}}},
                       {{u"Id"_s, u"CFe"_s + ownKey}, {u"chCanc"_s, key}, {u"versao"_s, sale.attribute(u"versao")}}});
}

} // namespace sat_device
