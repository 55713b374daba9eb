// A receipt page for the docs: a payment of two fields with part of it paid
// in advance, written as the ledger writes it and rendered by pdftoppm.
// Run under Xvfb (or with QT_QPA_PLATFORM=offscreen):
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/gui_receipt_screenshot out.png
#include "ScreenshotMain.h"
#include "report/Receipt.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace quenth;

ReceiptPaper Sample() {
    Payment pay;
    pay.number = 123;
    pay.customer = QStringLiteral("张𠀀");
    pay.payer = QStringLiteral("张小𠮷");
    pay.date = QDate(2024, 6, 2);
    pay.amount = 1234567;
    pay.method = PaymentMethod::WeChat;
    pay.note = QStringLiteral("夏收两块地的作业费");
    pay.allocations = {
        {kAreaRecord, QStringLiteral("a1"), QStringLiteral("2024-05-03 08:15:00"), QStringLiteral("东头大块地"),
         1000000},
        {kAreaRecord, QStringLiteral("a2"), QStringLiteral("2024-05-04 10:02:00"), QStringLiteral("河边地"), 200000}};
    pay.credit = 34567;
    const Sender sender{QStringLiteral("丰收农机服务队"), QStringLiteral("13512345678"),
                        QStringLiteral("李家村东头 8 号"), QStringLiteral("农商银行 6228 4800 1234 5678")};
    return ReceiptPaper{pay, sender, -34567};
}

int Run(int, char** argv) {
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    QString error, pdf;
    if (!folder.isValid() || !WriteReceiptPdf(Sample(), folder.filePath(QStringLiteral("receipt.pdf")), &error, &pdf)) {
        std::fprintf(stderr, "no receipt: %s\n", qPrintable(error));
        return 1;
    }
    const QFileInfo target(out);
    QProcess render;
    render.start(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-singlefile"), pdf, target.absolutePath() + QLatin1Char('/') + target.completeBaseName()});
    return render.waitForFinished(60000) && render.exitCode() == 0 ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::Widgets, "usage: gui_receipt_screenshot out.png\n", nullptr, Run};
