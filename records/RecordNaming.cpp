/*
 * Builds record paths and export names from the texts of a list item by joining strings, without
 * checking that the file exists or that the number text is a number.
 */
#include "records/RecordNaming.h"

#include <QCoreApplication>

namespace quenth {

QString KindWord(RecordKind kind) {
    switch (kind) {
    case kAreaRecord: return QStringLiteral("面");
    case kLineRecord: return QStringLiteral("线");
    case kPointRecord: break;
    }
    return QStringLiteral("点");
}

QString KindRecordName(RecordKind kind) {
    switch (kind) {
    case kAreaRecord: return QCoreApplication::translate("quenth::Records", "面记录");
    case kLineRecord: return QCoreApplication::translate("quenth::Records", "线记录");
    case kPointRecord: break;
    }
    return QCoreApplication::translate("quenth::Records", "点记录");
}

// An empty numberText is not caught: for an area it gives folder/tmp/A.tmp.
QString SelectedRecordPath(const QString& folder, RecordKind kind, const QString& numberText) {
    return folder + QStringLiteral("/tmp/") + RecordLetter(kind) + numberText + QStringLiteral(".tmp");
}

QString SelectedRecordName(RecordKind kind, const QString& timeText) {
    QString name = timeText;
    name.replace(QLatin1Char(','), QLatin1Char('_'));
    // The comma became "_" beforehand, so date and time stay apart once the other marks go. Colons
    // cannot stand in Windows file names.
    for (QChar c : {QLatin1Char(':'), QLatin1Char('-'), QLatin1Char('\n'), QLatin1Char('\r')}) name.remove(c);
    return KindWord(kind) + QLatin1Char('_') + name;
}

}  // namespace quenth
