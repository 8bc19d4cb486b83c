/*
 * Exercises the HTTPS transport against servers on the local machine, and checks which kind of
 * failure, which message and how many requests come of it. The Transport tests talk to the
 * authority server of their fixture, which can be told to misbehave for a service, and an empty
 * request list there proves that nothing was sent. The Site tests run a small httplib server on a
 * thread of their own for redirections, TLS versions, client certificates and the renewal of a
 * certificate file. That server has to be listening before a test body starts and be stopped
 * before its thread is joined.
 */
#include "issuer.h"
#include "platform/files.h"

#include <QDateTime>

#include <httplib.h>

namespace sefaz {
namespace {

using authority::Fault;
using authority::ServerCertificate;
using Transport = OnlineIssuer;

TEST_F(Transport, RefusesAServerThatItCannotVerifyAndNamesTheFolderOfAuthorities)
{
    for (const auto kind :
         {ServerCertificate::UnknownIssuer, ServerCertificate::WrongName, ServerCertificate::Expired}) {
        const authority::Authority impostor({.certificate = kind});
        // A new client for each impostor, so that no connection or setting from the round before
        // can influence the outcome.
        TPdvNFe client;
        configure(client);
        connect(client, impostor);
        const auto failure = failureOf([&] { client.WebServices.StatusServico.Executar(); });
        EXPECT_EQ(failure.kind, Failure::Transport);
        EXPECT_THAT(failure.message(), Has(u"Erro Interno: 12175\r\nErro HTTP: 0"_s));
        EXPECT_THAT(failure.message(), Has(impostor.caFolder()));
        // The handshake has to fail before the request goes out, so the impostor never sees one.
        EXPECT_TRUE(impostor.requests().empty());
    }
}

TEST_F(Transport, EveryWayOfGettingNoAnswerIsATransportFailureThatLeavesNoFormerResult)
{
    // An answer can also arrive and still be none: the fourth case has the expected element name
    // around plain words, and must be refused like the HTML page.
    const std::pair<Fault, QString> cases[] = {
        {{Fault::HttpError}, u"Erro Interno: 0\r\nErro HTTP: 500"_s},
        {{Fault::DropAnswer}, u"Erro Interno: 1203"_s},
        {{Fault::Garbage}, u"Erro ao obter resposta do webservice.\r\n<html>"_s},
        {{.kind = Fault::Garbage, .body = "<nfeResultMsg>fora do ar</nfeResultMsg>"}, u"Erro ao obter resposta"_s},
        {{Fault::Hang}, u"Erro: 12002 - TimeOut de Requisição"_s},
    };
    TNFeStatusServico& status = services.StatusServico;
    for (const auto& [fault, reason] : cases) {
        // A good query comes first in every round. It shows that the last fault is over and leaves
        // a former result, so that the 0 in cStat below proves it was cleared.
        ASSERT_TRUE(status.Executar());
        // Shortened only after the good query, which keeps the normal time limit. Hang is the last
        // case, so no later round runs with 500.
        if (fault.kind == Fault::Hang)
            settings.WebServices.TimeOut = 500;
        server.misbehave(authority::Service::Status, fault);
        const auto failure = failureOf([&] { status.Executar(); });
        EXPECT_EQ(failure.kind, Failure::Transport);
        EXPECT_TRUE(failure.message().startsWith(u"WebService Consulta Status serviço:\r\n- Inativo ou Inoperante"));
        EXPECT_THAT(failure.message(), Has(reason));
        EXPECT_EQ(status.cStat, 0);
        EXPECT_EQ(component.Status(), TStatusNFe::Idle);
    }
    // With the server gone the connection itself fails, which has to read differently from a
    // server that accepts and then stays silent.
    server.stop();
    EXPECT_THAT(failureOf([&] { status.Executar(); }).message(), Has(u"12029 - Conexão com o Servidor falhou"_s));
}

TEST_F(Transport, AnExpiredCertificateSendsNothing)
{
    const authority::ClientCertificate expired{.notAfter = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC)};
    settings.Certificados.setDadosPFX(expired.pfx());
    const auto failure = failureOf([&] { services.StatusServico.Executar(); });
    EXPECT_EQ(failure.kind, Failure::ClientCertificate);
    EXPECT_THAT(failure.message(), Has(u"Data de Validade do Certificado já expirou: 01/03/2024"_s));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Transport, AServiceWhoseAddressIsNotHttpsIsRefusedBeforeAnythingIsSentAndTheOthersWork)
{
    // Only the address of the status service is turned to http. The authorisation further down
    // must still succeed, so the check has to be made per service and not for the table as a
    // whole.
    QByteArray table = platform::readFile(server.servicesTable());
    table.replace("NfeStatusServico_4.00=https://", "NfeStatusServico_4.00=http://");
    platform::writeFile(server.servicesTable(), table);

    const auto failure = failureOf([&] { services.StatusServico.Executar(); });
    EXPECT_EQ(failure.kind, Failure::Other);
    EXPECT_THAT(failure.message(),
                Has(uR"(O endereço do serviço "NfeStatusServico" não usa HTTPS: http://127.0.0.1)"_s));
    EXPECT_THAT(failure.message(), Has(uR"(Corrija o endereço em ")"_s + server.servicesTable() +
                                       uR"(" (configuração "Tabela de Servicos"))"_s));
    EXPECT_TRUE(server.requests().empty());

    EXPECT_EQ(authorise().cStat(), 100);
    EXPECT_THAT(component.GetURLQRCode({.cUF = 35, .tpAmb = nfe::taHomologacao}), Has(u"https://nfce.sefaz.example"_s));
}

TEST_F(Transport, AConfiguredProxyIsNotBypassed)
{
    // The message must name port 9, where no proxy is expected to listen. Together with the empty
    // request list this shows that the client tried the proxy and did not fall back to a direct
    // connection.
    settings.WebServices.ProxyHost = u"127.0.0.1"_s;
    settings.WebServices.ProxyPort = u"9"_s;
    EXPECT_THAT(failureOf([&] { services.StatusServico.Executar(); }).message(), Has(u"127.0.0.1 port 9 "_s));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Transport, TheErrorHandlerMayAskForAnotherTry)
{
    server.misbehave(authority::Service::Status, {Fault::HttpError});
    // Asks for another try on status 500 alone. The fault spoils one answer, so the second request
    // succeeds and the server counts two.
    component.OnTransmitError = [](const HttpRequest&, const HttpResponse& response) {
        return response.status == 500 ? AfterTransmitError::Retry : AfterTransmitError::Raise;
    };
    EXPECT_TRUE(services.StatusServico.Executar());
    EXPECT_EQ(server.requests().size(), 2u);
}

/// An HTTPS site that speaks nothing later than TLS 1.2 and asks for no certificate.
class Site : public Issuer {
protected:
    Site()
    {
        // Sends back what arrived, so a test can read the method, the SOAPAction and the body in
        // one string: a plain post gives POST "act"<a/>.
        const auto echo = [](const httplib::Request& request, httplib::Response& response) {
            response.body = request.method + ' ' + request.get_header_value("SOAPAction") + request.body;
        };
        // The path gives the status and the parameter gives the target: /307?to=echo answers 307
        // and points to echo. The body "moved" must never reach the caller, who is to get the body
        // of the last answer.
        const auto redirect = [](const httplib::Request& request, httplib::Response& response) {
            response.set_redirect(request.get_param_value("to"), std::stoi(request.matches[1]));
            response.body = "moved";
        };
        site.Get("/echo", echo).Post("/echo", echo).Post(R"(/(\d+))", redirect);
        site.Get("/pfx", [this](const httplib::Request&, httplib::Response& response) {
            // The handler runs on a thread of the server while the test may be calling publish, so
            // both take the same lock.
            const std::scoped_lock guard(lock);
            response.body = published.toStdString();
        });
        SSL_CTX_set_max_proto_version(site.ssl_context(), TLS1_2_VERSION);
        // Binding comes before the thread starts, because the system picks the port here and the
        // address needs it.
        address = u"https://127.0.0.1:%1/"_s.arg(site.bind_to_any_port("127.0.0.1"));
        thread = std::thread([this] { site.listen_after_bind(); });
        // Without this wait a request, or the stop() in the destructor, could come before the
        // server runs.
        while (!site.is_running())
            std::this_thread::yield();

        platform::writeFile(root.path(u"AC/raiz.crt"_s), authority::rootPem());
        settings.WebServices.PathAC = uR"(C:\AC)"_s;
        settings.WebServices.TimeOut = 30'000;
    }

    ~Site() override
    {
        // stop() ends the listening loop and so lets join() return. A std::thread destroyed while
        // still joinable would end the whole program.
        site.stop();
        thread.join();
    }

    // Called while the members are being built, so it may use only the base class, whose root
    // exists by then. The one file serves as both certificate and key.
    std::string writeIdentity() const
    {
        platform::writeFile(root.path(u"site.pem"_s), authority::serverPem());
        return root.path(u"site.pem"_s).toStdString();
    }

    QByteArray post(const QString& path)
    {
        // The path goes without a leading slash, as the address already ends in one.
        return component.SSL.Enviar({.url = address + path, .body = "<a/>", .soapAction = u"act"_s});
    }

    void publish(const authority::ClientCertificate& certificate)
    {
        const std::scoped_lock guard(lock);
        published = certificate.pfx();
    }

    // Must stay declared before site: members are built in this order, and the server reads the
    // file that writeIdentity() has just made.
    const std::string identity = writeIdentity();
    httplib::SSLServer site{identity.c_str(), identity.c_str()};
    QString address;
    std::mutex lock;
    QByteArray published;
    std::thread thread;
};

TEST_F(Site, RedirectionsKeepTheLastBodyResendOn307AndNeverLeaveHttps)
{
    EXPECT_EQ(post(u"307?to=echo"_s), "POST \"act\"<a/>"_ba);
    // After a 302 the request turns into a GET without body or SOAPAction, hence the bare "GET "
    // with its space. After a 307 the same POST goes out again.
    EXPECT_EQ(post(u"302?to=/echo"_s), "GET "_ba);
    EXPECT_THAT(failureOf([&] { post(u"307?to=http://127.0.0.1:9/echo"_s); }).message(), Has(u"sem HTTPS"_s));
}

TEST_F(Site, IsNeverCalledOverPlainHttp)
{
    const QString plain = u"http"_s + address.mid(5) + u"echo"_s;
    EXPECT_THAT(failureOf([&] { component.SSL.Enviar({.url = plain, .body = "<a/>"}); }).message(), Has(u"12005"_s));
}

TEST_F(Site, OldTlsChoicesGiveTls12AndTheNewestDemands13)
{
    // The site stops at TLS 1.2, so a choice of SSLv3 that works must have been raised to 1.2,
    // while a demand for 1.3 finds no common version.
    settings.WebServices.SSLType = TSSLType::LT_SSLv3;
    EXPECT_NO_THROW(post(u"echo"_s));
    settings.WebServices.SSLType = TSSLType::LT_TLSv1_3;
    EXPECT_THAT(failureOf([&] { post(u"echo"_s); }).message(), Has(u"Erro Interno: 12157"_s));
    EXPECT_FALSE(component.SSL.CertificadoLido()) << "a token plugged in again needs a new login";
}

TEST_F(Site, ThatRefusesOurCertificateIsNotTakenForALostConnection)
{
    // The site now asks for a client certificate but has been given no authority to check it
    // against, so it turns ours down during the handshake.
    SSL_CTX_set_verify(site.ssl_context(), SSL_VERIFY_PEER, nullptr);
    const auto failure = failureOf([&] { post(u"echo"_s); });
    EXPECT_EQ(failure.kind, Failure::CertificateRefused);
    EXPECT_THAT(failure.message(), Has(u"O certificado fornecido não é válido"_s));
}

TEST_F(Site, ACertificateIsRenewedInItsLastFifteenDaysButNeverByAnotherCompanys)
{
    const QString cache = root.path(u"loja.pfx"_s);
    const QByteArray old = authority::ClientCertificate{.serial = u"01"_s}.pfx();
    platform::writeFile(cache, old);
    settings.Certificados.setArquivoPFX(cache);
    settings.Certificados.setURLPFX(address + u"pfx"_s);
    publish({.cnpj = u"11444777000161"_s});

    // One day apart on both sides of the limit: on 15 December the old certificate is used as it
    // is, on 16 December renewal begins.
    clock.set({2049, 12, 15});
    EXPECT_EQ(component.SSL.DadosCertificado().NumeroSerie, u"01"_s);
    clock.set({2049, 12, 16});
    EXPECT_THAT(failureOf([&] { component.SSL.CarregarCertificado(); }).message(), Has(u"é diferente do CNPJ atual"_s));
    // A refused renewal leaves no certificate loaded, yet the file on disk keeps its old bytes.
    EXPECT_THROW(component.SSL.CertCNPJ(), CertificateError);
    EXPECT_EQ(platform::readFile(cache), old);

    // Now the right company's certificate is on offer, and the next use fetches it without any new
    // setting. The file must then hold the bytes in use and be closed to group and others.
    publish({.serial = u"02"_s});
    EXPECT_EQ(component.SSL.DadosCertificado().NumeroSerie, u"02"_s);
    EXPECT_EQ(platform::readFile(cache), component.SSL.CertPFXData());
    EXPECT_FALSE(QFile::permissions(cache) & (QFile::ReadGroup | QFile::ReadOther));
}

} // namespace
} // namespace sefaz
