#include "maintenance/operations/upkeep.h"

#include "maintenance/operations/backup.h"
#include "maintenance/operations/backup_files.h"
#include "maintenance/operations/restore.h"
#include "maintenance/operations/service.h"
#include "platform/firebird/connection.h"
#include "platform/text.h"

#include <ibase.h>

namespace maintenance {
namespace {

using namespace platform::firebird;

bool requireIdleDatabase(const Job& job)
{
    return requireDatabase(job) && !Existem_Usuarios_Conectados(job);
}

bool requireListed(const Job& job, const QString& backupName)
{
    const auto backups = listBackups(job.settings.CaminhoBackups);
    if (std::ranges::count(backups, backupName, &DatedFile::name) > 0)
        return true;
    const QString reason = backups.empty() ? u"Não existem backups disponíveis para realização deste processo!"_s
                                           : u"O último backup realizado não foi Encontrado!"_s;
    job.console.tell(u"Falha na execução do Restore. %1 Execute a Operação Novamente!"_s.arg(reason));
    return false;
}

void withConnection(const Job& job, const std::function<void(Connection&)>& work)
{
    try {
        // Activating an index rebuilds it, which takes as long as the table is large.
        Connection connection(job.settings.database(), job.settings.login(), {.call = {}});
        work(connection);
    } catch (const platform::Error& error) {
        job.console.log(u"FALHA DURANTE TENTATIVA DE COMUNICAÇÃO COM O BANCO DE DADOS:"_s);
        job.console.log(error.message());
    }
}

QString indexQuery(IndexFilter filter)
{
    QString sql = u"SELECT I.RDB$RELATION_NAME, I.RDB$INDEX_NAME, S.RDB$FIELD_NAME, I.RDB$INDEX_TYPE,"
                  " IIF(I.RDB$UNIQUE_FLAG = 1, 'S', 'N'), IIF(I.RDB$INDEX_INACTIVE = 1, 'S', 'N')"
                  " FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                  " WHERE I.RDB$RELATION_NAME NOT STARTS WITH 'RDB$'"_s;
    // The flag is NULL on an index that was never switched.
    if (filter != IndexFilter::Todos)
        sql += u" AND COALESCE(I.RDB$INDEX_INACTIVE, 0) %1 0"_s.arg(filter == IndexFilter::Ativos ? u"="_s : u"<>"_s);
    return sql + u" ORDER BY I.RDB$RELATION_NAME, I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"_s;
}

void ExecutaAlterIndex(const Job& job, Connection& connection, const QString& name, IndexState state)
{
    try {
        Transaction transaction = connection.begin();
        transaction.execute(u"ALTER INDEX "_s + quotedIdentifier(name) +
                            (state == IndexState::Active ? u" ACTIVE"_s : u" INACTIVE"_s));
        transaction.commit();
    } catch (const DatabaseError& error) {
        if (connection.isLost())
            throw;
        job.console.tell(u"Erro Atualização do Índice: "_s + error.message());
    }
}

} // namespace

bool Validar_GDB(const Job& job)
{
    if (!requireIdleDatabase(job))
        return false;
    Report report(job, u"Aguarde! Validando BANCO DE DADOS!"_s, u"UTILITÁRIO PARA VALIDAÇÃO DO BANCO DE DADOS"_s,
                  {u"BANCO DE DADOS : "_s + job.settings.CaminhoGDB});
    try {
        bool silent = true;
        ServiceRequest(isc_action_svc_repair, job.settings.database())
            .options(job.settings.validateOptions)
            .run(
                job.settings.login(),
                [&](const QString& line) {
                    if (platform::isBlank(line))
                        return;
                    report.write({line});
                    silent = false;
                },
                job.serverSilence);
        if (!silent)
            throw platform::Error(u"A verificação apontou as ocorrências acima."_s);
    } catch (const platform::Error& error) {
        report.fail({u"ATENÇÃO! FALHA NA REALIZAÇÃO DA VALIDAÇÃO"_s}, error.message());
        return false;
    }
    report.end({u"VALIDAÇÃO REALIZADA COM SUCESSO!"_s}, 2);
    return true;
}

void validateOnRequest(const Job& job)
{
    if (!Validar_GDB(job))
        return job.console.tell(u"Ocorreram Falhas durante tentativa de Validação do Banco de Dados."_s);
    Gerar_Registro_Log(job, u"VALIDACAO"_s);
    job.console.tell(u"Validação do Banco de Dados Executado com Sucesso!"_s);
}

void Realizar_Manutencao_GDB(Job job)
{
    // This backup is about to replace the live database, so it must hold the rows.
    job.settings.backupOptions &= ~isc_spb_bkp_metadata_only;
    job.settings.CaminhoAdicionalBackups.clear();

    if (!requireIdleDatabase(job))
        return;
    if (!Validar_GDB(job) &&
        !job.console.confirm(
            u"Ocorreram Erros durante a Verificação da Integridade. Deseja tentar realizar a Manutenção ?"_s))
        return job.console.tell(u"Operação Cancelada!"_s);
    const auto backupName = Gerar_Backup_GDB(job);
    if (!backupName)
        return job.console.tell(u"Falha na execução do Backup. Operação Abortada!"_s);
    if (!requireListed(job, *backupName))
        return;
    if (!Restaurar_Backup_GDB(job, *backupName))
        return job.console.tell(u"Falha na execução do Restore. Operação Abortada!"_s);
    Gerar_Registro_Log(job, u"MANUTENCAO"_s);
    job.console.tell(u"Manutenção Realizada com Sucesso!"_s);
}

void changeWriteMode(const Job& job, WriteMode mode)
{
    if (!requireIdleDatabase(job))
        return;
    try {
        ServiceRequest(isc_action_svc_properties, job.settings.database())
            .byte(isc_spb_prp_write_mode, mode == WriteMode::Sincronico ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async)
            .run(
                job.settings.login(), [&](const QString& line) { job.console.log(line); }, job.serverSilence);
    } catch (const platform::Error& error) {
        return job.console.tell(u"Erro de Execução do Comando: "_s + error.message());
    }
    Gerar_Registro_Log(job, u"ALTEROU MODO ESCRITA"_s);
    job.console.tell(u"Modo de Escrita alterado com Sucesso!"_s);
}

QList<QStringList> Buscar_Indices(const Job& job, IndexFilter filter)
{
    QList<QStringList> rows;
    withConnection(job, [&](Connection& connection) {
        for (const Values& values : connection.begin(Access::ReadOnly).query(indexQuery(filter))) {
            QStringList& row = rows.emplace_back();
            for (const Value& value : values)
                row << asText(value).trimmed();
        }
    });
    return rows;
}

void Alterar_Indice(const Job& job, QStringList names, IndexState state)
{
    names.removeDuplicates();
    withConnection(job, [&](Connection& connection) {
        for (const QString& name : names)
            ExecutaAlterIndex(job, connection, name, state);
    });
}

} // namespace maintenance
