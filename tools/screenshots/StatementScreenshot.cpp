// The first page of a statement for the docs: a sender, a balance brought
// forward, fields of a few shapes drawn to scale (their 亩 from their own
// outlines), a line and a point, payments with a correction, the closing
// balance.  Written as a PDF, rendered with pdftoppm:
//   xvfb-run -a build/bin/gui_statement_screenshot out.png
#include "ScreenshotMain.h"
#include "geo/GeodesicCheck.h"
#include "records/AreaUnits.h"
#include "report/Statement.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

using namespace quenth;

// A shape given in metres east and north of a point near 34.7° N, 113.6° E.
std::vector<PointPair> Outline(double east, double north, const std::vector<std::pair<double, double>>& metres) {
    // Latitude comes first in each pair. A degree of longitude shrinks with the cosine of the
    // latitude, here to about 91,520 m, so the corner {180, 10} with no offset lies about 0.00197°
    // east and 0.00009° north of the base point.
    constexpr double lat0 = 34.7, lon0 = 113.6, metresPerDegree = 111'320;
    std::vector<PointPair> points;
    for (const auto& [x, y] : metres)
        points.push_back({lat0 + (north + y) / metresPerDegree,
                          lon0 + (east + x) / (metresPerDegree * std::cos(lat0 * M_PI / 180))});
    return points;
}

// Fills what every kind of work shares; day is a day of June 2024, inside the period Demo() sets.
// Outline, kind and amount are left to the caller.
StatementLine Work(int day, const char* name, const char* place, const char* work) {
    StatementLine line;
    line.date = QDate(2024, 6, day);
    line.fieldName = QString::fromUtf8(name);
    line.place = QString::fromUtf8(place);
    line.workType = QString::fromUtf8(work);
    return line;
}

StatementLine Field(int day, const char* name, const char* place, const char* work, Fen price,
                    std::vector<PointPair> outline) {
    StatementLine line = Work(day, name, place, work);
    line.outline = std::move(outline);
    // Reads line.outline because the parameter was moved from above. The area is rounded to
    // hundredths of a 亩 before it is priced, so the 亩 shown times the price gives the amount.
    const Fen muCents =
        std::llround(SquareMetresToMu(GeodesicArea(line.outline).value_or(GeodesicFigures()).areaSquareMetres) * 100);
    line.areaMu = double(muCents) / 100;
    line.pricePerMu = price;
    // Hundredths of a 亩 times fen per 亩, hence the division; + 50 rounds to the nearest fen. For
    // example 29.40 亩 at 3500 gives (2940 * 3500 + 50) / 100 = 102900 fen, or 1029 yuan.
    line.amount = (muCents * price + 50) / 100;
    return line;
}

CustomerStatement Demo() {
    CustomerStatement s;
    s.customer = QStringLiteral("张三");
    s.phone = QStringLiteral("13800138000");
    s.from = QDate(2024, 6, 1);
    s.to = QDate(2024, 6, 30);
    s.sender = {QStringLiteral("丰收农机服务合作社"), QStringLiteral("0371-6000 1234"),
                QStringLiteral("王家庄村东 农机大院"), QStringLiteral("农商银行王家庄支行 6228 4800 1234 5678 901")};
    s.opening = 35000;
    s.lines = {
        Field(3, "东坡", "王家庄", "收割", 3500, Outline(0, 0, {{0, 0}, {180, 10}, {170, 120}, {-5, 110}})),
        Field(3, "西河滩", "王家庄", "收割", 3500,
              Outline(-400, 50, {{0, 0}, {60, 0}, {60, 300}, {20, 320}, {0, 300}})),
        Field(5, "北洼地", "李村", "旋耕", 2800,
              Outline(300, 500, {{0, 0}, {400, 0}, {400, 80}, {150, 80}, {150, 260}, {0, 260}})),
        Field(8, "南岗", "李村", "植保", 1200, Outline(600, -200, {{0, 0}, {900, 40}, {880, 700}, {-30, 650}})),
        Field(12, "大渠边", "王家庄", "植保", 1200, Outline(0, -500, {{0, 0}, {35, 0}, {30, 22}, {3, 25}})),
    };
    // Made with Work(), not Field(): a line has no area to price, so its 200 yuan is set directly.
    StatementLine ditch = Work(14, "新开渠", "王家庄", "开沟");
    ditch.kind = kLineRecord;
    ditch.outline = Outline(0, 0, {{0, 0}, {120, 40}, {260, 30}, {400, 110}});
    ditch.amount = 20000;
    StatementLine well = Work(15, "机井", "李村", "测点");
    well.kind = kPointRecord;
    well.outline = Outline(0, 0, {{0, 0}});
    s.lines.push_back(ditch);
    s.lines.push_back(well);
    // Runs after the ditch and the well are added, so that the ditch's amount is counted; the
    // opening balance is not part of this sum.
    for (const StatementLine& line : s.lines) s.due += line.amount;
    // The third entry takes 500 yuan back from payment 15 as a negative amount, so the sum below
    // adds 200000 + 150000 - 50000 = 300000 fen.
    s.payments = {
        {12, QDate(2024, 6, 4), QStringLiteral("微信"), 200000, std::nullopt, {}, {}, QStringLiteral("收割定金")},
        {15, QDate(2024, 6, 10), QStringLiteral("现金"), 150000, std::nullopt, {}, QStringLiteral("张小军"), {}},
        {16, QDate(2024, 6, 10), QStringLiteral("现金"), -50000, 15, QStringLiteral("多记了伍佰元"), {}, {}},
    };
    for (const StatementPayment& payment : s.payments) s.paid += payment.amount;
    s.paymentsListed = true;
    return s;
}

int Run(int, char** argv) {
    QTemporaryDir folder;
    const QString pdf = folder.path() + QStringLiteral("/statement.pdf");
    QString error;
    if (!folder.isValid() || !WriteStatementPdf({Demo()}, pdf, &error)) {
        std::fprintf(stderr, "no statement: %s\n", qPrintable(error));
        return 1;
    }
    const QFileInfo out(QString::fromLocal8Bit(argv[1]));
    QProcess render;
    // pdftoppm adds ".png" to the name itself, so the output goes in without its suffix;
    // -singlefile keeps a page number out of the name.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, out.path() + '/' + out.completeBaseName()});
    // The wait also keeps the temporary folder, and the PDF in it, until rendering ends. It is
    // false if pdftoppm cannot start or takes over a minute.
    return render.waitForFinished(60000) && render.exitCode() == 0 ? 0 : 1;
}

}  // namespace

// With nullptr the shared main() asks for at least one argument, which is what lets Run read
// argv[1].
const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::Widgets, "usage: gui_statement_screenshot out.png\n", nullptr, Run};
