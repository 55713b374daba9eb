// quenth-cli read and store, run as the user runs them.
#include "simulator/InstrumentChoice.h"
#include "simulator/SimulatedInstrument.h"
#include "HandStore.h"

#include <QFileInfo>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quenth {
namespace {

using ::testing::HasSubstr;

// The exit code starts at -1, which is none of the codes the tests expect.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the quenth-cli that lies beside the test program, so it must have been built first. It
// waits up to 60 seconds, then takes both outputs as UTF-8, which the Chinese messages need.
CliRun Cli(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/quenth-cli", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Trimming first keeps the closing line break from giving an empty last line. Empty output gives
// an empty string, as split still returns one part.
QString LastLine(const QString& text) { return text.trimmed().split('\n').last(); }

TEST(InstrumentChoice, ParsesTheSimulatorOption) {
    EXPECT_FALSE(ParseInstrumentChoice({"quenth"}).simulator);
    const InstrumentChoice demo = ParseInstrumentChoice({"quenth", "--simulator"});
    EXPECT_TRUE(demo.simulator);
    EXPECT_TRUE(demo.storePath.isEmpty());
    const InstrumentChoice file = ParseInstrumentChoice({"quenth", "--simulator=/x/y.store"});
    EXPECT_TRUE(file.simulator);
    EXPECT_EQ(file.storePath, "/x/y.store");
}

TEST(CliRead, WithoutInstrumentExitsOne) {
    QTemporaryDir dir;
    const CliRun r = Cli({"read", "--workdir", dir.path()});
    // Expects that no instrument is attached to the machine. Exit code 1 means that the read
    // failed; the working folders checked below are made all the same.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.out.toStdString(), HasSubstr("Can't Open HID Device\n"));
    EXPECT_THAT(r.err.toStdString(), HasSubstr("无法连接设备！请先在设备端进入数据导出模式"));
    EXPECT_TRUE(QDir(dir.path() + "/tmp").exists());
    EXPECT_TRUE(QDir(dir.path() + "/nmea").exists());
}

TEST(CliRead, ReadsAStoreFileThroughTheSimulator) {
    QTemporaryDir dir;
    test::HandStore store;
    store.Area(0, 600, 601, 3);
    const QString path = dir.path() + "/s.store";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Keeps blocks 0 to 0x2560, which is 9569 blocks of 256 bytes or 2449664 bytes.
    f.write(store.bytes.left(0x2561 * 256));  // shorter than the store: zeros beyond
    f.close();
    const CliRun r = Cli({"read", "--workdir", dir.path() + "/w", "--simulator=" + path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 9536 is block 0x2540, and four blocks from there end at 9539.
    EXPECT_THAT(r.out.toStdString(), HasSubstr(">>> Read pages: 9536 - 9539\n"));
    EXPECT_THAT(r.err.toStdString(), HasSubstr("progress 23136/23136"));
}

TEST(CliRead, FailedReadOutAndBadArgumentsExitCodes) {
    QTemporaryDir dir;
    test::HandStore store;
    // Overwriting the first byte of the point directory is enough to make the check of the data
    // fail.
    store.Put8(test::HandStore::kPointDir, 0);
    const QString path = dir.path() + "/bad.store";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(store.bytes);
    f.close();
    const CliRun bad = Cli({"read", "--workdir", dir.path(), "--simulator=" + path});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_THAT(bad.err.toStdString(), HasSubstr("数据校验失败！！！"));
    EXPECT_EQ(Cli({"read"}).exitCode, 2);
    // A store file that is not there counts as a bad argument, code 2, and not as a failed read.
    EXPECT_EQ(Cli({"read", "--workdir", dir.path(), "--simulator=" + dir.path() + "/missing"}).exitCode, 2);
    EXPECT_EQ(Cli({"store"}).exitCode, 2);
}

TEST(CliStore, DemoStoreReadsBackThroughTheSimulator) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/demo.store";
    ASSERT_EQ(Cli({"store", "--demo", path}).exitCode, 0);
    EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(kSimulatedStoreSize));
    const CliRun r = Cli({"read", "--workdir", dir.path() + "/w", "--simulator=" + path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const CliRun demo = Cli({"read", "--workdir", dir.path() + "/w2", "--simulator"});
    EXPECT_EQ(demo.exitCode, 0);
    // The file written by store and the simulator's built-in store must give the same closing
    // line. Each run has its own working folder, so neither finds files of the other.
    EXPECT_EQ(LastLine(demo.out), LastLine(r.out));
}

}  // namespace
}  // namespace quenth
