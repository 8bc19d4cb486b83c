/*
 * Feeds a ReaderWatch tick numbers by hand, while the reader's port is a symbolic link that the
 * test makes and removes. A text reports a new loss, an empty text the recovery, and nullopt that
 * nothing new is to be told.
 */
#include "sale/devices/barcode_reader.h"
#include "servers/devices.h"
#include "station/settings.h"
#include "support/support.h"

#include <QFile>

namespace sale {
namespace {

TEST(ReaderWatch, TellsOfEachLossOnceAndTriesAgainAtEveryEighthTick)
{
    const support::TemporaryRoot root;
    station::ConfiguracaoPDV config;
    config.LeitorPorta = root.path(u"leitor"_s);
    BarcodeReader reader(config, [] {});
    ReaderWatch watch;
    EXPECT_THAT(watch.report(reader), testing::Optional(Has(u"Erro ao Inicializar Portal Serial"_s)));
    EXPECT_EQ(watch.watch(reader, 8), std::nullopt);

    const servers::Device device(servers::Device::Link::PseudoTerminal);
    ASSERT_TRUE(QFile::link(device.portName(), config.LeitorPorta));
    // The link exists by now, but 9, 10 and 15 are not multiples of eight, so the port is not
    // tried. Tick 16 is the next try and finds it.
    for (const qint64 tick : {9, 10, 15})
        EXPECT_EQ(watch.watch(reader, tick), std::nullopt) << tick;
    EXPECT_EQ(watch.watch(reader, 16), QString());
    EXPECT_EQ(watch.watch(reader, 24), std::nullopt);

    QFile::remove(config.LeitorPorta);
    reader.reconnect({});
    EXPECT_THAT(watch.watch(reader, 25), testing::Optional(Has(u"não existe"_s)));
    EXPECT_EQ(watch.watch(reader, 26), std::nullopt);
}

} // namespace
} // namespace sale
