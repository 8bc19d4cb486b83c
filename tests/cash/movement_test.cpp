/*
 * Tests the recording of withdrawals and floats, from the typed fields to the stored row, the cash
 * total of the day, the printed paper and the log. Most tests fill a screen, confirm with F12 and
 * then compare those results with each other, since one movement has to appear in all of them with
 * the same amounts and numbers. Others call recordMovement and Atualiza_Retaguarda directly, to
 * follow a row from the local table to the database when numbers collide. A scoped object makes
 * local writes fail after a receipt has printed, so that a failure between two steps can be
 * tested.
 */
#include "cash/movement_screen.h"
#include "data/local/archive.h"
#include "data/tdmxml.h"
#include "issuing/status.h"
#include "platform/paths.h"
#include "shell/screens.h"
#include "till.h"
#include "widgets/application.h"
#include "widgets/theme.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <unistd.h>

namespace {

using namespace cash_tests;
using namespace data;
using testing::Not;

// Serves floats as well as withdrawals: both openers lead to the same window class, which shows a
// different amount field for each.
struct Withdrawal : Till {
    explicit Withdrawal(const shop::Options& options = {}) : Till(options) {}

    void openWithdrawal()
    {
        open(shell::AbreSangria);
        op.expectWindow<cash::Tfrm_SangriaSuprimento>();
    }
    void openFloat()
    {
        open(shell::AbreSuprimento);
        op.expectWindow<cash::Tfrm_SangriaSuprimento>();
    }
    // The motive is typed in lower case with a tag-like <n> inside. The stored value and the paper
    // must both show it in capitals, with the <n> kept as plain text.
    void fillWithdrawal(const QString& value, const QString& cash, const QString& card)
    {
        op.fill(u"curedt_Sangria"_s, value);
        op.fill(u"edt_Motivo"_s, u"deposito <n>banco"_s);
        op.fill(u"curedt_Dinheiro"_s, cash);
        op.fill(u"curedt_Cartao"_s, card);
    }

    /// Both modes print the same movement, each with its own footer.
    void recordsASplitWithdrawal(const QString& footer);
};

/// The disk fills up under the local file of movements once the printer has taken a complementary receipt, so that
/// the receipt's number cannot be written.
class FullDiskAfterAReceipt {
public:
    // The printer is held by reference and read at each intercepted write, so it must outlive this
    // object. The hook replaces a system call for the whole default VFS, which is why refuses()
    // has to pick out the one file that is meant to fail.
    explicit FullDiskAfterAReceipt(servers::Device& printer) : printer_(printer)
    {
        // Set before the hook goes in, because the hook reads it on its first call.
        active = this;
        EXPECT_EQ(system_->xSetSystemCall(system_, "pwrite64",
                                          reinterpret_cast<sqlite3_syscall_ptr>(
                                              +[](int file, const void* bytes, size_t size, off64_t at) -> ssize_t {
                                                  // Writes to other files, and those made before the
                                                  // receipt, go through to the real call.
                                                  if (!active->refuses(file))
                                                      return pwrite64(file, bytes, size, at);
                                                  // This is how a write reports a full disk: -1 as the
                                                  // result and the reason in errno, where SQLite looks
                                                  // for it.
                                                  errno = ENOSPC;
                                                  return -1;
                                              })),
                  SQLITE_OK);
    }
    ~FullDiskAfterAReceipt()
    {
        // A null pointer gives SQLite its own call back. This comes before active is cleared, or a
        // write in between would go through a null pointer.
        system_->xSetSystemCall(system_, "pwrite64", nullptr);
        active = nullptr;
    }

private:
    // Resolves the descriptor to its path through /proc, since the system call gets just a number.
    // The text matches the singular heading of a complementary receipt, not the plural "MEIOS DE
    // PAGAMENTO" of the main one. The movement itself, written before anything prints, is
    // therefore let through.
    bool refuses(int file)
    {
        return QFile::symLinkTarget(u"/proc/self/fd/%1"_s.arg(file)).contains(u"SangriaSuprimento"_s) &&
               printer_.received().contains("MEIO DE PAGAMENTO ****");
    }

    // SQLite takes a plain function pointer, so the lambda can capture nothing and finds its
    // object here. Only one such object may exist at a time.
    static inline FullDiskAfterAReceipt* active = nullptr;
    sqlite3_vfs* system_ = sqlite3_vfs_find(nullptr);
    servers::Device& printer_;
};

struct SatWithdrawal : Withdrawal {
    SatWithdrawal() : Withdrawal(shop::satMode) {}
};

// Records 100,00 as 60,00 in cash and 40,00 on card, then compares the row, the day's total and
// the paper. The session's SAT flag picks the snapshot names and the amount expected in the field
// at the end; the caller gives the footer, down to its spacing.
void Withdrawal::recordsASplitWithdrawal(const QString& footer)
{
    Withdrawal& t = *this;
    t.openWithdrawal();
    t.op.snapshot(t.g.sessao.SAT ? u"withdrawal_sat"_s : u"withdrawal"_s);
    widgets::applySkin(widgets::Skin::Dark);
    t.op.snapshot(t.g.sessao.SAT ? u"withdrawal_sat_dark"_s : u"withdrawal_dark"_s);
    widgets::applySkin(widgets::Skin::Light);
    t.fillWithdrawal(u"100,00"_s, u"60,00"_s, u"40,00"_s);
    t.op.press(Qt::Key_F12);
    t.op.expectMessage(u"Operação realizada com sucesso !"_s);

    const std::vector<SangriaSuprimento> stored = t.storedMovements();
    // Stops here when nothing was stored, because front() on an empty vector is undefined.
    ASSERT_EQ(stored.size(), 1U);
    const SangriaSuprimento& movement = stored.front();
    EXPECT_EQ(movement[SAN_TIPO], u"SAN"_s);
    EXPECT_EQ(movement[SAN_VALOR], 100_brl);
    EXPECT_EQ(movement[SAN_VLR_DINHEIRO], 60_brl);
    EXPECT_EQ(movement[SAN_VLR_CARTAO], 40_brl);
    EXPECT_EQ(movement[SAN_MOTIVO], u"DEPOSITO <N>BANCO"_s);
    EXPECT_EQ(movement[SAN_NOME_OPERADOR], demo::funcionario::operador.name);
    EXPECT_EQ(movement[SAN_NOME_GERENTE], demo::usuario::gerente.name);
    // The order matters below: index 0 is the main receipt, 1 the cash one and 2 the card one.
    const QString numbers[] = {movement[SAN_NUMERO_COO], movement[SAN_NUMERO_COO_DINHEIRO],
                               movement[SAN_NUMERO_COO_CARTAO]};
    for (const QString& number : numbers)
        EXPECT_EQ(number.size(), 6) << number.toStdString();
    // A mean that took no part in the split gets no receipt and so no number.
    EXPECT_TRUE(movement[SAN_NUMERO_COO_CHEQUE_VISTA].isEmpty());
    EXPECT_EQ(t.cashOfToday()[CVA_VLR_SANGRIA], 100_brl);

    const QString paper = t.takePrinted();
    // The singular heading is not contained in the plural one, so the two counts do not overlap:
    // two complementary receipts and one main receipt.
    EXPECT_EQ(paper.count(u"**** MEIO DE PAGAMENTO ****"_s), 2);
    EXPECT_EQ(paper.count(u"**** MEIOS DE PAGAMENTO ****"_s), 1);
    EXPECT_THAT(paper, Has(u"Motivo........: DEPOSITO <N>BANCO"_s));
    EXPECT_THAT(paper, Has(u"Cartão Prazo"_s));
    EXPECT_THAT(paper, Not(Has(u"Vale Frete"_s)));
    // 17 characters of label, 25 spaces and 6 of amount fill 48 columns.
    EXPECT_THAT(paper, Has(u"TOTAL DA SANGRIA:"_s + QString(25, u' ') + u"100,00"_s));
    // The complementary receipts come first, each under its own number; the main one ends the paper.
    const qsizetype main = paper.indexOf(u"MEIOS DE PAGAMENTO"_s);
    EXPECT_LT(paper.indexOf(footer + numbers[1]), main);
    EXPECT_LT(paper.indexOf(footer + numbers[2]), main);
    EXPECT_GT(paper.lastIndexOf(footer + numbers[0]), main);
    // The NFC-e screen is ready for the next movement; the SAT screen keeps what was typed.
    EXPECT_EQ(t.op.text(u"curedt_Sangria"_s), t.g.sessao.SAT ? u"100,00"_s : u"0,00"_s);
}

TEST_F(Withdrawal, SplitOverCashAndCardPrintsThreeReceiptsAndStoresTheirNumbers)
{
    recordsASplitWithdrawal(u"COO:   "_s);
}

TEST_F(SatWithdrawal, PrintsTheSameReceiptsWithItsOwnFooter)
{
    recordsASplitWithdrawal(u"COO: "_s);
    EXPECT_THAT(logText(), Has(u"055 - Realizou a Sangria de R$ 100,00"_s));
}

TEST_F(Withdrawal, TheAmountIsTypedIntoTheFieldThatTheScreenFocusesAsItComesUp)
{
    const std::pair<void (Withdrawal::*)(), QString> screens[] = {{&Withdrawal::openWithdrawal, u"curedt_Sangria"_s},
                                                                  {&Withdrawal::openFloat, u"curedt_Suprimento"_s}};
    for (const auto& [openScreen, field] : screens) {
        (this->*openScreen)();
        EXPECT_EQ(op.focused(), field);
        // type() names no field, unlike fill(), so the text lands wherever the focus is. A screen
        // that came up with the focus elsewhere would leave the amount field without it.
        op.type(u"50,00"_s);
        EXPECT_EQ(op.text(field), u"50,00"_s);
        // Leaves without recording, so that the next screen can be opened.
        op.press(Qt::Key_F8);
        op.waitUntil([&] { return op.isFinished(); });
    }
}

TEST_F(Withdrawal, OnAnA4PrinterNothingPrintsAndEachMeanTakesTheMovementsNumber)
{
    g.config.UsarFortes = true;
    openWithdrawal();
    fillWithdrawal(u"100,00"_s, u"60,00"_s, u"40,00"_s);
    op.press(Qt::Key_F12);
    op.expectMessage(u"Operação realizada com sucesso !"_s);
    EXPECT_EQ(takePrinted(), QString());
    const std::vector<SangriaSuprimento> stored = storedMovements();
    ASSERT_EQ(stored.size(), 1U);
    // No complementary receipt is printed here that could supply a number of its own, so cash and
    // card both carry the number of the movement.
    EXPECT_EQ(stored.front()[SAN_NUMERO_COO_DINHEIRO], stored.front()[SAN_NUMERO_COO]);
    EXPECT_EQ(stored.front()[SAN_NUMERO_COO_CARTAO], stored.front()[SAN_NUMERO_COO]);
}

TEST_F(Withdrawal, AFailureAfterTheRecordIsNeverReportedAsSuccess)
{
    openWithdrawal();
    fillWithdrawal(u"100,00"_s, u"60,00"_s, u"40,00"_s);
    {
        // The fault lasts for this block alone. The upload at the end of the test needs local
        // writes to work again.
        const FullDiskAfterAReceipt disk(printer);
        op.press(Qt::Key_F12);
        op.expectMessage(u"Erro : "_s);
        // The error is followed by a second message saying that the withdrawal was registered,
        // under its number. The operator thus knows not to enter it again.
        op.expectMessage(u"A Sangria foi registrada (COO "_s);
    }
    EXPECT_THAT(logText(), Has(u"001 - ERRO:  Erro ao imprimir Comprovante de Sangria. "_s));
    const std::vector<SangriaSuprimento> stored = storedMovements();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front()[SAN_VALOR], 100_brl);
    // The cash receipt did print, but its number could not be written. The row stays valid with
    // that field empty.
    EXPECT_TRUE(stored.front()[SAN_NUMERO_COO_DINHEIRO].isEmpty());
    EXPECT_EQ(cashOfToday()[CVA_VLR_SANGRIA], 100_brl);
    // The first receipt printed, the second was skipped, and the main receipt still ends the paper.
    const QString paper = takePrinted();
    EXPECT_EQ(paper.count(u"**** MEIO DE PAGAMENTO ****"_s), 1);
    EXPECT_EQ(paper.count(u"**** MEIOS DE PAGAMENTO ****"_s), 1);
    // Recorded all the same: the screen is ready for the next movement, not for the same one again.
    EXPECT_EQ(op.text(u"curedt_Sangria"_s), u"0,00"_s);

    // With room again, the next upload takes nothing twice.
    g.DMXML.Atualiza_Retaguarda();
    // Still one row and 100,00: the upload after the failure neither adds the movement again nor
    // books it a second time.
    EXPECT_EQ(storedMovements().size(), 1U);
    EXPECT_EQ(cashOfToday()[CVA_VLR_SANGRIA], 100_brl);
}

TEST_F(Withdrawal, IsRefusedUnlessItsMeansAddUpToIt)
{
    openWithdrawal();
    // 60,00 + 39,99 makes 99,99, one cent short, and is refused with both sums in the message. An
    // amount without means has its own message. With everything at zero the amount is what gets
    // reported, so that check comes before the one on the means.
    const std::pair<QStringList, QString> cases[] = {
        {{u"100,00"_s, u"60,00"_s, u"39,99"_s},
         u"A Soma dos Meios de Pagamento ( 99,99 ) deve ser igual ao Vlr da Sangria ( 100,00 )"_s},
        {{u"100,00"_s, u"0"_s, u"0"_s}, u"Os Meios de Pagamento ( A Vista ou A Prazo ) devem ser informados."_s},
        {{u"0"_s, u"0"_s, u"0"_s}, u"Informe um valor válido !"_s},
    };
    for (const auto& [values, message] : cases) {
        fillWithdrawal(values[0], values[1], values[2]);
        op.press(Qt::Key_F12);
        op.expectMessage(message);
    }
    // A negative amount is not kept: the field turns to 0,00 when Tab leaves it.
    op.fill(u"curedt_Sangria"_s, u"-5"_s);
    op.press(Qt::Key_Tab);
    EXPECT_EQ(op.text(u"curedt_Sangria"_s), u"0,00"_s);
    EXPECT_TRUE(storedMovements().empty());
    // The local table is checked too, since a row left there would be sent by a later upload.
    EXPECT_TRUE(g.DMXML.CDS_SANGRIASUPRIMENTO.select().empty());
    EXPECT_TRUE(cashOfToday()[CVA_VLR_SANGRIA].isZero());
    EXPECT_EQ(takePrinted(), QString());
}

TEST_F(Withdrawal, AFloatAboveFiveHundredAsksTheManagerAndNoMotive)
{
    openFloat();
    op.snapshot(u"float"_s);
    widgets::applySkin(widgets::Skin::Dark);
    op.snapshot(u"float_dark"_s);
    widgets::applySkin(widgets::Skin::Light);
    // Exactly 500,00 is still within the limit: no password is asked, but a motive is required.
    op.fill(u"curedt_Suprimento"_s, u"500,00"_s);
    op.press(Qt::Key_F12);
    op.expectMessage(u"O Motivo deve ser informado."_s);
    EXPECT_EQ(op.focused(), u"edt_Motivo"_s);

    // One cent more crosses the limit. The motive is still empty, and the manager's password takes
    // its place.
    op.fill(u"curedt_Suprimento"_s, u"500,01"_s);
    op.press(Qt::Key_F12);
    op.expectWindow(u"Confirmação de Senha"_s);
    op.enter(demo::usuario::gerente.password);
    op.expectMessage(u"Operação realizada com sucesso !"_s);
    const std::vector<SangriaSuprimento> stored = storedMovements();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front()[SAN_TIPO], u"SUP"_s);
    EXPECT_EQ(stored.front()[SAN_VALOR], 500.01_brl);
    EXPECT_EQ(cashOfToday()[CVA_VLR_SUPRIMENTO], 500.01_brl);
    const QString paper = takePrinted();
    EXPECT_THAT(paper, Has(u"**** SUPRIMENTO ****"_s));
    EXPECT_THAT(paper, Has(u"Meio de Pagto.: DINHEIRO"_s));

    // The screen stayed open after the first float, so this second one starts on it directly.
    // Leaving the password window counts as a wrong password, and the refusal then closes the
    // whole screen.
    op.fill(u"curedt_Suprimento"_s, u"600,00"_s);
    op.press(Qt::Key_F12);
    op.expectWindow(u"Confirmação de Senha"_s);
    op.press(Qt::Key_F8);
    op.expectMessage(u"Senha inválida."_s);
    op.expectMessage(u"A senha do gerente é necessária para registrar suprimentos com valor superior a R$ 500,00"_s);
    op.waitUntil([&] { return op.isFinished(); });
    // Still the 500,01 alone; the refused 600,00 left no row.
    EXPECT_EQ(storedMovements().size(), 1U);
}

TEST_F(Withdrawal, IsRecordedWhenTheStationChecksRequiredValues)
{
    // Set before either screen opens. The float leaves its motive empty and the withdrawal leaves
    // the card at zero, and neither may be stopped by the check of required values.
    g.config.MostrarMensagemValorRequerido = true;
    // A float above the limit, which needs no motive, and then a withdrawal.
    openFloat();
    op.fill(u"curedt_Suprimento"_s, u"600,00"_s);
    op.press(Qt::Key_F12);
    op.expectWindow(u"Confirmação de Senha"_s);
    op.enter(demo::usuario::gerente.password);
    op.expectMessage(u"Operação realizada com sucesso !"_s);
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
    openWithdrawal();
    fillWithdrawal(u"10,00"_s, u"10,00"_s, u"0"_s);
    op.press(Qt::Key_F12);
    op.expectMessage(u"Operação realizada com sucesso !"_s);
    EXPECT_EQ(storedMovements().size(), 2U);
    // The float adds and the withdrawal subtracts: 600 - 10 = 590.
    EXPECT_EQ(cashOfToday()[CVA_VLR_MAXIMO], 590_brl);
}

TEST_F(Withdrawal, OkHeldDownRecordsOneMovement)
{
    openWithdrawal();
    fillWithdrawal(u"10,00"_s, u"10,00"_s, u"0"_s);
    // Keeps F12 down so that the key can repeat while the first press is being handled. The
    // repeats must not confirm the same 10,00 again.
    op.hold(Qt::Key_F12);
    op.release(Qt::Key_F12);
    op.expectMessage(u"Operação realizada com sucesso !"_s);
    EXPECT_EQ(storedMovements().size(), 1U);
    EXPECT_EQ(cashOfToday()[CVA_VLR_SANGRIA], 10_brl);
}

TEST_F(Withdrawal, TheUploadKeepsAndReportsARowWhoseKeyTheTableHoldsWithOtherValues)
{
    // No screen is open in this test, so the message is expected on prompts itself and not through
    // op.
    prompts.forwardTo(nullptr);
    SangriaSuprimento movement;
    movement.set(SAN_TIPO, u"SUP"_s).set(SAN_VALOR, 10_brl).set(SAN_MOTIVO, u"TROCO"_s);
    const SangriaSuprimento stored = g.DMXML.recordMovement(movement, [] { return qint64(5); });
    // Puts the row with 10,00 in the table first, which gives the next one something to collide
    // with.
    ASSERT_EQ(g.DMXML.Atualiza_Retaguarda(), Delivery::Stored);
    // As an older version would have left it: the same number under another value.
    SangriaSuprimento other = stored;
    // A copy keeps the number of the stored row, so the key is the same while the value is 20,00
    // instead of 10,00.
    other.set(SAN_VALOR, 20_brl).set(SAN_EXPORTOU, u"S"_s);
    g.DMXML.CDS_SANGRIASUPRIMENTO.insert(other);
    // Announced before the upload, because the call below runs on this thread and raises the
    // message before it returns.
    prompts.expectMessage(u"Já existe outro registro com a chave"_s);
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), Delivery::Failed);
    // The refused row stays in the local table, so its value is not lost.
    EXPECT_EQ(g.DMXML.CDS_SANGRIASUPRIMENTO.select().size(), 1U);
    EXPECT_THAT(logText(), Has(u"014 - ERRO ao enviar XML para BD: Erro ao enviar Sangria/Suprimento"_s));
    ASSERT_EQ(storedMovements().size(), 1U);
    // The table keeps the 10,00 it had: a row with the same key does not overwrite it.
    EXPECT_EQ(storedMovements().front()[SAN_VALOR], 10_brl);
}

struct Stockist : Till {
    Stockist() : Till({.user = demo::usuario::estoquista}) {}
};

TEST_F(Stockist, IsRefusedEveryCashScreen)
{
    // The openers share one signature, so one loop covers them all. Each has to end at the
    // refusal, with no window expected.
    for (void (*opener)(station::TG&) :
         {shell::AbreSangria, shell::AbreSuprimento, shell::AbreConsultaSangriaSuprimento, shell::AbreResumoCaixa}) {
        op.start([this, opener] { widgets::guard([&] { opener(g); }); });
        op.expectMessage(u"Usuário não autorizado a realizar este procedimento."_s);
    }
}

TEST_F(Withdrawal, TwoMovementsThatDrawOneNumberBothReachTheTable)
{
    SangriaSuprimento movement;
    movement.set(SAN_TIPO, u"SUP"_s).set(SAN_VALOR, 10_brl).set(SAN_MOTIVO, u"TROCO"_s);
    // Both movements draw 4242. The first takes it and the second moves on to the next free
    // number, 4243.
    const auto sameDraw = [] { return qint64(4242); };
    const SangriaSuprimento first = g.DMXML.recordMovement(movement, sameDraw);
    const SangriaSuprimento second = g.DMXML.recordMovement(movement, sameDraw);
    EXPECT_EQ(first[SAN_NUMERO_COO], u"004242"_s);
    EXPECT_EQ(second[SAN_NUMERO_COO], u"004243"_s);
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), Delivery::Stored);
    // Uploaded, the number is still known to be taken.
    EXPECT_EQ(g.DMXML.recordMovement(movement, sameDraw)[SAN_NUMERO_COO], u"004244"_s);
    // The third draw of 4242 became 4244 although the local rows had already been uploaded. Three
    // movements of 10,00 then make the 30,00 checked below.
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_EQ(storedMovements().size(), 3U);
    EXPECT_EQ(cashOfToday()[CVA_VLR_SUPRIMENTO], 30_brl);
}

TEST_F(SatWithdrawal, TheArchiveCopyIsNamedByADeviceSerialOnlyWhenItIsAPlainName)
{
    const QString day = clock.now().format(u"ddmmyyyy");
    const QString archive = archiveFolder(Archive::InProgress, clock.now());
    // Without this folder no copy could be written at all, and the check that the second one is
    // absent would prove nothing.
    ASSERT_TRUE(QFileInfo(archive).isDir());
    // Each serial is paired with the path at which a copy is looked for. The digits give a file
    // inside the archive folder; the serial with path steps in it is looked for under the station
    // root.
    const std::pair<QString, QString> serials[] = {
        {u"900000002"_s, archive + u"/900000002_"_s + day + u"_SangriaSuprimento.cds"_s},
        {u"../../../../fora"_s, platform::stationRoot() + u"/fora_"_s + day + u"_SangriaSuprimento.cds"_s},
    };
    for (const auto& [serial, copy] : serials) {
        device.change([&](sat_device::Switches& switches) { switches.serial = serial; });
        // Reads the changed serial from the device into the session; the assertion after it makes
        // sure that the movement is recorded under that serial.
        ASSERT_TRUE(issuing::StatusSAT(g));
        ASSERT_EQ(g.sessao.Identificador, serial);
        SangriaSuprimento movement;
        movement.set(SAN_TIPO, u"SUP"_s).set(SAN_VALOR, 10_brl).set(SAN_MOTIVO, u"TROCO"_s);
        g.DMXML.recordMovement(movement, [] { return qint64(5); });
        // The first character tells the two cases apart: a digit means that the copy must exist, a
        // dot that it must not.
        EXPECT_EQ(QFile::exists(copy), serial.front().isDigit()) << copy;
    }
    // Each movement is recorded and uploaded all the same.
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), Delivery::Stored);
    // Both movements draw the number 5 and both arrive, including the one whose archive copy was
    // left out.
    EXPECT_EQ(storedMovements().size(), 2U);
    // Looks at each file name in the station root, in case a copy was written there under a
    // slightly different name.
    EXPECT_THAT(QDir(platform::stationRoot()).entryList(QDir::Files), Not(testing::Contains(Has(u"fora"_s))));
}

} // namespace
