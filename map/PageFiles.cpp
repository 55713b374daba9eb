/*
 * Assembles a page from its resource files in one pass and puts the escaped JSON in last, so
 * braces inside the data are never taken for a file name.
 */
#include "map/PageFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace quenth {

namespace {

QString FileText(const QString& name) {
    QFile file(QStringLiteral(":/quenth/map/pages/") + name);
    // Compiled in: a page file that cannot be opened is a fault of the build.
    const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "PageText", qPrintable(name));
    // With assertions compiled out, a missing file becomes empty text.
    return opened ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

QString PageText(const QString& name) {
    // "{{page-data}}" lacks a .css or .js ending, so it stays for PageWithData.
    static const QRegularExpression included(QStringLiteral("\\{\\{([a-z-]+\\.(?:css|js))\\}\\}"));
    const QString page = FileText(name);
    QString text;
    qsizetype at = 0;
    // Matches come from page, not text: placeholders inside an included file stay unexpanded.
    for (const QRegularExpressionMatch& m : included.globalMatch(page)) {
        text += QStringView(page).sliced(at, m.capturedStart() - at);
        text += FileText(m.captured(1));
        at = m.capturedEnd();
    }
    text += QStringView(page).sliced(at);
    return text;
}

QString PageWithData(const QString& name, const QJsonObject& data) {
    QString page = PageText(name);
    // Counted after the inclusion, so an included style or script must not contain the marker
    // either.
    Q_ASSERT(page.count(QLatin1String("{{page-data}}")) == 1);
    return page.replace(QLatin1String("{{page-data}}"),
                        QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)).toHtmlEscaped());
}

}  // namespace quenth
