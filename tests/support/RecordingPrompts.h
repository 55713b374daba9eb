#pragma once
// Prompts for tests: records every message and answers save and waypoint
// requests from queues (cancel when a queue is empty).  Installs itself for
// its lifetime.
#include "core/Prompts.h"

#include <QList>
#include <QStringList>

namespace quenth::test {

struct RecordedMessage {
    QString text;
    QString caption;
    PromptOwner owner;
};

class RecordingPrompts final : public IPrompts {
public:
    RecordingPrompts();
    ~RecordingPrompts() override;
    RecordingPrompts(const RecordingPrompts&) = delete;
    RecordingPrompts& operator=(const RecordingPrompts&) = delete;

    void Message(const QString& text, const QString& caption, PromptOwner owner) override;
    std::optional<QString> SaveFile(const SaveRequest& request) override;
    std::optional<WaypointInput> AskWaypoint() override;
    bool Confirm(const QString& text, const QString& caption) override;

    QList<RecordedMessage> messages;
    QList<SaveRequest> saveRequests;
    int waypointRequests = 0;
    QList<std::optional<QString>> saveAnswers;
    QList<std::optional<WaypointInput>> waypointAnswers;
    QStringList questions;       // every Confirm text
    QList<bool> confirmAnswers;  // "no" when empty

    QStringList MessageTexts() const;

private:
    IPrompts* previous_;
};

}  // namespace quenth::test
