#include "core/Messages.h"

namespace quenth::messages {

QString Caption() { return QStringLiteral("提示"); }
QString NoInstrument() { return QStringLiteral("无法连接设备！请先在设备端进入数据导出模式\n"); }
QString BadData() { return QStringLiteral("数据校验失败！！！"); }
QString ReadOutSucceeded() {
    return QStringLiteral("从设备中读取记录成功！\n\n请点击左侧记录列表中的单条记录进行查看");
}
QString TestReplyMissing() { return QStringLiteral("ERROR: Read fail!"); }
QString OpenFailed(const QString& path) { return path + QStringLiteral(" 打开失败！"); }
QString RecordFileNotCreated(const QString& recordPath) { return recordPath + QStringLiteral(" 新建失败！"); }
QString PointFileNotCreated(const QString& recordPath) { return recordPath + QStringLiteral(" 新建POI失败！"); }
QString AllPointsGpxNotCreated(const QString& lastRecordPath) {
    return lastRecordPath + QStringLiteral(" 新建All GPX FILE失败！");
}
QString AllPointsTxtNotCreated(const QString& lastRecordPath) {
    return lastRecordPath + QStringLiteral(" 新建All TXT失败！");
}
QString InvalidCoordinates() { return QStringLiteral("输入的坐标无效，请重新输入！"); }
QString ChoosePointRecord() { return QStringLiteral("请先选定想要操作的点记录"); }
QString AddWaypointFailed() { return QStringLiteral("新建失败！"); }
QString DeleteWaypointFailed() { return QStringLiteral("删除失败！"); }
QString ArchiveFailed(const QString& error) { return QStringLiteral("数据已读取，但未能存入档案。\n%1").arg(error); }

QString ArchivedWithNotes(const QStringList& notes) {
    return QStringLiteral("数据已存入档案，但有记录无法量算：\n%1").arg(notes.join(QLatin1Char('\n')));
}

QString ExportedFiles(const QStringList& files) {
    return QStringLiteral("已导出：\n%1").arg(files.join(QLatin1Char('\n')));
}

QString ExportFailed(const QString& path) { return path + QStringLiteral(" 导出失败！"); }

QString SettingsLinesSkipped(const QStringList& problems) {
    return QStringLiteral("设置文件中有无法读取的行，这些行未被使用，其余设置照常生效：\n%1")
        .arg(problems.join(QLatin1Char('\n')));
}

}  // namespace quenth::messages
