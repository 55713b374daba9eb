#pragma once
// Small MBTiles files written by the tests: 256x256 PNG tiles of one colour
// each in an SQLite file with the standard tables.  Rows are given as the
// file stores them (TMS, counted from the south), so a reader's flip is
// checked against the file and not against itself.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QBuffer>

namespace quenth::test {

inline QByteArray TilePng(const QColor& colour) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The colour of a tile's middle pixel; invalid when the bytes are not an image.
inline QColor TileColour(const QByteArray& bytes) {
    const QImage image = QImage::fromData(bytes);
    return image.isNull() ? QColor() : QColor(image.pixel(128, 128));
}

struct StoredTile {
    int z, column, tmsRow;
    QByteArray data;
};

using Metadata = QList<QPair<QString, QString>>;

inline Metadata DefaultMetadata() {
    return {{"name", "测试底图"}, {"format", "png"}, {"bounds", "70,15,140,55"},
            {"minzoom", "0"},     {"maxzoom", "1"},  {"attribution", "<a href=\"x\">测绘局</a> 2024"}};
}

// Writes the file; false when SQLite refuses.  tables false leaves the
// standard tables out (an SQLite file that is no MBTiles).
inline bool WriteMbTiles(const QString& path, const QList<StoredTile>& tiles,
                         const Metadata& metadata = DefaultMetadata(), bool tables = true) {
    static int made = 0;
    const QString name = QStringLiteral("test-mbtiles-writer-%1").arg(++made);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        if (!tables) {
            ok = ok && q.exec(QStringLiteral("CREATE TABLE other (a INTEGER)"));
        } else {
            ok = ok && q.exec(QStringLiteral("CREATE TABLE metadata (name TEXT, value TEXT)"));
            ok = ok &&
                 q.exec(QStringLiteral(
                     "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)"));
            for (const auto& [key, value] : metadata) {
                q.prepare(QStringLiteral("INSERT INTO metadata VALUES (?, ?)"));
                q.addBindValue(key);
                q.addBindValue(value);
                ok = ok && q.exec();
            }
            for (const StoredTile& t : tiles) {
                q.prepare(QStringLiteral("INSERT INTO tiles VALUES (?, ?, ?, ?)"));
                q.addBindValue(t.z);
                q.addBindValue(t.column);
                q.addBindValue(t.tmsRow);
                q.addBindValue(t.data);
                ok = ok && q.exec();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Runs the statements on the SQLite file at path, as another program would;
// false at the first that fails.
inline bool ExecSql(const QString& path, const QStringList& statements) {
    static int made = 0;
    const QString name = QStringLiteral("test-sql-%1").arg(++made);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& statement : statements) ok = ok && q.exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The world at zoom 0 and 1, each tile its own colour: z0 grey; z1 by TMS
// row and column, row 1 the northern half.
inline QList<StoredTile> WorldTiles() {
    return {{0, 0, 0, TilePng(Qt::gray)},
            {1, 0, 1, TilePng(Qt::red)},
            {1, 1, 1, TilePng(Qt::green)},
            {1, 0, 0, TilePng(Qt::blue)},
            {1, 1, 0, TilePng(Qt::yellow)}};
}

}  // namespace quenth::test
