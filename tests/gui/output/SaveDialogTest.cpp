/*
 * Works the real Qt dialogs behind QtPrompts::SaveFile. That call blocks until its dialog closes,
 * so each test first plants a timer that acts on the dialog from inside its event loop, and then
 * checks the returned path.
 */
#include "gui/shell/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quenth {
namespace {

// Runs action on the modal widget of type T once it is up.
template <class T>
void WhenModal(std::function<void(T*)> action, int attemptsLeft = 200) {
    // Tries every 10 ms, at most 201 times or about 2 seconds, then gives up silently. The action
    // is captured by value because this function returns before the timer fires.
    QTimer::singleShot(10, [action, attemptsLeft] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) return action(w);
        if (attemptsLeft > 0) WhenModal<T>(action, attemptsLeft - 1);
    });
}

class SaveDialogTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QtPrompts prompts_;
    const SaveRequest request_{"txt", QStringLiteral("面_20240501_101530"), QStringLiteral("数据文件(*.txt)|*.txt||")};
};

TEST_F(SaveDialogTest, OffersTheNameAndFilterAndAppendsTheExtension) {
    QStringList filters;
    QString offered;
    // Both start as the opposite of what is expected, so the test fails if the action never ran.
    bool confirmsOverwrite = false, readOnly = true;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        offered = d->selectedFiles().value(0);
        confirmsOverwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
        readOnly = d->testOption(QFileDialog::ReadOnly);
        d->selectFile(dir_.path() + "/面_1");
        // accept() is protected in QFileDialog but public in QDialog, hence the cast.
        static_cast<QDialog*>(d)->accept();  // virtual: the file dialog's own checks run
    });
    const std::optional<QString> chosen = prompts_.SaveFile(request_);
    EXPECT_EQ(filters, QStringList{"数据文件(*.txt)"});
    EXPECT_TRUE(offered.endsWith("面_20240501_101530.txt") || offered.endsWith("面_20240501_101530"))
        << offered.toStdString();
    EXPECT_TRUE(confirmsOverwrite);
    EXPECT_FALSE(readOnly);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir_.path() + "/面_1.txt");
}

TEST_F(SaveDialogTest, AsksBeforeReplacingAnExistingFile) {
    QFile existing(dir_.path() + "/old.txt");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    bool asked = false;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(dir_.path() + "/old.txt");
        // Planted before accept(), which blocks in the overwrite question until Yes is clicked.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(d)->accept();  // virtual: the file dialog's own checks run
    });
    const std::optional<QString> chosen = prompts_.SaveFile(request_);
    EXPECT_TRUE(asked);
    EXPECT_EQ(chosen.value_or(QString()), dir_.path() + "/old.txt");
}

TEST_F(SaveDialogTest, CancelGivesNothing) {
    // A rejected dialog must give an empty optional, not an empty path.
    WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(prompts_.SaveFile(request_).has_value());
}

}  // namespace
}  // namespace quenth
