#include "archive/LedgerTableExport.h"

#include "archive/LedgerColumns.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace quenth {
namespace {

// Wide enough for any amount or area, so that GDAL writes the column's decimals.
constexpr int kNumberWidth = 24;

// text cut to fit an XLSX cell, the note at its end; never between the halves of a surrogate pair.
QString CutToXlsxCell(const QString& text) {
    const QString note = QString::fromUtf16(kXlsxCutNote);
    qsizetype keep = kXlsxCellLimit - note.size();
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep) + note;
}

}  // namespace

QString SpreadsheetSafeText(const QString& text) {
    if (text.isEmpty()) return text;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r': return QLatin1Char('\'') + text;
    default: return text;
    }
}

bool WriteLedgerTable(GDALDataset& out, const std::vector<ArchiveRow>& rows, bool csv, QString* cutNote) {
    char** options = nullptr;
    if (csv) options = CSLSetNameValue(options, "WRITE_BOM", "YES");
    OGRLayer* layer = out.CreateLayer("ledger", nullptr, wkbNone, options);
    CSLDestroy(options);
    if (!layer) return false;
    const std::span<const LedgerColumn> columns = LedgerColumns();
    for (const LedgerColumn& column : columns) {
        OGRFieldDefn field(column.title, column.text ? OFTString : OFTReal);
        // A fixed number of decimals is written as the table shows it (an amount: -12.50).
        if (!column.text && column.decimals != LedgerColumn::kAsStored) {
            field.SetWidth(kNumberWidth);
            field.SetPrecision(column.decimals);
        }
        if (layer->CreateField(&field) != OGRERR_NONE) return false;
    }
    QStringList cut;
    for (size_t r = 0; r < rows.size(); ++r) {
        const ArchiveRow& row = rows[r];
        auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        for (int i = 0; i < int(columns.size()); ++i) {
            const LedgerColumn& column = columns[size_t(i)];
            // An empty cell stays unset, as the table leaves it blank.
            if (column.text) {
                if (std::optional<QString> text = column.text(row)) {
                    if (csv) {
                        *text = SpreadsheetSafeText(*text);
                    } else if (text->size() > kXlsxCellLimit) {
                        *text = CutToXlsxCell(*text);
                        // The sheet's row: the heads are row 1.
                        cut << QCoreApplication::translate("quenth::Archive", "第 %1 行（%2）")
                                   .arg(r + 2)
                                   .arg(QString::fromUtf8(column.title));
                    }
                    feature->SetField(i, text->toUtf8().constData());
                }
            } else if (const std::optional<double> value = LedgerCellNumber(column, row)) {
                feature->SetField(i, *value);
            }
        }
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return false;
    }
    if (cutNote)
        *cutNote = cut.isEmpty() ? QString()
                                 : QCoreApplication::translate("quenth::Archive", "单元格超出 %1 字，已截断：%2")
                                       .arg(kXlsxCellLimit)
                                       .arg(cut.join(QCoreApplication::translate("quenth::Archive", "、")));
    return true;
}

}  // namespace quenth
