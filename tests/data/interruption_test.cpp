#include "checkout.h"
#include "platform/beside.h"

#include <QDir>

#include <sqlite3.h>
#include <unistd.h>

using namespace data;
using testing::IsEmpty;

namespace {

enum class Mishap {
    FullDisk, ///< Writes fail for a while, and the program goes on.
    Death,    ///< Nothing more reaches the local files, not even a rollback, and no database transaction begins.
};

/// Stands between SQLite and the system, and lets a given count of writes through.
class FailingDisk {
public:
    FailingDisk(Mishap mishap, int writes, std::function<void()> onFailure)
        : mishap_(mishap), writesLeft_(writes), onFailure_(std::move(onFailure))
    {
        active = this;
        replace(
            "pwrite64", +[](int file, const void* bytes, size_t size, off64_t at) {
                return active->refuses(true) ? -1 : pwrite64(file, bytes, size, at);
            });
        replace(
            "ftruncate", +[](int file, off_t size) { return active->refuses(false) ? -1 : ftruncate(file, size); });
        replace(
            "unlink", +[](const char* path) { return active->refuses(false) ? -1 : unlink(path); });
    }
    ~FailingDisk() { system_->xSetSystemCall(system_, nullptr, nullptr); }

private:
    void replace(const char* name, auto function)
    {
        EXPECT_EQ(system_->xSetSystemCall(system_, name, reinterpret_cast<sqlite3_syscall_ptr>(function)), SQLITE_OK);
    }
    bool refuses(bool needsSpace)
    {
        if ((!needsSpace && mishap_ == Mishap::FullDisk) || writesLeft_-- > 0)
            return false;
        onFailure_();
        errno = ENOSPC;
        return true;
    }

    static inline FailingDisk* active = nullptr;
    sqlite3_vfs* system_ = sqlite3_vfs_find(nullptr);
    Mishap mishap_;
    int writesLeft_;
    std::function<void()> onFailure_;
};

class Interruption : public Checkout, public testing::WithParamInterface<Mishap> {
protected:
    // The failing disk counts the writes, and fails the sale, on this thread: the copies are committed in turn.
    Interruption() { platform::runBesideInTurn(); }

    /// The saves of a sale that is re-issued. Each is one commit.
    const std::vector<std::function<void()>> steps = {
        [this] { openSale(); },
        [this] { sell(rice, 2_brl); },
        [this] {
            current().edit([](RegistroVenda& sale) {
                sale.header.set(VEN_CODIGO_CLIENTE, u"000007"_s).set(VEN_VLR_PROMISSORIA, 15_brl);
                sale.instalments = {ParcelaVenda().set(PAR_TIPO, u"07"_s).set(PAR_VLR_PARCELA, 15_brl)};
            });
        },
        [this] {
            const QString number = current().nextNumber();
            current().reissue(Venda(current().header()).set(VEN_VENDA_ENCERRADA, u"S"_s).set(VEN_NR_CCF, number),
                              Venda(current().header()).set(VEN_NUMERO, number).set(VEN_TPEMIS, 9));
        },
        [this] { closeSale(5_brl); },
    };

    /// False when the disk outlasted the sale.
    bool sellThrough(int writes)
    {
        const QString database = station.database;
        size_t done = 0;
        bool hasFailed = false;
        try {
            const FailingDisk disk(GetParam(), writes, [&] {
                hasFailed = true;
                if (GetParam() == Mishap::Death)
                    station.database.clear();
            });
            for (; done < steps.size() && !hasFailed; ++done)
                steps[done]();
            if (!hasFailed)
                local->Atualiza_Retaguarda();
        } catch (const platform::Error& error) {
            EXPECT_TRUE(hasFailed) << error.message();
        }

        station.database = database;
        if (GetParam() == Mishap::Death) {
            restart();
            EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
            EXPECT_TRUE(current().XML_Venda_Ler());
            // A save that returned must be there; the one that was cut short may be.
            EXPECT_THAT(savesFound(done), testing::AnyOf(done, done + 1));
            done = savesFound(done);
        }
        for (; done < steps.size(); ++done)
            steps[done]();
        EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
        return hasFailed;
    }

    size_t savesFound(size_t done)
    {
        const RegistroVenda& sale = current().sale();
        if (!current().isOpen())
            return done == 0 ? 0 : steps.size();
        return 1 + sale.items.size() + sale.instalments.size() + (sale.header[VEN_TPEMIS] == 9);
    }
};

TEST_P(Interruption, AtAnyWriteLosesNothingAndBooksNothingTwice)
{
    // A sale makes some 800 writes, a few dozen to each commit; a stride of 1 tries them all, in minutes.
    constexpr int stride = 29;
    int sales = 0;
    local->moveCash();
    current().XML_Venda_Ler();
    for (bool wasInterrupted = true; wasInterrupted && !HasFailure();) {
        SCOPED_TRACE("after " + std::to_string(sales * stride) + " writes");
        wasInterrupted = sellThrough(sales++ * stride);

        EXPECT_THAT(current().localHeaders(), IsEmpty());
        EXPECT_EQ(dm->read().count(VEN_LIBERADA == u"S"_s), 2 * sales);
        EXPECT_EQ(dm->read().count<ItemVenda>(), 2 * sales);
        EXPECT_EQ(dm->read().count<ParcelaVenda>(), 2 * sales);
        EXPECT_EQ(current().nextNumber().toInt(), 2 * sales + 1);
        EXPECT_EQ(dm->read().sum(CLR_VLR_SALDO), 15_brl * sales);
        EXPECT_EQ(local->moveCash(), 5_brl * sales);
        local->VerificaConexao();
        EXPECT_EQ(local->product(rice).value()[ITR_SALDO], 100_brl - 2_brl * sales);
    }
    EXPECT_GT(sales, 10);
    EXPECT_THAT(QDir(localPath({})).entryList({u"*danificado*"_s}), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, Interruption, testing::Values(Mishap::FullDisk, Mishap::Death),
                         [](const auto& test) { return test.param == Mishap::Death ? "Death" : "FullDisk"; });

} // namespace
