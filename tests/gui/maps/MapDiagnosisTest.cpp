// The map view's second request for the service's script, which tells why
// the page did not get it: it ends within the page's own deadline, reads a
// bounded answer and follows no redirect to another host.  Each server gives
// the page a login page first (so the page loads without the map interface)
// and then answers the second request as the case wants.
#include "gui/maps/MapScriptWatch.h"
#include "gui/maps/MapView.h"
#include "map/MapPage.h"
#include "support/MapStandIn.h"
#include "support/RecordingPrompts.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

using Mode = test::MapStandInServer::Mode;

const QString kKey = QString::fromLatin1(test::kTestMapKey);
const QString kNoAnswer = QStringLiteral("秒内没有应答");
const QString kNotTheScript = QStringLiteral("应答的不是地图脚本");

class MapDiagnosis : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The first page of a process starts the browser engine, which takes
        // longer than a test's deadline allows on a busy machine.
        MapView view;
        view.WriteDocument(QStringLiteral("<html><body>warm</body></html>"));
        test::WaitForLoad(&view);
    }

    // A new view with the map page for host, watched with a deadline of
    // deadlineMs; the clock starts with the watch.
    void Watch(const QString& host, int deadlineMs) {
        settled_.reset();
        view_ = std::make_unique<MapView>();
        view_->resize(800, 540);
        view_->show();
        view_->WriteDocument(MapPageText(host, kKey));
        clock_.start();
        auto* watch = new MapScriptWatch(view_.get(), host, kKey, deadlineMs);
        settled_ = std::make_unique<QSignalSpy>(watch, &MapScriptWatch::settled);
    }
    // Milliseconds from the watch's start to its message, or -1.
    qint64 WaitForSettled(int timeoutMs) {
        if (settled_->isEmpty() && !settled_->wait(timeoutMs)) return -1;
        const qint64 elapsed = clock_.elapsed();
        EXPECT_FALSE(settled_->at(0).at(0).toBool());
        return elapsed;
    }
    // The message page's text, once it has replaced the map page.
    QString Message() {
        QString text;
        (void)QTest::qWaitFor(
            [&] {
                text = test::Evaluate(view_->page(), "document.body ? document.body.innerText : ''")
                           .value_or(QVariant())
                           .toString();
                return text.contains(QStringLiteral("在线地图无法显示"));
            },
            10000);
        return text;
    }

    test::RecordingPrompts prompts_;
    std::unique_ptr<MapView> view_;
    QElapsedTimer clock_;
    std::unique_ptr<QSignalSpy> settled_;
};

// The second request hangs: the message comes at the one deadline of the
// whole watch, not a request's own timeout after the page gave up.
TEST_F(MapDiagnosis, SecondRequestEndsWithinThePagesDeadline) {
    constexpr int kDeadlineMs = 2000;
    test::MapStandInServer server({Mode::NotScript, Mode::Hang});
    Watch(server.Host(), kDeadlineMs);

    const qint64 elapsed = WaitForSettled(20000);
    ASSERT_GE(elapsed, 0);
    EXPECT_GE(elapsed, kDeadlineMs * 95 / 100);  // a coarse timer may fire 5 % early
    EXPECT_LT(elapsed, kDeadlineMs + 600);
    EXPECT_EQ(server.requests.size(), 2) << "the page's request, then the view's own";
    EXPECT_TRUE(Message().contains(kNoAnswer));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// An answer without end is read to kMaxMapAnswerBytes, then dropped and
// judged: not the script, long before the deadline.
TEST_F(MapDiagnosis, EndlessAnswerIsCutOffAndIsNotTheScript) {
    test::MapStandInServer server({Mode::NotScript, Mode::Endless});
    Watch(server.Host(), 20000);

    const qint64 elapsed = WaitForSettled(20000);
    ASSERT_GE(elapsed, 0);
    EXPECT_LT(elapsed, 10000);
    EXPECT_TRUE(Message().contains(kNotTheScript));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.streamClosed; }, 5000)) << "the view closed the connection";
    // What was sent and not read is what the network held in between.
    EXPECT_GT(server.streamedBytes, kMaxMapAnswerBytes);
    EXPECT_LT(server.streamedBytes, 4 * kMaxMapAnswerBytes);
    const qint64 sent = server.streamedBytes;
    QTest::qWait(200);
    EXPECT_EQ(server.streamedBytes, sent);
}

// A redirect to another origin is an answer that is not the script; the
// other host hears nothing.  Within the same host the answer is followed.
TEST_F(MapDiagnosis, RedirectIsFollowedOnlyWithinTheHost) {
    struct Case {
        const char* what;
        QByteArray location;  // PORT: the other server's port, SELF: this server's
        QString says;
        int requests;  // the page's, the view's, and the view's again when it followed
    };
    const Case cases[] = {
        {"another port", "http://127.0.0.1:PORT/api?v=3.0", kNotTheScript, 2},
        {"another host name", "http://localhost:PORT/api?v=3.0", kNotTheScript, 2},
        {"the same host", "http://127.0.0.1:SELF/api?v=3.0&again", QStringLiteral("（HTTP 403）"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::MapStandInServer other(Mode::Forbidden);
        test::MapStandInServer server({Mode::NotScript, Mode::Redirect, Mode::Forbidden});
        server.redirectTo = QByteArray(c.location)
                                .replace("PORT", other.Host().section(':', 1).toLatin1())
                                .replace("SELF", server.Host().section(':', 1).toLatin1());
        Watch(server.Host(), 20000);

        const qint64 elapsed = WaitForSettled(20000);
        ASSERT_GE(elapsed, 0);
        EXPECT_LT(elapsed, 10000);
        const QString text = Message();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_TRUE(other.requests.isEmpty());
        EXPECT_EQ(server.requests.size(), c.requests);
    }
}

}  // namespace
}  // namespace quenth
