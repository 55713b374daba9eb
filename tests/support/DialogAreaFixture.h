#pragma once
// The main window with its controllers over a temporary working folder, for
// every test of the window: one session per test (or more, with
// NewSession), messages recorded, the settings in force (CurrentSettings)
// passed in as the program passes its own.
#include "gui/browsing/BrowsingController.h"
#include "gui/browsing/RecordListView.h"
#include "gui/output/ExportController.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "gui/waypoints/WaypointController.h"
#include "support/RecordingPrompts.h"
#include "support/ScopedGuards.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quenth::test {

class DialogAreaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        folderGuard_.emplace(folder_.path());
        NewSession();
    }
    void TearDown() override {
        session_.reset();
        folderGuard_.reset();
    }
    // A fresh window and controllers (the old ones are destroyed first).
    void NewSession() {
        session_.reset();
        session_ = std::make_unique<MainSession>(CurrentSettings());
        window().show();
    }

    DialogArea& window() { return session_->window(); }
    ReadOutController& readOut() { return session_->readOut(); }
    BrowsingController& browsing() { return session_->browsing(); }
    ExportController& exports() { return session_->exports(); }
    WaypointController& waypoints() { return session_->waypoints(); }
    RecordListView& List() { return *window().recordList(); }
    QString Folder() const { return folder_.path(); }
    QString Tmp(const QString& name) const { return folder_.path() + "/tmp/" + name; }

    QTemporaryDir folder_;
    std::optional<ScopedWorkingFolder> folderGuard_;
    RecordingPrompts prompts_;
    std::unique_ptr<MainSession> session_;
};

}  // namespace quenth::test
