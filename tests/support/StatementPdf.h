#pragma once
// A statement PDF read back as a customer with a calculator reads it: the
// words where pdftotext -bbox finds them (page units, tenths of a
// millimetre), each field line's 亩, 单价 and 金额 by column, the 合计 line
// and the closing box's amounts.
#include "core/Money.h"
#include "support/ProgramOutput.h"

#include <QRectF>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace quenth::test {

struct PdfWord {
    QString text;
    QRectF box;  // page units: tenths of a millimetre on A4
};

// Each page's words.
inline std::vector<std::vector<PdfWord>> PdfPageWords(const QString& pdf) {
    const QString html = ProgramOutput("pdftotext", {"-bbox", pdf, "-"});
    std::vector<std::vector<PdfWord>> pages;
    const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QStringList parts = html.split("</page>");
    for (const QString& part : parts) {
        const QRegularExpressionMatch size = page.match(part);
        if (!size.hasMatch()) continue;
        const double sx = 2100 / size.captured(1).toDouble(), sy = 2970 / size.captured(2).toDouble();
        std::vector<PdfWord>& words = pages.emplace_back();
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString text = m.captured(5);
            text.replace("&quot;", "\"").replace("&apos;", "'").replace("&lt;", "<").replace("&gt;", ">");
            text.replace("&amp;", "&");
            words.push_back({text, QRectF(QPointF(m.captured(1).toDouble() * sx, m.captured(2).toDouble() * sy),
                                          QPointF(m.captured(3).toDouble() * sx, m.captured(4).toDouble() * sy))});
        }
    }
    return pages;
}

// "1234.50", "-5.00" as fen; nothing for other text.
inline std::optional<Fen> FenOfText(const QString& text) {
    static const QRegularExpression amount(R"(^-?\d+\.\d\d$)");
    if (!amount.match(text).hasMatch()) return std::nullopt;
    return ParseYuan(text, nullptr, YuanSign::Allowed);
}

struct StatementPdfLine {
    QString date;
    Fen muCents = 0, price = 0, amount = 0;  // 亩 in hundredths, 单价 and 金额 in fen
};

struct StatementPdfFigures {
    std::vector<StatementPdfLine> lines;  // every page's, in order
    std::optional<Fen> totalMuCents, totalAmount;
    // The closing box's amounts by label: "上期结欠(元)", "本期应收(元)" ...
    std::map<QString, Fen> box;
};

inline StatementPdfFigures ReadStatementPdf(const QString& pdf) {
    // The fields' table's columns (Statement.cpp): 日期 from 150, 亩 from
    // 1380, 单价 from 1550, 金额 from 1740 to 1950.
    constexpr double kDateRight = 350, kMu = 1380, kPrice = 1550, kAmount = 1740, kRight = 1950;
    static const QRegularExpression date(R"(^\d{4}-\d\d-\d\d$)");
    StatementPdfFigures figures;
    for (std::vector<PdfWord>& words : PdfPageWords(pdf)) {
        std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            return a.box.center().y() < b.box.center().y() ||
                   (a.box.center().y() == b.box.center().y() && a.box.left() < b.box.left());
        });
        // Lines: the words whose middles are within a few units of the first's.
        for (size_t i = 0; i < words.size();) {
            size_t end = i;
            while (end < words.size() && words[end].box.center().y() - words[i].box.center().y() < 8) ++end;
            std::vector<PdfWord> line(words.begin() + qsizetype(i), words.begin() + qsizetype(end));
            std::sort(line.begin(), line.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
            i = end;
            const auto in = [&line](double left, double right) -> std::optional<Fen> {
                for (const PdfWord& w : line)
                    if (w.box.left() >= left && w.box.right() <= right) return FenOfText(w.text);
                return std::nullopt;
            };
            QString joined;
            for (const PdfWord& w : line) joined += w.text;
            if (date.match(line.front().text).hasMatch() && line.front().box.right() <= kDateRight) {
                const std::optional<Fen> mu = in(kMu, kPrice), price = in(kPrice, kAmount),
                                         amount = in(kAmount, kRight);
                if (mu && price && amount) figures.lines.push_back({line.front().text, *mu, *price, *amount});
            } else if (joined.startsWith("合计（")) {
                figures.totalMuCents = in(kMu, kPrice);
                figures.totalAmount = in(kAmount, kRight);
            } else {
                for (size_t w = 0; w + 1 < line.size(); ++w)
                    if (line[w].text.endsWith("(元)"))
                        if (const std::optional<Fen> fen = FenOfText(line[w + 1].text))
                            figures.box[line[w].text] = *fen;
            }
        }
    }
    return figures;
}

}  // namespace quenth::test
