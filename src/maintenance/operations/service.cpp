#include "maintenance/operations/service.h"

#include "maintenance/settings.h"
#include "platform/encoding.h"
#include "platform/firebird/database_error.h"

#include <QtEndian>

#include <fcntl.h>
#include <ibase.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

namespace maintenance {
namespace {

using namespace platform::firebird;

template <class Integer>
QByteArray littleEndian(Integer value)
{
    QByteArray bytes(sizeof value, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray loginBlock(const Login& login)
{
    QByteArray block;
    block.append(isc_spb_version).append(isc_spb_current_version).append(isc_spb_utf8_filename).append('\0');
    for (const auto& [tag, text] : {std::pair{isc_spb_user_name, login.user}, {isc_spb_password, login.password}})
        if (const QByteArray value = text.toUtf8().left(255); !value.isEmpty())
            block.append(char(tag)).append(char(value.size())).append(value);
    return block;
}

class ServiceManager {
public:
    ServiceManager(const QString& server, const Login& login)
    {
        prepareEngine();
        const QByteArray name = (server.isEmpty() ? QByteArray() : server.toUtf8() + ':') + "service_mgr";
        const QByteArray block = loginBlock(login);
        check(isc_service_attach(status_, 0, name.constData(), &handle_, block.size(), block.constData()));
    }
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;
    ~ServiceManager() { isc_service_detach(status_, &handle_); }

    void start(const QByteArray& request)
    {
        check(isc_service_start(status_, &handle_, nullptr, request.size(), request.constData()));
    }

    /// Nothing at the end of the output. An empty line of the service arrives as a blank.
    std::optional<QString> nextLine(int bufferSize)
    {
        constexpr char item = isc_info_svc_line;
        QByteArray answer(bufferSize, 0);
        check(isc_service_query(status_, &handle_, nullptr, 0, nullptr, 1, &item, answer.size(), answer.data()));
        if (answer.front() != item)
            throw DatabaseError(Failure::Other, u"Resposta inesperada do serviço do Banco de Dados."_s);
        const QByteArray line = answer.mid(3, qFromLittleEndian<quint16>(answer.constData() + 1));
        if (line.isEmpty())
            return {};
        return platform::decodeUtf8Or1252(line.endsWith(' ') ? line.chopped(1) : line);
    }

private:
    void check(ISC_STATUS result) const
    {
        if (result != 0)
            throw DatabaseError::fromStatus(status_);
    }

    ISC_STATUS_ARRAY status_{};
    isc_svc_handle handle_ = 0;
};

} // namespace

ServiceRequest::ServiceRequest(char action, const Address& database) : server_(database.server), block_(1, action)
{
    text(isc_spb_dbname, database.path);
}

ServiceRequest& ServiceRequest::text(char tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    block_.append(tag).append(littleEndian(quint16(bytes.size()))).append(bytes);
    return *this;
}

ServiceRequest& ServiceRequest::number(char tag, quint32 value)
{
    block_.append(tag).append(littleEndian(value));
    return *this;
}

ServiceRequest& ServiceRequest::byte(char tag, char value)
{
    block_.append(tag).append(value);
    return *this;
}

ServiceRequest& ServiceRequest::options(unsigned mask)
{
    if (mask & Verbose)
        block_.append(isc_spb_verbose);
    return number(isc_spb_options, mask & ~Verbose);
}

void ServiceRequest::run(const Login& login, const std::function<void(const QString&)>& onLine, int bufferSize) const
{
    ServiceManager manager(server_, login);
    manager.start(block_);
    while (const auto line = manager.nextLine(bufferSize))
        onLine(*line);
}

void detachFromTerminal()
{
    if (const int terminal = open("/dev/tty", O_RDWR | O_CLOEXEC); terminal >= 0) {
        // The leader of a session is sent a hang-up when it gives up its terminal.
        const auto previous = std::signal(SIGHUP, SIG_IGN);
        ioctl(terminal, TIOCNOTTY);
        std::signal(SIGHUP, previous);
        close(terminal);
    }
    if (const int nothing = open("/dev/null", O_RDONLY); nothing > STDIN_FILENO) {
        dup2(nothing, STDIN_FILENO);
        close(nothing);
    }
}

} // namespace maintenance
