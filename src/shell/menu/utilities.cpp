/*
 * Offers backup and maintenance as two tiles, each of which starts Custodio with its task by its
 * key, by a click or by Return.
 */
#include "shell/menu/utilities.h"

#include "data/tdm.h"
#include "shell/companions.h"
#include "shell/menu/tile.h"
#include "station/tg.h"
#include "ui_utilities.h"
#include "widgets/application.h"

namespace shell {

Tfrm_Utilitarios::Tfrm_Utilitarios(station::TG& g) : Form(widgets::frontWindow())
{
    // Can be local, because the widgets it points to belong to the form.
    Ui::Utilities ui;
    ui.setupUi(this);
    ui.lbl_Banco->setText(g.config.CaminhoBanco);

    const struct {
        QString name;
        Qt::Key key;
        QString title, hint;
        CustodioTask task;
    } tasks[] = {
        {u"btn_Backup"_s, Qt::Key_F2, u"Backup"_s, u"Faz uma cópia de segurança"_s, CustodioTask::Backup},
        {u"btn_Manutencao"_s, Qt::Key_F3, u"Manutenção"_s, u"Valida e reorganiza o banco"_s, CustodioTask::Manutencao},
    };
    for (const auto& entry : tasks) {
        auto* tile = new Tile(entry.name, entry.key, entry.title, entry.hint);
        ui.lay_Tarefas->addWidget(tile);
        // The task is copied, since `tasks` is gone once the constructor returns, while `g` must
        // outlive the form.
        const auto start = [&g, task = entry.task] {
            // Maintenance works on the database itself, so this program lets go of it before
            // Custodio starts. A backup leaves the connection open.
            if (task == CustodioTask::Manutencao)
                g.DM.Desconecta_BD();
            startCustodio(g, task);
        };
        bindKey(entry.key, tile, start);
        onReturn(tile, start);
    }
    bindKey(Qt::Key_F8, ui.btn_Fechar, [this] { reject(); });
}

} // namespace shell
