#pragma once
// The receipt (收据) of one payment: its number, date, payer, method, the
// amount in figures and in Chinese capital numerals, the fields it paid for,
// what went to the customer's credit, the sender and lines to sign.  A
// correction prints as 收款更正 with its negative amount and its reason.
// Pages painted with QPainter, so the same receipt goes to a PDF file or to
// a printer; A5 landscape unless A4 is asked for.
#include "archive/Payments.h"
#include "core/Money.h"
#include "report/Sender.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace quenth {

enum class ReceiptPage { A5Landscape, A4Portrait };

struct ReceiptPaper {
    Payment payment;
    Sender sender;
    // What the customer owes after this payment; below zero: their credit.
    Fen customerBalanceAfter = 0;
    ReceiptPage page = ReceiptPage::A5Landscape;
};

// The receipt's pages on device (whose page size the paper's page should
// be); the number of pages painted.  The painter must be active on device.
int PaintReceipt(QPainter& painter, QPagedPaintDevice& device, const ReceiptPaper& paper);

// Writes the receipt as a PDF at path with its fonts embedded; the file
// appears only once complete and never replaces the archive.  false and a
// message naming the path when it cannot be written.  path gets ".pdf"
// unless it ends with it; writtenPath the file written.
[[nodiscard]] bool WriteReceiptPdf(const ReceiptPaper& paper, const QString& path, QString* error,
                                   QString* writtenPath = nullptr);

}  // namespace quenth
