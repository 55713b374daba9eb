/*
 * Looks each text up in the installed translators at the time of the call, under one shared
 * context, and falls back to the Chinese source text. Paths and lists are filled in after the
 * lookup, so a translation has to keep its %1.
 */
#include "core/Messages.h"

#include <QCoreApplication>

namespace quenth::messages {

QString Caption() { return QCoreApplication::translate("quenth::Messages", "提示"); }
// The closing line feed is part of the lookup key; a source text changed here no longer matches
// its translation.
QString NoInstrument() {
    return QCoreApplication::translate("quenth::Messages", "无法连接设备！请先在设备端进入数据导出模式\n");
}
QString BadData() { return QCoreApplication::translate("quenth::Messages", "数据校验失败！！！"); }
QString ReadOutSucceeded() {
    return QCoreApplication::translate("quenth::Messages",
                                       "从设备中读取记录成功！\n\n请点击左侧记录列表中的单条记录进行查看");
}
QString TestReplyMissing() { return QCoreApplication::translate("quenth::Messages", "ERROR: Read fail!"); }
// A single arg() call fills the path in, so a "%1" within the path itself stays as it is.
QString OpenFailed(const QString& path) {
    return QCoreApplication::translate("quenth::Messages", "%1 打开失败！").arg(path);
}
QString RecordFileNotCreated(const QString& recordPath) {
    return QCoreApplication::translate("quenth::Messages", "%1 新建失败！").arg(recordPath);
}
// Shows the same path as RecordFileNotCreated for the same record; only the wording tells the two
// failures apart.
QString PointFileNotCreated(const QString& recordPath) {
    return QCoreApplication::translate("quenth::Messages", "%1 新建POI失败！").arg(recordPath);
}
QString AllPointsGpxNotCreated(const QString& lastRecordPath) {
    return QCoreApplication::translate("quenth::Messages", "%1 新建All GPX FILE失败！").arg(lastRecordPath);
}
QString AllPointsTxtNotCreated(const QString& lastRecordPath) {
    return QCoreApplication::translate("quenth::Messages", "%1 新建All TXT失败！").arg(lastRecordPath);
}
QString InvalidCoordinates() { return QCoreApplication::translate("quenth::Messages", "输入的坐标无效，请重新输入！"); }
QString ChoosePointRecord() { return QCoreApplication::translate("quenth::Messages", "请先选定想要操作的点记录"); }
QString AddWaypointFailed() { return QCoreApplication::translate("quenth::Messages", "新建失败！"); }
QString DeleteWaypointFailed() { return QCoreApplication::translate("quenth::Messages", "删除失败！"); }
QString ArchiveFailed(const QString& error) {
    return QCoreApplication::translate("quenth::Messages", "数据已读取，但未能存入档案。\n%1").arg(error);
}

// An empty list would still give the heading, with nothing under it; the caller decides whether
// there is anything to tell.
QString ArchivedWithNotes(const QStringList& notes) {
    return QCoreApplication::translate("quenth::Messages", "数据已存入档案，但有记录无法量算：\n%1")
        .arg(notes.join(QLatin1Char('\n')));
}

QString ExportedFiles(const QStringList& files) {
    return QCoreApplication::translate("quenth::Messages", "已导出：\n%1").arg(files.join(QLatin1Char('\n')));
}

QString ExportFailed(const QString& path) {
    return QCoreApplication::translate("quenth::Messages", "%1 导出失败！").arg(path);
}

// Each problem gets its own line and none is left out, so the text grows with the list.
QString SettingsLinesSkipped(const QStringList& problems) {
    return QCoreApplication::translate("quenth::Messages",
                                       "设置文件中有无法读取的行，这些行未被使用，其余设置照常生效：\n%1")
        .arg(problems.join(QLatin1Char('\n')));
}

}  // namespace quenth::messages
