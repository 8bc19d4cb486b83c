/*
 * Gives the operations their common steps: checks before the work, a report during it and a
 * history record after it. A Report writes its header when it is built, sends every line both to
 * the console and to its own text, and clears the status when it is destroyed. The checks talk to
 * the user themselves, so a caller only has to stop.
 */
#include "maintenance/operations/job.h"

#include "platform/firebird/connection.h"
#include "platform/text.h"

namespace maintenance {

using namespace platform::firebird;

QString Job::elapsedSince(DateTime start) const
{
    // A clock set back during the operation would give a negative time; it counts as zero.
    return (DateTime() + std::max(clock.now() - start, DateTime::Duration())).timeText();
}

Report::Report(const Job& job, const QString& status, const QString& title, const QStringList& subjects)
    : console_(job.console)
{
    // The clock is read once, so that the date and the time of the header cannot fall on either
    // side of midnight.
    const DateTime now = job.clock.now();
    console_.openLog();
    console_.showStatus(status);
    write({Separator, u"CORVANA INFORMÁTICA LTDA"_s, title});
    write(subjects);
    write({u"DATA : "_s + now.dateText(), u"HORA : "_s + now.timeText(), Separator, {}, {}});
}

Report::~Report()
{
    console_.showStatus({});
}

void Report::write(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString indented = line.isEmpty() ? line : u' ' + line;
        text_ += indented + u'\n';
        console_.log(indented);
    }
}

void Report::end(const QStringList& outcome, int gap)
{
    write(QStringList(gap, QString()) << Separator << u"TÉRMINO DO PROCESSAMENTO"_s << outcome << Separator);
}

void Report::fail(const QStringList& outcome, const QString& error)
{
    // The error is split at its line breaks because write indents and logs line by line.
    end(outcome + QStringList{QString(), u"ERRO :"_s} + error.split(u'\n'));
}

bool requireThisMachine(const Job& job)
{
    if (job.settings.database().isOnThisMachine())
        return true;
    job.console.tell(u"Atenção! O Banco de Dados está em outro computador. Execute a operação nele:\n"_s +
                     job.settings.CaminhoGDB);
    return false;
}

bool requireDatabase(const Job& job)
{
    // The machine comes first: the path of a remote database would otherwise be looked up on the
    // local disk. It also means that one message at most is shown.
    if (!requireThisMachine(job))
        return false;
    if (QFileInfo(job.settings.database().path).isFile())
        return true;
    job.console.tell(u"Atenção! O Banco de Dados não foi localizado no Caminho:\n"_s + job.settings.CaminhoGDB);
    return false;
}

bool Existem_Usuarios_Conectados(const Job& job)
{
    try {
        // The connection is a temporary, destroyed at the end of this condition, so it does not
        // outlive the check when the caller goes on to move the file.
        if (Connection(job.settings.database(), job.settings.login()).otherAttachments() == 0)
            return false;
        job.console.tell(u"Existem usuários utilizando o Sistema. A Operação não poderá ser realizada!"_s);
    } catch (const DatabaseError& error) {
        if (error.failure() == Failure::Missing || error.failure() == Failure::Damaged)
            return false;
        job.console.tell(u"Não foi possível verificar se existem usuários utilizando o Sistema. "
                         "A Operação não poderá ser realizada!\n\n"_s +
                         error.message());
    }
    return true;
}

void Gerar_Registro_Log(const Job& job, const QString& pOperacao)
{
    const HistoryTable& table = job.settings.history;
    const QStringList names{table.Tabela,    table.CampoCodigo,  table.CampoData,
                            table.CampoHora, table.CampoUsuario, table.CampoDescricao};
    // The record is optional: one empty name or an empty user code turns it off without a message.
    if (names.contains(QString()) || table.CodigoUsuario.isEmpty())
        return;
    try {
        // Names cannot be passed as SQL parameters and go into the statement as text, so each must
        // be a plain identifier.
        for (const QString& name : names)
            if (!isPlainIdentifier(name))
                throw platform::Error(u"Nome de tabela ou de campo inválido na seção LOG: "_s + name);
        const DateTime now = job.clock.now();
        Connection connection(job.settings.database(), job.settings.login());
        Transaction transaction = connection.begin();
        // The code column gets the subquery and the other four the parameters, in the order of
        // `names`. An empty table gives code 1, and a highest code of 41 gives 42.
        transaction.execute(
            u"INSERT INTO %1 (%2) VALUES ((SELECT COALESCE(MAX(%3) + 1, 1) FROM %1), ?, ?, ?, ?)"_s.arg(
                table.Tabela, names.mid(1).join(u", "), table.CampoCodigo),
            {now.dateOnly(), now.timeOnly(), platform::parseInteger(table.CodigoUsuario).value_or(0), pOperacao});
        transaction.commit();
    } catch (const platform::Error& error) {
        job.console.log(u"FALHA DURANTE TENTATIVA DE REGISTRAR O LOG DE OPERACOES:"_s);
        job.console.log(error.message());
    }
}

} // namespace maintenance
