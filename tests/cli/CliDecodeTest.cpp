// quenth-cli decode: a raw image file in, the record files out.
#include "support/FixtureStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// Runs quenth-cli decode on image files written by the tests and checks the exit code, the three
// numbers printed and the files produced. WriteImage supplies the image and Decode runs the
// program, with a work folder that the fixture creates beforehand. Exit code 0 means that the
// image was decoded, 1 that decoders failed, and 2 that the arguments or the image were refused
// before anything was printed.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun Decode(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quenth-cli"),
            QStringList{QStringLiteral("decode")} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class CliDecodeTest : public ::testing::Test {
protected:
    // Each call overwrites the same file. It is closed when f goes out of scope, so the bytes are
    // on disk before the program starts.
    QString WriteImage(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("image.bin"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    // The initializer uses dir, so dir has to stay declared before it.
    QString work = dir.filePath(QStringLiteral("work"));
    // The program doesn't create the folder itself; a missing one is refused, as the "nowhere"
    // case below shows.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(work)); }
};

TEST_F(CliDecodeTest, DecodesAnImageFileIntoAPreparedFolder) {
    // Leftovers of an earlier read-out: record files go, a folder and the track files stay.
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/tmp/keep.tmp")));
    // Opening for writing is enough to create these files, and they stay empty.
    for (const char* name : {"/tmp/A9.tmp", "/tmp/A9.poi", "/tmp/all_points.txt"}) {
        QFile f(work + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Only the first 0x100000 bytes are written, an eighth of the full 8,388,608.
    const std::vector<std::uint8_t> image = test::FixtureStore().Image();
    // A short file: the rest of the image is zero.
    const CliRun run = Decode({WriteImage(QByteArray(reinterpret_cast<const char*>(image.data()), 0x100000)),
                               QStringLiteral("--workdir"), work});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("6 3 6\n"));
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_FALSE(QFile::exists(work + QStringLiteral("/tmp/A9.tmp")));
    EXPECT_FALSE(QFile::exists(work + QStringLiteral("/tmp/A9.poi")));
    EXPECT_TRUE(QDir(work + QStringLiteral("/tmp/keep.tmp")).exists());
    QFile golden(QStringLiteral(QUENTH_GOLDEN_DIR "/decode/nmea/TRACK-002_AREA_2021-03-04_120000.nmea"));
    QFile track(work + QStringLiteral("/nmea/TRACK-002_AREA_2021-03-04_120000.nmea"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    ASSERT_TRUE(track.open(QIODevice::ReadOnly));
    // Byte for byte, line ends included.
    EXPECT_EQ(track.readAll(), golden.readAll());
}

TEST_F(CliDecodeTest, FailedDecodersGiveExitCodeOne) {
    // An empty file is accepted and counts as an image of zeros. Each of the three decoders then
    // reports the failed check and gives -1 in place of its count.
    const CliRun run = Decode({WriteImage({}), QStringLiteral("--workdir"), work});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("-1 -1 -1\n"));
    EXPECT_EQ(run.err, QStringLiteral("提示: 数据校验失败！！！\n").repeated(3));
}

TEST_F(CliDecodeTest, RefusesBadArgumentsAndUnusableImages) {
    // One byte over the largest size accepted; the copy below is cut back to exactly that size, so
    // the two test both sides of the limit.
    const QString image = WriteImage(QByteArray(8'388'609, '\0'));
    const QString fits = dir.filePath(QStringLiteral("fits.bin"));
    QFile::copy(image, fits);
    QFile(fits).resize(8'388'608);
    const QStringList cases[] = {
        {image, QStringLiteral("--workdir"), work},                                     // too long
        {dir.filePath(QStringLiteral("none.bin")), QStringLiteral("--workdir"), work},  // missing
        {dir.path(), QStringLiteral("--workdir"), work},                                // a folder
        {image},                                                                        // no folder
        {QStringLiteral("--workdir"), work},                                            // no image
        {fits, QStringLiteral("--workdir"), dir.filePath(QStringLiteral("nowhere"))},
        {fits, QStringLiteral("--workdir"), work, QStringLiteral("extra")},
    };
    for (const QStringList& args : cases) {
        const CliRun run = Decode(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        // A refusal explains itself on the error stream and leaves standard output empty, so no
        // caller can mistake it for counts.
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(Decode({fits, QStringLiteral("--workdir"), work}).exitCode, 1);  // all zero, but accepted
}

}  // namespace
}  // namespace quenth
