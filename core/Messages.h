#pragma once
// Every text the program shows in a message box, in one place: the GUI shows
// them in boxes, quenth-cli prints them.  Layers below the GUI return typed
// results and never show anything themselves.
#include <QString>
#include <QStringList>

namespace quenth::messages {

QString Caption();       // "提示"
QString NoInstrument();  // the instrument is missing or cannot be opened
QString BadData();       // a directory's validity marker is wrong
QString ReadOutSucceeded();
QString TestReplyMissing();               // the test command got no answer
QString OpenFailed(const QString& path);  // "<path> 打开失败！"
QString RecordFileNotCreated(const QString& recordPath);
QString PointFileNotCreated(const QString& recordPath);
QString AllPointsGpxNotCreated(const QString& lastRecordPath);
QString AllPointsTxtNotCreated(const QString& lastRecordPath);
QString InvalidCoordinates();
QString ChoosePointRecord();
QString AddWaypointFailed();
QString DeleteWaypointFailed();
// The read-out is kept in its record files, but the archive could not take
// it; error says what failed and where the archive is.
QString ArchiveFailed(const QString& error);
// A read-out archived, but some records without a geometry: the notes say which and why.
QString ArchivedWithNotes(const QStringList& notes);
// After an export: the files actually written, one per line.
QString ExportedFiles(const QStringList& files);
// An export that wrote nothing, or not all of it: "<path> 导出失败！"
QString ExportFailed(const QString& path);
// The settings lines that could not be read at start-up, and what became of them.
QString SettingsLinesSkipped(const QStringList& problems);

}  // namespace quenth::messages
