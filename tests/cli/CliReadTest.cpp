// quenth-cli read and store, run as the user runs them.
#include "cli/GisModule.h"
#include "cli/ReadCommands.h"
#include "simulator/InstrumentChoice.h"
#include "simulator/RecordStoreBuilder.h"
#include "simulator/SimulatedInstrument.h"
#include "support/HandStore.h"

#include <QFileInfo>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quenth {
namespace {

using ::testing::HasSubstr;

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Takes the program's name, so the same helper starts quenth-cli and the windowed quenth, both
// expected beside the test executable.
CliRun RunProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/" + program, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

CliRun Cli(const QStringList& args) { return RunProgram("quenth-cli", args); }

// Trims first, because a final newline would make the last piece empty: "x\n2 1 3\n" gives "2 1
// 3". Empty text gives an empty string.
QString LastLine(const QString& text) { return text.trimmed().split('\n').last(); }

// The list starts with the program's name, as argv does. The bare option selects the simulator
// with an empty storePath; a path is taken from the form with "=".
TEST(InstrumentChoice, ParsesTheSimulatorOption) {
    EXPECT_FALSE(ParseInstrumentChoice({"quenth"}).simulator);
    const InstrumentChoice demo = ParseInstrumentChoice({"quenth", "--simulator"});
    EXPECT_TRUE(demo.simulator);
    EXPECT_TRUE(demo.storePath.isEmpty());
    const InstrumentChoice file = ParseInstrumentChoice({"quenth", "--simulator=/x/y.store"});
    EXPECT_TRUE(file.simulator);
    EXPECT_EQ(file.storePath, "/x/y.store");
}

// Holds on a machine with no instrument attached. The tmp and nmea folders are there even though
// the read-out failed, so their presence does not mean that records were read.
TEST(CliRead, WithoutInstrumentExitsOne) {
    QTemporaryDir dir;
    const CliRun r = Cli({"read", "--workdir", dir.path()});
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
    // Keeps the first 0x2561 = 9569 blocks of 256 bytes, 2449664 bytes in all.
    f.write(store.bytes.left(0x2561 * 256));  // shorter than the store: zeros beyond
    // Closing flushes QFile's buffer; the child process opens the file by path and could otherwise
    // find it incomplete.
    f.close();
    const CliRun r = Cli({"read", "--workdir", dir.path() + "/w", "--simulator=" + path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr(">>> Read pages: 9536 - 9539\n"));
    // Progress goes to standard error and the page lines to standard output, so a script can read
    // the latter undisturbed.
    EXPECT_THAT(r.err.toStdString(), HasSubstr("progress 23136/23136"));
}

TEST(CliRead, FailedReadOutAndBadArgumentsExitCodes) {
    QTemporaryDir dir;
    test::HandStore store;
    // This single byte set to 0 is enough for the read-out to fail its data check.
    store.Put8(test::HandStore::kPointDir, 0);
    const QString path = dir.path() + "/bad.store";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(store.bytes);
    f.close();
    const CliRun bad = Cli({"read", "--workdir", dir.path(), "--simulator=" + path});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_THAT(bad.err.toStdString(), HasSubstr("数据校验失败！！！"));
    // Status 2 stands for a command line that cannot be carried out: no work folder, a store file
    // that does not exist, or no option for store. The damaged store above was opened and read,
    // hence 1.
    EXPECT_EQ(Cli({"read"}).exitCode, 2);
    EXPECT_EQ(Cli({"read", "--workdir", dir.path(), "--simulator=" + dir.path() + "/missing"}).exitCode, 2);
    EXPECT_EQ(Cli({"store"}).exitCode, 2);
}

// A read-out whose archive cannot be written is kept as it is, and the
// command fails saying so: a script must not take the records as archived.
TEST(CliRead, AReadOutThatCannotBeArchivedKeepsItsFilesAndFails) {
    QTemporaryDir dir;
    // A plain file standing where the archive's folder should be makes the path impossible to
    // create. Unlike a folder without write permission, this also holds when the tests run as
    // root.
    QFile blocker(dir.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString work = dir.path() + "/w";
    const CliRun r = Cli({"read", "--workdir", work, "--simulator", "--archive", blocker.fileName() + "/a.gpkg"});
    EXPECT_EQ(r.exitCode, 1);
    // The closing line of three counts is still printed, as after a successful read-out, so the
    // exit status and the error text are what tell the two apart.
    EXPECT_THAT(r.out.toStdString(), testing::ContainsRegex("\n[0-9]+ [0-9]+ [0-9]+\n$"));
    EXPECT_THAT(r.err.toStdString(), HasSubstr("数据已读取，但未能存入档案。"));
    EXPECT_GT(QFileInfo(work + "/tmp/A1.tmp").size(), 0);
    // The same work folder again, without the archive: success here shows that the archive caused
    // the failure and that existing files do not stop a new read-out.
    EXPECT_EQ(Cli({"read", "--workdir", work, "--simulator", "--no-archive"}).exitCode, 0);
}

// A stray or unknown argument is refused before anything is done: one line
// naming it, the usage, status 2, no folder or file made.
TEST(CliArguments, EveryCommandRefusesWhatItDoesNotKnow) {
    QTemporaryDir dir;
    const QString work = dir.path() + "/w";
    const QString out = dir.path() + "/out";
    // Each row gives a command line and the text its first error line must hold. "STORE" is stray
    // because --simulator takes its value after "=", not as the next word; a repeated option and
    // one lacking its value are named themselves.
    const struct {
        QStringList args;
        const char* named;
    } rows[] = {
        {{"read", "--workdir", work, "--simulator", "STORE"}, "“STORE”"},
        {{"read", "--workdir", work, "--simulatr"}, "“--simulatr”"},
        {{"read", "--workdir", work, "--workdir", work}, "“--workdir”"},
        {{"read", "--workdir"}, "“--workdir”"},
        {{"store", "--demo", out, "extra"}, "“extra”"},
        {{"store", "--demo", out, "-x"}, "“-x”"},
        {{"decode", out, "--workdir", work, "--fast"}, "“--fast”"},
        {{"decode", out, out, "--workdir", work}, "多余的参数"},
        {{"export", out, "--txt", out, "more"}, "“more”"},
        {{"export", out, "--txt", "--dxf", out}, "需要一个记录文件"},
        {{"export", out, "--bmp", out}, "“--bmp”"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.exitCode, 2);
        const QStringList lines = run.err.trimmed().split('\n');
        // Must stop the test on a mismatch, since lines[1] is read below.
        ASSERT_EQ(lines.size(), 2) << run.err.toStdString();
        EXPECT_THAT(lines[0].toStdString(), HasSubstr(r.named));
        EXPECT_TRUE(lines[1].startsWith("用法：quenth-cli " + r.args[0])) << lines[1].toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // The rows share both paths, so something made by one row would fail the rows after it
        // too.
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // The program itself: an unknown option is refused the same way.
    const CliRun gui = RunProgram("quenth", {"--simulatr"});
    EXPECT_EQ(gui.exitCode, 2);
    EXPECT_THAT(gui.err.toStdString(), HasSubstr("quenth: unknown option '--simulatr'\nusage: quenth"));
    // As with the STORE row above, a store path given as a separate word is refused by the
    // windowed program.
    EXPECT_EQ(RunProgram("quenth", {"--simulator", "demo.store"}).exitCode, 2);
}

// An instrument that is found but whose node refuses the open (no udev rule)
// is no instrument: the read-out says so, and one line tells which node and
// how to give the permission.
TEST(CliRead, AnInstrumentThatCannotBeOpenedIsReportedWithItsNode) {
    QTemporaryDir dir;
    SimulatorOptions options;
    options.faults.refuseOpen = EACCES;
    // Runs in this process instead of through Cli, because the simulated fault is an object in
    // memory that a child process would not see. The shared pointer lets the test look at the
    // instrument after the command is done.
    auto sim = std::make_shared<SimulatedInstrument>(QByteArray(), options);
    // Has to stand before RunRead, so that the command finds the simulated instrument in place of
    // a real one.
    ScopedSimulatedInstrument scope(sim);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = cli::RunRead({"--workdir", dir.path()}, cli::ArchiveReadOutRecords);
    // Both captures end before the first expectation; a failure message printed earlier would land
    // in the captured text instead of the test log.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Can't Open HID Device\n");  // the test command; nothing claims success
    EXPECT_THAT(err, HasSubstr("/dev/hidraw-simulated"));
    EXPECT_THAT(err, HasSubstr("没有读写权限"));
    EXPECT_THAT(err, HasSubstr("packaging/70-quenth-instrument.rules"));
    EXPECT_THAT(err, HasSubstr("无法连接设备！请先在设备端进入数据导出模式"));
    // The refusal comes at the open, so not one frame reached the instrument.
    EXPECT_EQ(sim->Frames().size(), 0u);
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
    // The store file and the built-in simulator must end in the same counts, which ties the file
    // written by --demo to what a bare --simulator serves.
    EXPECT_EQ(LastLine(demo.out), LastLine(r.out));
}

// The file is closed when f goes out of scope, so the bytes are on disk for the child process once
// this returns. A failed ASSERT leaves just this helper, not the calling test.
void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Every file under dir, by relative path, with its bytes.
QMap<QString, QByteArray> Files(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // Relative paths as keys make the maps of two different folders comparable.
        files.insert(QDir(dir).relativeFilePath(path), f.readAll());
    }
    return files;
}

// Builds one set of records, then takes it through both routes: read gets the store through the
// simulator, decode gets the image from a file. The two work folders must end up with the same
// file names and the same bytes.
TEST(CliRead, ReadingABuiltStoreWritesWhatDecodingItsImageWrites) {
    sim::RecordStoreBuilder b;
    sim::MeasureSpec area;
    area.header.time = {21, 3, 3, 9, 5, 7};
    area.header.mode = 6;
    area.header.startLat = 22'540'691;
    area.header.startLon = 113'980'986;
    area.header.area = 1234;
    area.header.unitCode = 1;
    // The first value cycles through -3 to 3 while the second stays 5: i = 0 gives -3, i = 6 gives
    // 3, i = 7 gives -3 again.
    for (int i = 0; i < 130; ++i) area.deltas.push_back(sim::Delta(i % 7 - 3, 5));
    b.AddArea(area);
    sim::MeasureSpec empty = area;
    // A measurement with a header but no steps still counts as a record, which is why two areas
    // are expected below.
    empty.deltas.clear();
    b.AddArea(empty);
    sim::MeasureSpec line = area;
    line.header.mode = 7;
    // Cuts the 130 steps copied from the area down to the first 64.
    line.deltas.resize(64, sim::Delta(1, -1));
    b.AddLine(line);
    // Three points that differ in their system value alone. Both the latitude and longitude and
    // the plane coordinates are filled in, whichever the system calls for.
    for (std::uint32_t system : {1u, 8u, 0x40u}) {
        sim::PointSpec p;
        p.record.time = {22, 1, 2, 3, 4, 5};
        p.record.lat = 39'916'527;
        p.record.lon = 116'397'128;
        p.record.system = system;
        p.record.y2000 = 38'559'012;
        p.record.x2000 = 3'852'345;
        b.AddPoint(p);
    }
    QTemporaryDir dir;
    WriteFile(dir.path() + "/built.store", b.Store());
    WriteFile(dir.path() + "/built.image", b.Image());
    // Made beforehand for decode, while the folder given to read is left for that command to
    // create.
    QDir().mkpath(dir.path() + "/decoded");

    const CliRun read = Cli({"read", "--workdir", dir.path() + "/read", "--simulator=" + dir.path() + "/built.store"});
    const CliRun decode = Cli({"decode", dir.path() + "/built.image", "--workdir", dir.path() + "/decoded"});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(decode.exitCode, 0) << decode.err.toStdString();
    // Two areas, one line and three points, in the order they were added.
    EXPECT_EQ(LastLine(read.out), "2 1 3");
    EXPECT_EQ(LastLine(decode.out), "2 1 3");
    const auto readFiles = Files(dir.path() + "/read");
    // 4 + 2 + 6 + 2 + 3 = 17 files: two for each of the six records, then the two all-points files
    // and three tracks. Without this count, two equally incomplete folders would pass the
    // comparison below.
    EXPECT_EQ(readFiles.size(), 2 * 2 + 2 + 2 * 3 + 2 + 3);  // record and point files, all-points, tracks
    EXPECT_EQ(readFiles, Files(dir.path() + "/decoded"));
}

}  // namespace
}  // namespace quenth
