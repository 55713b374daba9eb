/*
 * Notes each prompt and answers it at once from the front of a queue, so code under test doesn't
 * wait for a user.
 */
#include "support/RecordingPrompts.h"

namespace quenth::test {

// SetPrompts hands back the prompts it replaces; the destructor reinstates them, so nested
// instances must end in reverse order.
RecordingPrompts::RecordingPrompts() : previous_(SetPrompts(this)) {}
RecordingPrompts::~RecordingPrompts() { SetPrompts(previous_); }

void RecordingPrompts::Message(const QString& text, const QString& caption, PromptOwner owner) {
    messages.append({text, caption, owner});
}

std::optional<QString> RecordingPrompts::SaveFile(const SaveRequest& request) {
    saveRequests.append(request);
    // A queued nullopt also means cancel, which allows a cancel between two answers.
    return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
}

std::optional<WaypointInput> RecordingPrompts::AskWaypoint() {
    ++waypointRequests;
    return waypointAnswers.isEmpty() ? std::nullopt : waypointAnswers.takeFirst();
}

bool RecordingPrompts::Confirm(const QString& text, const QString&) {
    questions << text;
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

QStringList RecordingPrompts::MessageTexts() const {
    QStringList texts;
    for (const auto& m : messages) texts << m.text;
    return texts;
}

}  // namespace quenth::test
