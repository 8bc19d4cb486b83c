/*
 * Tests a simulated fiscal device through the C functions of its shared library, while a Device
 * object in the test sets the clock, faults and switches and shows the coupons issued. A test
 * sends XML through sell or cancel, call splits the answer at '|', and field 6 of a successful
 * answer holds the issued document in base64. The sale text is shared, so changing its amounts
 * also changes the expected totals, the rejection cases and the amount altered in the signature
 * test.
 */
#include "sat_device/device.h"
#include "sat_device/node.h"
#include "support/locations.h"
#include "support/support.h"

#include <QFile>
#include <QLibrary>
#include <QProcess>

namespace {

using namespace sat_device;
using testing::IsEmpty;
using testing::SizeIs;

// The code that the device accepts; a sale sent with "wrong" in its place gets 06001.
const char* const code = "12345678";

QByteArray item(int number, const QByteArray& amounts)
{
    // ICMS is given in percent and PIS as a fraction: 18.00 on 29.00 makes 5.22, while 0.0165 on
    // 10.00 makes 0.165, which is counted as 0.16.
    return "<det nItem=\"" + QByteArray::number(number) +
           "\"><prod><cProd>1</cProd><xProd>PÃO &amp; CIA</xProd><CFOP>5102</CFOP><uCom>UN</uCom>" + amounts +
           "</prod><imposto><ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00></ICMS>"
           "<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>0.0165</pPIS></PISAliq></PIS>"
           "<COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS></imposto></det>";
}

// Must stand before the sale, which copies it: objects of one file are initialised in the order of
// their definitions. Cancellations send it too.
const QByteArray application = "<ide><CNPJ>11444777000161</CNPJ><signAC>A</signAC><numeroCaixa>001</numeroCaixa></ide>";

// Each item is worth 10.00 net: 0.5 x 20.01 = 10.005 goes to 10.00 under rule A, 10.009 is cut to
// 10.00 under rule T, and 12.00 loses its own discount of 2.00. The gross total is 32.00, and
// 29.00 remains after both discounts, so 50.00 paid leaves 21.00 of change.
const QByteArray sale =
    R"(<CFe><infCFe versaoDadosEnt="0.07">)" + application +
    "<emit><CNPJ>11222333000181</CNPJ><IE>111111111111</IE><indRatISSQN>N</indRatISSQN></emit><dest/>" +
    item(1, "<qCom>0.5000</qCom><vUnCom>20.01</vUnCom><indRegra>A</indRegra>") +
    item(2, "<qCom>1.0000</qCom><vUnCom>10.009</vUnCom><indRegra>T</indRegra>") +
    item(3, "<qCom>3.0000</qCom><vUnCom>4.00</vUnCom><indRegra>A</indRegra><vDesc>2.00</vDesc>") +
    "<total><DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr></total>"
    "<pgto><MP><cMP>01</cMP><vMP>50.00</vMP></MP></pgto></infCFe></CFe>";

/// The fields of the answer of a function of the shared library.
template <class... Arguments>
QByteArrayList call(const char* function, Arguments... arguments)
{
    // The function type is deduced from the arguments, so they must have exactly the parameter
    // types of the C function: int for a session, const char* for a text. A literal decays to
    // const char* because arguments are taken by value.
    const auto entry = reinterpret_cast<const char* (*)(Arguments...)>(QLibrary::resolve(libraryPath(), function));
    const char* answer = entry(arguments...);
    // A null answer, the silence of the device, gives an empty list, whereas an empty text would
    // give one empty field. The bytes are copied, so the fields do not depend on the library's
    // buffer.
    return answer ? QByteArray(answer).split('|') : QByteArrayList();
}

QByteArrayList sell(int session, const QByteArray& data = sale)
{
    return call("EnviarDadosVenda", session, code, data.data());
}

QByteArrayList cancel(const Coupon& coupon)
{
    const QByteArray key = "CFe" + coupon.key.toLatin1();
    const QByteArray request =
        "<CFeCanc><infCFe chCanc=\"" + key + "\">" + application + "<emit/><dest/><total/></infCFe></CFeCanc>";
    return call("CancelarUltimaVenda", 900, code, key.data(), request.data());
}

// Lists the paths of a node and its descendants, parents first and in document order: a root with
// children b and c gives "", "/b" and "/c". Texts and attributes are left out, but order and
// repetition count when outlines are compared.
QStringList outline(const Node& node, const QString& path = {})
{
    QStringList paths{path};
    for (const Node& child : node.children)
        paths << outline(child, path + u'/' + child.name);
    return paths;
}

class SatDevice : public testing::Test {
protected:
    // Declared before the device, so it exists before the device is built and until after the
    // device is destroyed.
    support::TemporaryRoot root;
    Device device;
};

TEST_F(SatDevice, CompletesASale)
{
    device.set({.firstNumber = 123, .stoppedClock = QDateTime(QDate(2027, 3, 5), QTime(10, 0))});
    const QByteArrayList answer = sell(42);
    ASSERT_EQ(answer.mid(0, 3).join('|'), "000042|06000|0000") << answer.join('|').toStdString();

    const Node info = Node::parse(QByteArray::fromBase64(answer[6]))[u"infCFe"];
    // The key carries 2703 from the stopped clock, the CNPJ of the sale's issuer and, at the end
    // of this prefix, the number 123 in six digits.
    EXPECT_TRUE(info.attribute(u"Id").startsWith(u"CFe3527031122233300018159900000001000123"));
    // The 1.00 off the subtotal is shared by three equal items; three shares of 0.33 leave a cent
    // over, so one share is 0.34 and its item ends at 9.66. PIS adds 0.16 three times, where
    // rounding 0.165 up would give 0.51.
    const std::pair<QStringView, QStringView> values[] = {
        {u"det/prod/xProd", u"PÃO & CIA"}, {u"det/prod/vProd", u"10.00"},      {u"det/prod/vRatDesc", u"0.34"},
        {u"det/prod/vItem", u"9.66"},      {u"total/ICMSTot/vProd", u"32.00"}, {u"total/ICMSTot/vICMS", u"5.22"},
        {u"total/ICMSTot/vPIS", u"0.48"},  {u"total/vCFe", u"29.00"},          {u"pgto/vTroco", u"21.00"},
    };
    for (const auto& [path, value] : values)
        EXPECT_EQ(info[path].text, value.toString()) << path.toString();
    ASSERT_THAT(device.liveCoupons(), SizeIs(1));
    EXPECT_EQ(device.liveCoupons()[0].number, 123);
}

TEST_F(SatDevice, SignsItsSalesAndCancellationsSoThatAnotherVerifierAcceptsThem)
{
    // Gives an empty string when xmlsec1 accepts the document and its error output otherwise, so
    // that a failed comparison shows the reason.
    const auto verified = [&](const QByteArray& answerField) {
        QFile file(root.path(u"assinado.xml"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(answerField));
        file.close();
        QProcess xmlsec;
        // The --id-attr option declares Id of infCFe as an XML ID, which the signature's reference
        // needs to find the element. With --insecure the certificate itself is not verified, only
        // the signature and digests.
        xmlsec.start(u"xmlsec1"_s, {u"--verify"_s, u"--insecure"_s, u"--id-attr:Id"_s, u"infCFe"_s, file.fileName()});
        EXPECT_TRUE(xmlsec.waitForFinished());
        return xmlsec.exitCode() == 0 ? QString() : QString::fromUtf8(xmlsec.readAllStandardError());
    };
    const QByteArrayList sold = sell(1);
    ASSERT_GT(sold.size(), 6);
    EXPECT_EQ(verified(sold[6]), QString());
    // If this total were not found, the document would stay intact and verify, and the check below
    // would fail.
    QByteArray altered = QByteArray::fromBase64(sold[6]).replace("<vCFe>29.00</vCFe>", "<vCFe>19.00</vCFe>");
    EXPECT_NE(verified(altered.toBase64()), QString()) << "a verifier that accepts anything tests nothing";

    const QByteArrayList cancelled = cancel(device.coupons().back());
    ASSERT_GT(cancelled.size(), 6) << cancelled.join('|').toStdString();
    EXPECT_EQ(verified(cancelled[6]), QString());
}

TEST_F(SatDevice, AnswersInTheShapeOfARealDevice)
{
    SKIP_WITHOUT_FISCAL_DATA();
    const auto sample = [](const QString& name) {
        QFile file(support::fiscalDataPath(u"samples/cfe/"_s + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArrayList answer = sell(1, sample(u"sale-input.xml"_s));
    ASSERT_EQ(answer.size(), sample(u"answer-sale-ok.txt"_s).split('|').size());

    QStringList real = outline(Node::parse(sample(u"sale-issued.xml"_s))[u"infCFe"]);
    // Dropped from the real side only, so the outlines match only if the device issues no
    // obsFisco.
    real.removeIf([](const QString& path) { return path.contains(u"obsFisco"); });
    EXPECT_EQ(outline(Node::parse(QByteArray::fromBase64(answer[6]))[u"infCFe"]), real);
}

TEST_F(SatDevice, RejectsWrongSaleData)
{
    const struct {
        const char *from, *to, *codes;
    } cases[] = {
        {"</CFe>", "", "06010|1999"},
        {"0.07", "0.03", "06010|1004"},
        {"<signAC>A</signAC>", "<signAC/>", "06010|1085"},
        {R"(nItem="2")", R"(nItem="999")", "06010|1019"},
        {"<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>", "", "06010|1471"},
        {"<vDesc>2.00", "<vDesc>12.01", "06010|1468"},
        {"<vMP>50.00", "<vMP>28.99", "06010|1408"},
    };
    // Every occurrence is replaced, so the ICMS case strips the group from all three items. The
    // last two cases miss by one cent: 12.01 off an item of 12.00, and 28.99 paid for 29.00.
    for (const auto& c : cases)
        EXPECT_EQ(sell(1, QByteArray(sale).replace(c.from, c.to)).mid(1, 2).join('|'), c.codes) << c.from;
    EXPECT_EQ(call("EnviarDadosVenda", 1, "wrong", sale.data()).value(1), "06001");
    EXPECT_THAT(device.coupons(), IsEmpty());
}

TEST_F(SatDevice, KeepsTheAnswerThatItDidNotGive)
{
    // The fault lasts for one call: the query after it is answered, under its own session 10,
    // because session 1 left nothing to repeat.
    device.misbehave(Fault::SilentBeforeIssuing);
    EXPECT_THAT(sell(1), IsEmpty());
    EXPECT_EQ(call("ConsultarNumeroSessao", 10, code, 1).mid(0, 2).join('|'), "000010|11003");

    device.misbehave(Fault::SilentAfterIssuing);
    EXPECT_THAT(sell(2), IsEmpty());
    device.misbehave(Fault::ForeignSession);
    EXPECT_NE(sell(3).value(0).toInt(), 3);
    EXPECT_EQ(sell(4).value(1), "06000");

    // The kept answer comes back under the sale's session 2, not the query's 11, although two
    // other sales came in between. Sales 2, 3 and 4 are the live coupons.
    EXPECT_EQ(call("ConsultarNumeroSessao", 11, code, 2).mid(0, 2).join('|'), "000002|06000");
    EXPECT_THAT(device.liveCoupons(), SizeIs(3));
}

TEST_F(SatDevice, CancelsOnlyItsLastSaleWithinHalfAnHour)
{
    sell(1);
    sell(2);
    const std::vector<Coupon> sold = device.coupons();
    EXPECT_EQ(cancel(sold.at(0)).value(2), "1412");
    device.set({.clockOffsetSeconds = 31 * 60});
    EXPECT_EQ(cancel(sold.at(1)).value(2), "1210");

    // Takes the clock offset away, which brings the same sale back within the half hour, and keeps
    // the coupons.
    device.set({});
    EXPECT_EQ(cancel(sold[1]).value(1), "07000");
    EXPECT_EQ(cancel(sold[1]).value(2), "1218");
    EXPECT_THAT(device.liveCoupons(), testing::ElementsAre(testing::Field(&Coupon::key, sold[0].key)));
    sell(3);
    // The accepted cancellation took number 3 after sales 1 and 2; the refused ones took none.
    EXPECT_EQ(device.coupons().back().number, 4);
}

TEST_F(SatDevice, ShowsItsSwitchesInItsStatus)
{
    device.set({.block = Block::Sefaz,
                .lanConnected = false,
                .daysWithoutContact = 6,
                .stoppedClock = QDateTime(QDate(2027, 3, 7), QTime(10, 0)),
                .clockOffsetSeconds = -31 * 60});
    const QByteArrayList status = call("ConsultarStatusOperacional", 1, code);
    ASSERT_THAT(status, SizeIs(28));
    // 10:00 less 31 minutes is 09:29 on 7 March, and six days without contact lead back to the
    // same time on 1 March.
    EXPECT_EQ((QByteArrayList{status[13], status[17], status[24], status[27]}).join('|'),
              "NAO_CONECTADO|20270307092900|20270301092900|1");
    EXPECT_EQ(sell(2).value(1), "06005");

    device.set({.unplugged = true});
    EXPECT_THAT(call("ConsultarSAT", 3), IsEmpty());
}

} // namespace
